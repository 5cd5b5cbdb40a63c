/*
 * Tests the check of a generated report's page layout, which takes page texts as pdftotext lays
 * them out and returns the faults it finds. Each case builds its pages from a zone heading, some
 * table rows and the closing section, then expects the exact list of fault messages, which is
 * empty for a good layout. The cases set the rules. A heading may not end a page. A table of 10
 * rows split 9 + 1 is a fault. A table of 30 rows may break 27 + 3 but not 29 + 1. The closing
 * section must stay on one page.
 */
#include "tools/report_layout_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::tools {
namespace {

// Page texts as pdftotext lays them out: a zone's heading and `rows` rows of
// its table.
std::string Heading(int zone) {
    // A zone's heading is two lines: the zone's number and caption, then the column header of its
    // table.
    return "Job Zone " + std::to_string(zone) +
           ": Some Preparation Needed\n"
           "Strength of match   Code         Occupation\n";
}
std::string Rows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The strength captions take turns: row i gets "Very Strong +" when i % 3 is 0, "Strong"
        // when it is 1, and "Good" when it is 2. For example, Rows(4) gives Very Strong +, Strong,
        // Good, Very Strong +. Every row has the same code and occupation.
        text += (i % 3 == 0 ? "Very Strong + " : i % 3 == 1 ? "Strong       " : "Good         ");
        text += "     43-4171.00   Receptionists and Information Clerks\n";
    }
    return text;
}
// kClosing is the closing section's heading and one line of its text. Every case but the last ends
// its last page with it.
const std::string kClosing = "Using these results\nThese results describe your abilities.\n";

TEST(ReportLayoutFaults, EachFaultIsNamedAndAWholeLayoutHasNone) {
    // Each case has a name for the trace, the page texts in page order, and the faults expected,
    // in order.
    const struct {
        const char* name;
        std::vector<std::string> pages;
        std::vector<std::string> faults;
    } cases[] = {
        {"whole tables", {"Intro\n", Heading(1) + Rows(25), Heading(2) + Rows(3) + kClosing}, {}},
        {"a zone without occupations has no rows",
         {Heading(1) + "There are no occupations linked to your ability profile.\n" + kClosing},
         {}},
        {"heading alone",
         {Heading(2), Rows(4) + kClosing},
         {"Job Zone 2: its heading is alone on page 1, its first row on page 2"}},
        {"short table split",
         {Heading(3) + Rows(9), Rows(1) + kClosing},
         {"Job Zone 3: its table of 10 rows is split 9 + 1 across pages 1 to 2"}},
        {"long table, three rows on each side", {Heading(4) + Rows(27), Rows(3) + kClosing}, {}},
        {"long table, a lone row",
         {Heading(4) + Rows(29), Rows(1) + kClosing},
         {"Job Zone 4: a break leaves 1 rows alone (29 + 1 across pages 1 to 2)"}},
        {"closing section split",
         {Heading(5) + Rows(2) + "Using these results\n", "These results describe you.\n", "\n"},
         {"the closing section starts on page 1 and ends on page 2"}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure inside this loop pass. Without it, a
        // failing case could not be told apart from the others.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportLayoutFaults(c.pages), c.faults);
    }
}

}  // namespace
}  // namespace zorv::tools
