/*
 * Writes the scoring results of one examinee file as a JSON document to a stream, one piece at a
 * time. ScoreJsonWriter writes the head and the opening of "records" when it is constructed, then
 * one compact record line for each Record() call. Finish() writes the closing of "records", the
 * duplicates and the occupation counts. Finish() must be called once, after the last Record(), or
 * the document is left unclosed. AcceptedRecord and RejectedRecord build each record's
 * ordered_json object. WriteScoreResultsJson drives the writer over a whole FileResults, and
 * ScoreResultsJson gathers the same output into a string.
 */
#include "app/cli/score_json.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "examinee/codepage.h"
#include "examinee/examinee_text.h"

namespace zorv::cli {
namespace {

using json = nlohmann::ordered_json;

// Gives the JSON name of the check that rejected a record; ValidationCheck::None gives nullptr,
// which RejectedRecord writes as JSON null.
const char* CheckName(ValidationCheck check) {
    switch (check) {
        case ValidationCheck::Id:
            return "id";
        case ValidationCheck::Booklet:
            return "booklet";
        case ValidationCheck::Form:
            return "form";
        case ValidationCheck::None:
            break;
    }
    return nullptr;
}

// Record texts are Windows-1252 bytes, so they are converted to UTF-8 before they go into the
// JSON.
json Text(const std::string& windows1252) {
    return Windows1252ToUtf8(windows1252);
}

// Five lists, job zones 1 to 5, each zone's occupations in rank order:
// code, title as stored (without markers), strength, and whether the report
// footnotes it (an occupation matched on the six paper-and-pencil abilities
// alone).
json Matches(const RecordResult& record, const OccupationTable& occupations) {
    json zones = json::array();
    // record.matches is one flat list, and matchCounts says how many of its entries belong to each
    // zone; next walks that list across the zones, so counts {2,0,3} take entries 0–1, none, then
    // 2–4, and at() throws if the counts add up to more than the list holds.
    std::size_t next = 0;
    for (const auto count : record.matchCounts) {
        json zone = json::array();
        for (int r = 0; r < count; ++r, ++next) {
            const auto& matched = record.matches.at(next);
            // An OccupationMatch is filled only to get its StrengthWords(); the code and title
            // come from the table row the match points at.
            OccupationMatch match;
            match.code = FieldText(occupations.Cell(matched.row, kCodeColumn));
            match.title = FieldText(occupations.Cell(matched.row, kTitleColumn));
            match.topUp = matched.topUp;
            match.strong = matched.strong;
            match.veryStrong = matched.veryStrong;
            zone.push_back(json{{"code", match.code},
                                {"title", match.title},
                                {"strength", match.StrengthWords()},
                                {"footnoted", match.topUp}});
        }
        zones.push_back(std::move(zone));
    }
    return zones;
}

json AcceptedRecord(const RecordResult& record, const OccupationTable& occupations) {
    const auto& sheet = record.sheet;
    json partOmitted = json::array();
    // The omitted-part flags are copied one by one into a JSON array of booleans.
    for (const bool flag : record.partOmitted) {
        partOmitted.push_back(flag);
    }
    json entry{
        {"line", record.line},
        {"accepted", true},
        {"uniqueId", Text(record.uniqueId)},
        {"id", Text(DisplayID(sheet.ID()))},
        {"firstname", Text(sheet.firstname())},
        {"midinit", Text(sheet.midinit())},
        {"lastname", Text(sheet.lastname())},
        {"fullname", Text(sheet.fullname())},
        {"testdate", Text(sheet.testdate())},
        {"testform", Text(sheet.testform())},
        {"booknum1", Text(sheet.booknum1())},
        {"booknum2", Text(sheet.booknum2())},
        {"rawScores", record.rawScores},
        {"uncorrected", record.uncorrected},
        {"partOmitted", partOmitted},
        {"convertedRawScores", record.convertedRawScores},
        {"abilityScores", record.abilityScores},
        {"percentiles", record.percentiles},
        {"matchCounts", record.matchCounts},
        {"matches", Matches(record, occupations)},
    };
    // A "report" member is added only when the record carries report results.
    if (record.report) {
        entry["report"] =
            json{{"finished", record.report->finished}, {"files", record.report->files}};
    }
    return entry;
}

json RejectedRecord(const RecordResult& record) {
    json entry{{"line", record.line}, {"accepted", false}};
    const char* check = CheckName(record.check);
    entry["check"] = check != nullptr ? json(check) : json(nullptr);
    entry["message"] = record.message;
    return entry;
}

}  // namespace

namespace {

// Dumps compact on one line (indent -1) without escaping to ASCII; with the replace handler,
// invalid UTF-8, as in an unconverted file name, becomes U+FFFD instead of throwing.
std::string Dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

ScoreJsonWriter::ScoreJsonWriter(std::ostream& out, const std::string& file,
                                 const OccupationTable& occupations)
    : out_(out), occupations_(occupations) {
    // The head is written at once, so the stream has an open object and an open "records" array
    // until Finish().
    out_ << "{\n  \"file\": " << Dump(file) << ",\n  \"records\": [";
}

void ScoreJsonWriter::Record(const RecordResult& record) {
    // records_ counts the records written: the first record gets only a line break and an indent,
    // and each later one a leading comma.
    out_ << (records_++ == 0 ? "\n    " : ",\n    ")
         << Dump(record.accepted ? AcceptedRecord(record, occupations_) : RejectedRecord(record));
}

void ScoreJsonWriter::Finish(const std::vector<DuplicateId>& duplicates) {
    // With no records, "]" follows "[" directly, giving "records": []; otherwise the array closes
    // on its own line.
    out_ << (records_ == 0 ? "]" : "\n  ]") << ",\n  \"duplicates\": [";
    for (std::size_t i = 0; i < duplicates.size(); ++i) {
        const auto& duplicate = duplicates[i];
        out_ << (i == 0 ? "\n    " : ",\n    ")
             << Dump(json{{"id", Text(DisplayID(duplicate.id))},
                          {"count", duplicate.count},
                          {"message", DuplicateIdMessage(duplicate)}});
    }
    const json occupationCounts{{"count", occupations_.OccupationCount()},
                                {"jobZoneCounts", occupations_.ZoneCounts()}};
    // The duplicates array closes the same way as records, then the occupation counts complete the
    // object.
    out_ << (duplicates.empty() ? "]" : "\n  ]")
         << ",\n  \"occupations\": " << Dump(occupationCounts) << "\n}\n";
}

void WriteScoreResultsJson(std::ostream& out, const std::string& file, const FileResults& results,
                           const OccupationTable& occupations) {
    ScoreJsonWriter writer(out, file, occupations);
    for (const auto& record : results.records) {
        writer.Record(record);
    }
    writer.Finish(results.duplicates);
}

std::string ScoreResultsJson(const std::string& file, const FileResults& results,
                             const OccupationTable& occupations) {
    std::ostringstream out;
    WriteScoreResultsJson(out, file, results, occupations);
    return out.str();
}

}  // namespace zorv::cli
