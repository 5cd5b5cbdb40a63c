/*
 * Checks the CSV export of scores: how numbers are formatted, how text fields are quoted, and the
 * header, rejected and accepted rows that ScoresCsvWriter writes to a stream. Two local helpers
 * read the output back. Rows skips the three-byte byte-order mark and splits at CR LF. Fields
 * splits a row at commas outside quotes and turns doubled quotes back into one, so the tests can
 * compare field values and not raw text. Each row checked has 51 fields, one per kScoresCsvColumns
 * entry.
 */
#include "reports/scores_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scoring/score_arrays.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

// The rows after the byte-order mark, split at CR LF (no field of these
// tests holds a line break inside quotes).
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    // Starts after the three bytes of the byte-order mark.
    std::size_t start = 3;
    // The output always ends in CR LF, so find never reaches npos here. After the last row, end +
    // 2 equals the size and the loop stops.
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        rows.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

std::vector<std::string> Fields(const std::string& row) {
    // Starts with one empty field, so an empty row gives one field and n commas give n + 1 fields.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '"') {
            // Inside quotes, two quotes in a row stand for one literal quote. Otherwise a quote
            // only opens or closes quoting and is dropped.
            if (quoted && i + 1 < row.size() && row[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST(CsvNumber, WholeNumbersPlainOthersRoundedHalfAwayFromZeroToTwoDecimals) {
    // 1.005 and 2.675 are stored as doubles just below their halves, yet they must give 1.01 and
    // 2.68. 99.995 rounds up to 100 and drops the zeros, and -0.004 gives 0 with no sign.
    const std::pair<double, const char*> cases[] = {
        {14, "14"},
        {0, "0"},
        {-0.0, "0"},
        {26.25, "26.25"},
        {20.333333333333332, "20.33"},
        {106.63165479920251, "106.63"},
        {0.5, "0.5"},
        {1.005, "1.01"},
        {2.675, "2.68"},
        {-2.675, "-2.68"},
        {99.995, "100"},
        {9.999, "10"},
        {-0.004, "0"},
        {1e20, "100000000000000000000"},
        {0.1 + 0.2, "0.3"},
        {130, "130"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(CsvNumber(value), text) << value;
    }
}

TEST(CsvTextField, QuotesGuardsFormulasAndRepairsBytes) {
    // Commas, quotes, line breaks and CR force quoting, and inner quotes are doubled. A leading =,
    // +, -, @, tab or CR gets an apostrophe first, and quoting still applies to the result. An =
    // later in the text is kept as it is. The two bytes that are not valid UTF-8 each become the
    // same three-byte sequence.
    const std::pair<std::string, std::string> cases[] = {
        {"Mary Smith", "Mary Smith"},
        {"Smith, Mary", "\"Smith, Mary\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rCR", "\"'\rCR\""},
        {"Mar=y", "Mar=y"},
        {"Jos\xC3\xA9", "Jos\xC3\xA9"},
        {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(CsvTextField(text), field) << text;
    }
}

TEST(ScoresCsvWriter, StartsWithTheByteOrderMarkAndTheHeaderRow) {
    std::ostringstream out;
    // Constructing the writer alone writes the byte-order mark and the header row.
    ScoresCsvWriter writer(out);
    const std::string text = out.str();
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].starts_with("line,accepted,reason,id,unique_id,last_name,first_name,"));
    EXPECT_TRUE(rows[0].ends_with(",zone_5,repeated_id,report_files"));
    EXPECT_EQ(Fields(rows[0]).size(), 51u);
    EXPECT_TRUE(text.ends_with("report_files\r\n"));
}

TEST(ScoresCsvWriter, ARejectedLineHasItsReasonOnOneLineAndItsTrimmedIdOnly) {
    std::ostringstream out;
    ScoresCsvWriter writer(out);
    // The CR LF and the LF in the reason each become one blank. The ID loses its outer blanks but
    // keeps the inner one.
    writer.Rejected(7, " 12345 X ",
                    "The record of Ann Lee (ID:  12345 X)\r\nhas no valid ID.\nIt is ignored.");
    const auto fields = Fields(Rows(out.str()).at(1));
    ASSERT_EQ(fields.size(), 51u);
    EXPECT_EQ(fields[0], "7");
    EXPECT_EQ(fields[1], "no");
    EXPECT_EQ(fields[2], "The record of Ann Lee (ID:  12345 X) has no valid ID. It is ignored.");
    EXPECT_EQ(fields[3], "12345 X");
    // Every field after the ID stays empty on a rejected line.
    for (std::size_t i = 4; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i], "") << kScoresCsvColumns[i];
    }
}

TEST(ScoresCsvWriter, AnAcceptedExamineeHasEveryScoreAndEmptyFieldsForMissingOnes) {
    tools::ExamineeFields examinee;
    examinee.id = "000123456";
    examinee.lastname = "=A1+B1";
    examinee.firstname = "JOS\xC9";  // É in Windows-1252
    // Fields that are not set here come from MakeRecord's defaults, which gives the "J." initial
    // and the 3/7/2009 date.
    const CFCScanSheet sheet(tools::MakeRecord(examinee));

    ExamineeResult result;
    result.testForm = "1";
    // Each MissingScore comes out as an empty field.
    result.rawScores = {
        14,           13,           12,           26.25,        39,          20.333333333333332,
        MissingScore, MissingScore, MissingScore, MissingScore, MissingScore};
    result.uncorrected = {28, 60, 25};
    // Omitted parts are listed by number, separated by a blank: parts 2 and 6 give "2 6".
    result.partOmitted = {false, true, false, false, false, true};
    result.abilityScores = {106.63165479920251, 111.4,        99,          99, 93, 89,
                            MissingScore,       MissingScore, MissingScore};
    // A percentile of -1 also comes out as an empty field.
    result.percentiles = {62, 71, 48, 48, 36, 29, -1, -1, -1};
    result.matchCounts = {10, 0, 25, 3, 25};

    std::ostringstream out;
    ScoresCsvWriter writer(out);
    // true shows as "yes" in the repeated_id column. The report files are joined with "; ", and
    // quoting protects the comma inside the second path.
    writer.Accepted(3, "000123456-2", sheet, result, true,
                    {"/r/000123456.doc", "/r/a, b/000123456 - 1.doc"});
    const auto fields = Fields(Rows(out.str()).at(1));
    ASSERT_EQ(fields.size(), 51u);
    // The last name gets the apostrophe guard. The combined name starts with a letter, so it needs
    // no guard even though it holds "=a1+b1".
    const std::vector<std::string> expected = {"3",
                                               "yes",
                                               "",
                                               "000123456",
                                               "000123456-2",
                                               "'=A1+B1",
                                               "JOS\xC3\x89",
                                               "J.",
                                               "Jos\xC3\xA9 J. =a1+b1",
                                               "3/7/2009",
                                               "1",
                                               "14",
                                               "13",
                                               "12",
                                               "26.25",
                                               "39",
                                               "20.33",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "28",
                                               "60",
                                               "25",
                                               "2 6",
                                               "106.63",
                                               "111.4",
                                               "99",
                                               "99",
                                               "93",
                                               "89",
                                               "",
                                               "",
                                               "",
                                               "62",
                                               "71",
                                               "48",
                                               "48",
                                               "36",
                                               "29",
                                               "",
                                               "",
                                               "",
                                               "10",
                                               "0",
                                               "25",
                                               "3",
                                               "25",
                                               "yes",
                                               "/r/000123456.doc; /r/a, b/000123456 - 1.doc"};
    EXPECT_EQ(fields, expected);
}

}  // namespace
}  // namespace zorv
