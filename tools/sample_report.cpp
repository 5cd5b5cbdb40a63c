/*
 * Builds one fixed sample examinee and fills a report document from it with the same fillers and
 * macro sequence a scoring run uses. MakeSampleExaminee encodes the identification through
 * MakeRecord and places each zone's occupations with PutZone, which also sets that zone's count.
 * FillReport then works on the WordApplication's active document and leaves saving and printing to
 * its caller.
 */
#include "tools/sample_report.h"

#include "examinee/scan_sheet.h"
#include "reports/report_contract.h"
#include "reports/report_filling.h"
#include "scoring/score_arrays.h"
#include "tools/examinee_generator.h"

namespace zorv::tools {

namespace {

// One occupation as it is listed in its zone; the three flags are copied unchanged into the match.
struct SampleOccupation {
    const char* code;
    const char* title;
    bool topUp;
    bool strong;
    bool veryStrong;
};

// Occupations take ranks 0, 1, 2 and so on in list order, so the list order is the order they are
// stored in; zones are numbered 1 to 5 and index the arrays from 0.
void PutZone(SampleExaminee& examinee, int zone, std::initializer_list<SampleOccupation> list) {
    int rank = 0;
    for (const auto& occupation : list) {
        auto& match = examinee.matches[zone - 1][rank++];
        match.code = occupation.code;
        match.title = occupation.title;
        match.topUp = occupation.topUp;
        match.strong = occupation.strong;
        match.veryStrong = occupation.veryStrong;
    }
    // The count is the number placed, 4 for zone 2; zone 1 is never passed, so its count keeps the
    // value it got from SampleExaminee's value-initialization.
    examinee.counts[zone - 1] = static_cast<std::int16_t>(rank);
}

}  // namespace

SampleExaminee MakeSampleExaminee() {
    ExamineeFields fields;
    fields.firstname = "JOS\xC9";  // Windows-1252 É
    fields.midinit = "A";
    // The literal is split after \xD1 because a hex escape takes every following hex digit and A
    // is one; unsplit it would read as \xD1A.
    fields.lastname =
        "PE\xD1"
        "A";  // Ñ
    fields.id = "000482913";
    // Month, day and two-digit year, as in 4/15/2024.
    fields.testdate = "041524";

    SampleExaminee examinee;
    examinee.record = MakeRecord(fields);
    // MissingScore marks an absent score and is passed to the fillers as it is.
    examinee.raw = {14, 15, 12, 27, 55, 24, 88, 61, 72, MissingScore, MissingScore};
    examinee.uncorrected = {31, 62, 28};
    examinee.abilities = {112, 104, 121, 95, 108, 99, 86, 118, MissingScore};
    // The third occupation is the only one in this zone with topUp set.
    PutZone(examinee, 2,
            {{"43-4171.00", "Receptionists and Information Clerks", false, true, true},
             {"43-4121.00", "Library Assistants, Clerical", false, true, false},
             {"31-9095.00", "Pharmacy Aides", true, true, false},
             {"43-3071.00", "Tellers", false, false, false}});
    PutZone(examinee, 3,
            {{"43-6013.00", "Medical Secretaries and Administrative Assistants", false, true, true},
             {"43-3031.00", "Bookkeeping, Accounting, and Auditing Clerks", false, true, true},
             {"17-3031.00", "Surveying and Mapping Technicians", false, true, false},
             {"17-3011.00", "Architectural and Civil Drafters", false, true, false},
             {"23-2011.00", "Paralegals and Legal Assistants", false, true, false},
             {"43-9041.00", "Insurance Claims and Policy Processing Clerks", false, false, false},
             {"15-1232.00", "Computer User Support Specialists", false, false, false},
             {"29-2072.00", "Medical Records Specialists", false, false, false},
             {"49-2094.00",
              "Electrical and Electronics Repairers, Commercial and Industrial "
              "Equipment",
              false, false, false}});
    PutZone(
        examinee, 4,
        {{"13-2011.00", "Accountants and Auditors", false, true, true},
         {"27-3042.00", "Technical Writers", false, true, false},
         {"19-3051.00", "Urban and Regional Planners", false, true, false},
         {"13-1161.00", "Market Research Analysts and Marketing Specialists", false, false, false},
         {"17-2051.00", "Civil Engineers", false, false, false},
         {"27-1024.00", "Graphic Designers", false, false, false}});
    PutZone(examinee, 5,
            {{"29-1051.00", "Pharmacists", false, true, false},
             {"17-1011.00", "Architects, Except Landscape and Naval", false, false, false}});
    return examinee;
}

void FillReport(WordApplication& word, ScoringProgress& progress, const SampleExaminee& examinee,
                const std::string& reportFolder) {
    namespace macros = report::macros;
    // The Transfer property is added empty before the fillers and set to the report folder only at
    // the end, after the fields are updated and the cursor is back at the start, just before
    // ChangeDirectoryToSaveIn runs.
    const std::string transfer(report::kTransferProperty);
    word.Run(std::string(macros::kOnOpen));
    word.AddTextProperty(transfer);
    word.Run(std::string(macros::kDontPrintInTheBackground));
    InsertIdentification(word, examinee.record);
    InsertRawScores(word, progress, examinee.raw, kReportPartItemCounts, examinee.uncorrected);
    InsertPercentiles(word, progress, examinee.abilities);
    // The examinee's name is taken from the record through CFCScanSheet rather than kept
    // separately.
    InsertOccupations(word, progress, examinee.matches, examinee.counts,
                      CFCScanSheet(examinee.record).fullname());
    // partOmitted is never set by MakeSampleExaminee, so it arrives with its value-initialized
    // flags.
    InsertNotes(word, examinee.raw, examinee.uncorrected, examinee.partOmitted, examinee.abilities);
    word.Run(std::string(macros::kGoToEndOfDocument));
    word.Run(std::string(macros::kUpdateFields));
    word.Run(std::string(macros::kGoToStartOfDocument));
    word.SetProperty(transfer, reportFolder);
    word.Run(std::string(macros::kChangeDirectoryToSaveIn));
    word.Run(std::string(macros::kNoTemplateSave));
}

}  // namespace zorv::tools
