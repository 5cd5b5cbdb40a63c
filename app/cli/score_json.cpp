#include "app/cli/score_json.h"

#include <nlohmann/json.hpp>

#include "examinee/codepage.h"
#include "examinee/examinee_text.h"

namespace zorv::cli {
namespace {

using json = nlohmann::ordered_json;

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

json Text(const std::string& windows1252) {
    return Windows1252ToUtf8(windows1252);
}

json AcceptedRecord(const RecordResult& record) {
    const auto& sheet = record.sheet;
    json partOmitted = json::array();
    for (const bool flag : record.partOmitted) {
        partOmitted.push_back(flag);
    }
    return json{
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
    };
}

json RejectedRecord(const RecordResult& record) {
    json entry{{"line", record.line}, {"accepted", false}};
    const char* check = CheckName(record.check);
    entry["check"] = check != nullptr ? json(check) : json(nullptr);
    entry["message"] = record.message;
    return entry;
}

}  // namespace

std::string ScoreResultsJson(const std::string& file, const FileResults& results,
                             const OccupationTable& occupations) {
    json records = json::array();
    for (const auto& record : results.records) {
        records.push_back(record.accepted ? AcceptedRecord(record) : RejectedRecord(record));
    }
    json duplicates = json::array();
    for (const auto& duplicate : results.duplicates) {
        duplicates.push_back({{"id", Text(DisplayID(duplicate.id))},
                              {"count", duplicate.count},
                              {"message", DuplicateIdMessage(duplicate)}});
    }
    const json occupationCounts{{"count", occupations.OccupationCount()},
                                {"jobZoneCounts", occupations.ZoneCounts()}};
    const json document{{"file", file},
                        {"records", records},
                        {"duplicates", duplicates},
                        {"occupations", occupationCounts}};
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace zorv::cli
