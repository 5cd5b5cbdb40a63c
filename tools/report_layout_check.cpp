/*
 * Reads a report's page texts and turns where its pages break into readable fault texts.
 * ReportLayoutFaults makes one pass over every line of every page, recording for each job zone the
 * page of its first heading and how many table rows fall on each page, plus the page where the
 * closing section starts and the last page holding any text. A second pass compares each zone
 * against kRowsThatFitOnAPage and kFewestRowsAtABreak. PdfPageTexts can supply the pages by
 * running pdftotext and cutting its output at form feeds.
 */
#include "tools/report_layout_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

// Passed to posix_spawnp so pdftotext runs with this process's environment.
extern char** environ;

namespace zorv::tools {

namespace {

// A zone's heading ("Job Zone 3: Medium Preparation Needed"), and a row of
// its table: the strength of match, then the occupation's code.
const std::regex kZoneHeading(R"(Job Zone ([1-5]): )");
// A row counts only when it starts with a strength of match and later holds a code shaped like
// 43-4171.00, so wrapped title lines and other text in a zone's section are not counted.
const std::regex kZoneRow(R"(^\s*(Very Strong|Strong|Good)\b.*\b\d\d-\d{4}\.\d\d\b)");
// Once this line is seen, rows stop being credited to any zone.
constexpr char kClosingHeading[] = "Using these results";

// headingPage stays -1 until the heading is seen; rowsPerPage is ordered by page, so begin() is
// the first page with a row and rbegin() the last.
struct Zone {
    int headingPage = -1;
    std::map<int, int> rowsPerPage;  // page (from 0) -> rows on it
};

// Pages are counted from 0 here and from 1 in the fault texts.
std::string PageNumber(int page) {
    return std::to_string(page + 1);
}

}  // namespace

std::vector<std::string> ReportLayoutFaults(const std::vector<std::string>& pages) {
    std::map<int, Zone> zones;
    // Zero means no zone is open, so rows before any heading or after the closing heading are
    // ignored.
    int zone = 0;
    int closingPage = -1;
    int lastPageWithText = -1;
    for (int page = 0; page < static_cast<int>(pages.size()); ++page) {
        std::istringstream lines(pages[page]);
        std::string line;
        while (std::getline(lines, line)) {
            // A line of only spaces, tabs or CRs does not make its page a page with text.
            if (line.find_first_not_of(" \t\r") != std::string::npos) {
                lastPageWithText = page;
            }
            std::smatch heading;
            if (std::regex_search(line, heading, kZoneHeading)) {
                zone = std::stoi(heading[1].str());
                // Only the first heading of a zone is kept; a later repeat does not move it.
                if (zones[zone].headingPage < 0) {
                    zones[zone].headingPage = page;
                }
            } else if (line.find(kClosingHeading) != std::string::npos) {
                // Each sighting overwrites the last, so the last page naming the closing heading
                // is kept.
                closingPage = page;
                zone = 0;
            } else if (zone != 0 && std::regex_search(line, kZoneRow)) {
                // The entry for this zone already exists from its heading; this adds one to the
                // count for the current page.
                ++zones[zone].rowsPerPage[page];
            }
        }
    }

    std::vector<std::string> faults;
    for (const auto& [number, found] : zones) {
        const std::string name = "Job Zone " + std::to_string(number) + ": ";
        // A zone with a heading but no rows is not checked.
        if (found.rowsPerPage.empty()) {
            continue;  // no occupations: a text, no rows
        }
        // Rows count only after their heading, so the first row's page is never earlier; any
        // difference means the heading sits on an earlier page with none of its rows.
        const int firstRowPage = found.rowsPerPage.begin()->first;
        if (firstRowPage != found.headingPage) {
            faults.push_back(name + "its heading is alone on page " +
                             PageNumber(found.headingPage) + ", its first row on page " +
                             PageNumber(firstRowPage));
        }
        // A table on a single page has no break to check.
        if (found.rowsPerPage.size() < 2) {
            continue;
        }
        int rows = 0;
        // Starting at the largest table size lets any page's count win the minimum.
        int fewest = kRowsThatFitOnAPage;
        std::string split;
        // For counts 9 and 3 this gives rows 12, fewest 3 and split "9 + 3".
        for (const auto& [page, count] : found.rowsPerPage) {
            rows += count;
            fewest = std::min(fewest, count);
            split += (split.empty() ? "" : " + ") + std::to_string(count);
        }
        const std::string where = " across pages " + PageNumber(found.rowsPerPage.begin()->first) +
                                  " to " + PageNumber(found.rowsPerPage.rbegin()->first);
        // A table of at most 25 rows should stand whole, so any split is a fault whatever its
        // sizes: 9 + 3 on pages 1 and 2 gives "its table of 12 rows is split 9 + 3 across pages 2
        // to 3".
        if (rows <= kRowsThatFitOnAPage) {
            faults.push_back(name + "its table of " + std::to_string(rows) + " rows is split " +
                             split + where);
        } else if (fewest < kFewestRowsAtABreak) {
            faults.push_back(name + "a break leaves " + std::to_string(fewest) + " rows alone (" +
                             split + where + ")");
        }
    }
    // The closing section must start on the last page with text; when its heading never appears
    // nothing is reported.
    if (closingPage >= 0 && closingPage != lastPageWithText) {
        faults.push_back("the closing section starts on page " + PageNumber(closingPage) +
                         " and ends on page " + PageNumber(lastPageWithText));
    }
    return faults;
}

std::vector<std::string> PdfPageTexts(const std::string& path) {
    int pipeEnds[2];
    // A failed pipe gives the same empty result as an unreadable file.
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes into the pipe and its stderr to /dev/null; the child closes the read
    // end so the parent holds the only one.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "pdftotext";
    std::string layout = "-layout";
    // argv needs non-const char pointers, so the arguments live in mutable strings that outlive
    // the spawn.
    std::string file = path;
    std::string toStdout = "-";
    char* argv[] = {program.data(), layout.data(), file.data(), toStdout.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "pdftotext", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The write end must be closed here, or read would never see end of file after pdftotext
    // exits.
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    // Short-circuiting keeps waitpid from running when the spawn failed; any spawn failure,
    // abnormal end or nonzero exit gives an empty list.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    // Pages end with a form feed.
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Text after the last form feed becomes no page, so output without any form feed gives no
    // pages.
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
        pages.push_back(text.substr(start, feed - start));
    }
    return pages;
}

}  // namespace zorv::tools
