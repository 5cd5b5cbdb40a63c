// Reports as the office lays them out, read page by page: no zone heading
// alone at the foot of a page, no zone table split, the closing section whole
// on the last page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/progress.h"
#include "examinee/record_layout.h"
#include "reports/office/libreoffice_word.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"
#include "tools/report_layout_check.h"
#include "tools/sample_report.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Lists only the PDFs directly in `folder`, without descending into subfolders, and sorts them by
// path, because directory_iterator gives no fixed order and a failure message should name the same
// file on every run. A missing folder makes directory_iterator throw, which fails the test.
std::vector<fs::path> PdfFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The ASSERT stops a PDF with no pages from passing with no faults; inside this helper it returns
// from the helper only, so the caller goes on to the next file. Comparing against an empty vector
// prints every fault found in a failing file.
void ExpectWholeLayout(const fs::path& pdf) {
    const auto pages = tools::PdfPageTexts(pdf.string());
    ASSERT_FALSE(pages.empty()) << pdf;
    EXPECT_EQ(tools::ReportLayoutFaults(pages), std::vector<std::string>()) << pdf;
}

TEST(ReportLayout, TheSampleReportsKeepTheirZonesWhole) {
    TempDir dir;
    // The settings folder is inside the temporary folder, so the run neither reads nor writes the
    // user's own settings. The print goes to files named after ZORV_PRINT_TO_FILE in `dir`, and
    // the run may take up to five minutes.
    const auto run = testing::RunProgram(
        {ZORV_BINARY, "score", std::string(ZORV_SOURCE_DIR) + "/data/sample.dat", "--output",
         "print", "--quiet"},
        {{"ZORV_PRINT_TO_FILE", (dir.path() / "report.pdf").string()},
         {"ZORV_SETTINGS_DIR", (dir.path() / "settings").string()}},
        std::chrono::minutes(5));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto files = PdfFiles(dir.path());
    // An EXPECT rather than an ASSERT, so the PDFs that were made still get their layout checked
    // when the count is wrong.
    EXPECT_EQ(files.size(), 46u);
    for (const auto& file : files) {
        ExpectWholeLayout(file);
    }
}

// The zones of 1, 2, 3, 10 and 25 occupations, each pushed down the page by
// a first zone of growing length, so that one of them meets the foot of a
// page.
TEST(ReportLayout, AZoneTableAtTheFootOfAPageMovesWhole) {
    TempDir dir;
    auto options = LibreOfficeOptions::FromEnvironment();
    options.printToFile = (dir.path() / "zones.pdf").string();
    LibreOfficeWord word(options);
    NoProgress progress;
    // Counts the documents printed, so that the number of PDFs can be checked against it.
    int made = 0;
    // Five second-zone sizes crossed with five first-zone lengths give 25 reports.
    for (const int second : {1, 2, 3, 10, 25}) {
        for (const int first : {0, 6, 12, 18, 25}) {
            auto examinee = tools::MakeSampleExaminee();
            // Each pair gets its own ID, because 10 + first and 10 + second always have two
            // digits. For example, first 6 and second 10 give "0000" + "16" + "20" = "00001620",
            // and first 0 and second 1 give "00001011".
            tools::PutField(examinee.record, record::kId,
                            "0000" + std::to_string(10 + first) + std::to_string(10 + second));
            // Fills the first `count` matches of the 1-based `zone` and sets that zone's count to
            // the same number, so the report reads exactly those matches. Ranks 0 to 4 are strong
            // and ranks 0 and 1 very strong. The code comes from the rank, so rank 0 gives
            // "43-4100.00" and rank 24 gives "43-4124.00".
            const auto fill = [&](int zone, int count) {
                for (int rank = 0; rank < count; ++rank) {
                    auto& match = examinee.matches[zone - 1][rank];
                    match.code = "43-" + std::to_string(4100 + rank) + ".00";
                    match.title = "Occupation " + std::to_string(rank + 1) + " of zone " +
                                  std::to_string(zone);
                    match.strong = rank < 5;
                    match.veryStrong = rank < 2;
                }
                examinee.counts[zone - 1] = static_cast<std::int16_t>(count);
            };
            // Zone 1 only varies the length above, pushing zones 2 and 3, which have the same
            // size, further down the page.
            fill(1, first);
            fill(2, second);
            fill(3, second);
            word.AddDocument(std::string(ZORV_PROGRAM_DIR) + "/Report.dotm");
            tools::FillReport(word, progress, examinee, dir.path().string());
            // The check on the file count below relies on each print leaving a PDF of its own in
            // `dir`.
            word.PrintOut("");
            // The document is closed before the next AddDocument, so every report starts from a
            // fresh copy of the template.
            word.CloseActiveDocument();
            ++made;
        }
    }
    // The office is ended before the folder is listed and read.
    word.Quit();
    const auto files = PdfFiles(dir.path());
    ASSERT_EQ(files.size(), static_cast<std::size_t>(made));
    for (const auto& file : files) {
        ExpectWholeLayout(file);
    }
}

}  // namespace
}  // namespace zorv
