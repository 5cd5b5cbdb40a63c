/*
 * Fills one report document through the word-processor object. Each filler types texts at named
 * bookmarks through TypeAtBookmark, or sets a document variable and runs the macro of the same
 * name. The fillers that take a ScoringProgress record both bars' rounded values in a Bases when
 * they start. They then set each bar to that base plus the share done so far, rather than adding
 * to its current value. Names, IDs and dates come from the scan sheet as Windows-1252 bytes and
 * are converted to UTF-8 before typing.
 */
#include "reports/report_filling.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/general_utility.h"
#include "examinee/codepage.h"
#include "examinee/examinee_text.h"
#include "examinee/scan_sheet.h"
#include "reports/report_contract.h"
#include "scoring/statistics.h"

namespace zorv {

namespace {

// Shares of the progress bars.
constexpr double kRawScoresShare = 15;
constexpr double kPercentilesShare = 50;
constexpr double kJobZoneShare = 100;

// Both bars' values when a filler (or a job zone) starts, rounded to the
// nearest whole number, half-way values to the even one.
struct Bases {
    double examinee;
    double overall;

    explicit Bases(const ScoringProgress& progress)
        : examinee(std::nearbyint(progress.Value(ProgressBar::Examinee))),
          overall(std::nearbyint(progress.Value(ProgressBar::Overall))) {}

    // ProgressBar2 first, then ProgressBar1.
    void Advance(ScoringProgress& progress, double amount) const {
        // Both bars get the same absolute target, base + amount. So calling Advance with 10 and
        // then with 15 leaves each bar at base + 15, not base + 25.
        progress.SetValue(ProgressBar::Examinee, examinee + amount);
        progress.SetValue(ProgressBar::Overall, overall + amount);
    }
};

}  // namespace

std::string FormatReportNumber(double value) {
    if (value == 0) {
        return "0";  // also for -0
    }
    // Fifteen significant digits: what the value holds, without the noise of
    // its binary fraction.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

void TypeAtBookmark(WordApplication& word, const std::string& bookmark, const std::string& text) {
    word.GoToBookmark(bookmark);
    word.TypeText(text);
    word.HomeKeyLine();
    word.EndKeyLineExtend();
    word.HomeKeyLine();
}

void SetVariableAndRunMacro(WordApplication& word, const std::string& name, std::int16_t value) {
    // The variable is set before the macro runs, and both share the name `name`.
    word.SetVariable(name, value);
    word.Run(name);
}

std::string ReportTitle(const CFCScanSheet& sheet) {
    return std::string(report::kTitlePrefix) +
           Windows1252ToUtf8(sheet.fullname() + " (" + DisplayID(sheet.ID()) + ")");
}

std::string ReportOutlineTitle(const CFCScanSheet& sheet) {
    const std::string id = DisplayID(sheet.ID());
    // Unlike ReportTitle, the name and the displayed ID are trimmed before joining, so blanks
    // around either field stay out of the outline.
    return Windows1252ToUtf8(std::string(TrimBlanks(sheet.fullname())) + " (" +
                             std::string(TrimBlanks(id)) + ")");
}

std::string BlankPartsNote(const PartOmittedFlags& partOmitted) {
    std::vector<int> parts;
    for (std::size_t part = 0; part < partOmitted.size(); ++part) {
        if (partOmitted[part]) {
            // Flag index 0 is Part 1.
            parts.push_back(static_cast<int>(part) + 1);
        }
    }
    if (parts.empty()) {
        return {};
    }
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The first number gets no separator, the last gets " and ", and the others get ", ". For
        // example, parts 2, 3 and 5 give "2, 3 and 5", and parts 2 and 5 give "2 and 5".
        list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + std::to_string(parts[i]);
    }
    return (parts.size() == 1 ? " Part " + list + " was" : " Parts " + list + " were") +
           " left blank, so no occupations could be matched.";
}

void InsertNotes(WordApplication& word, const RawScores& raw, const UncorrectedScores& uncorrected,
                 const PartOmittedFlags& partOmitted, const AbilityScores& abilities) {
    const auto blank = BlankPartsNote(partOmitted);
    bool corrected = false;
    for (int part = 4; part <= 6; ++part) {
        // Raw index part - 1 and uncorrected index part - 4 both name the same part from 4 to 6. A
        // raw score below the count right means the correction lowered it. A missing raw score
        // never sets the flag.
        corrected =
            corrected || (raw[part - 1] != MissingScore && raw[part - 1] < uncorrected[part - 4]);
    }
    // Both notes go at one bookmark, with the blank-parts note first. Nothing is typed when both
    // are empty.
    const std::string rawScoreNotes =
        blank + (corrected ? std::string(report::kCorrectionNoteText) : std::string());
    if (!rawScoreNotes.empty()) {
        TypeAtBookmark(word, std::string(report::kRawScoreNotesBookmark), rawScoreNotes);
    }
    // The hand tasks give the abilities after the six of the test parts.
    bool handTasks = false;
    for (int ability = kTestPartCount; ability < kAbilityCount; ++ability) {
        handTasks = handTasks || abilities[ability] != MissingScore;
    }
    // The six-abilities note needs both conditions: no part left blank and no hand-task ability
    // present.
    if (blank.empty() && !handTasks) {
        TypeAtBookmark(word, std::string(report::kMatchNoteBookmark),
                       std::string(report::kSixAbilitiesNoteText));
    }
}

void InsertIdentification(WordApplication& word, std::string_view recordLine) {
    // The record line is parsed into a scan sheet here. Its fields are then converted from
    // Windows-1252 to UTF-8 before typing.
    const CFCScanSheet sheet{std::string(recordLine)};
    TypeAtBookmark(word, std::string(report::kNameBookmark),
                   Windows1252ToUtf8(sheet.fullname() + " (" + DisplayID(sheet.ID()) + ")"));
    TypeAtBookmark(word, std::string(report::kTestDateBookmark),
                   Windows1252ToUtf8(sheet.testdate()));
    word.SetTitle(ReportTitle(sheet));
}

void InsertRawScores(WordApplication& word, ScoringProgress& progress, const RawScores& raw,
                     const PartItemCounts& itemCounts, const UncorrectedScores& uncorrected) {
    const Bases bases(progress);
    // The loop count follows the bookmark list. So `raw` and `itemCounts`, and `uncorrected` for
    // parts 4 to 6, must hold at least that many entries.
    const auto count = static_cast<int>(report::kRawScoreBookmarks.size());
    for (int i = 1; i <= count; ++i) {
        // Parts 4 to 6 show their number right; the rest show the raw value.
        const double shown = (i >= 4 && i <= 6) ? uncorrected[i - 4] : raw[i - 1];
        std::string text;
        if (raw[i - 1] == MissingScore) {
            text = report::kNoRawScoreText;
        } else {
            text =
                " " + FormatReportNumber(shown) + " / " + std::to_string(itemCounts[i - 1]) + " ";
        }
        TypeAtBookmark(word, std::string(report::kRawScoreBookmarks[i - 1]), text);
        // After part i of count, the bars sit at base + i / count × 15. With 7 bookmarks, part 2
        // puts them at base + 2/7 × 15 ≈ 4.29.
        bases.Advance(progress, i / static_cast<double>(count) * kRawScoresShare);
    }
}

void InsertPercentiles(WordApplication& word, ScoringProgress& progress,
                       const AbilityScores& abilities) {
    const Bases bases(progress);
    for (int j = 1; j <= kAbilityCount; ++j) {
        // Variable j, numbered from 1, carries the ReportPercentile of ability j - 1.
        SetVariableAndRunMacro(word, report::PercentileVariable(j),
                               ReportPercentile(abilities[j - 1]));
        bases.Advance(progress, j / static_cast<double>(kAbilityCount) * kPercentilesShare);
    }
}

void InsertOccupations(WordApplication& word, ScoringProgress& progress,
                       const OccupationMatches& matches, const MatchCounts& counts,
                       std::string_view fullName) {
    const std::string name = Windows1252ToUtf8(TrimBlanks(fullName));
    for (int zone = 1; zone <= kJobZoneCount; ++zone) {
        // Bases is taken again for each zone. Each zone is therefore measured from where the
        // previous zone left the bars, which is its base + 100 unless cancelling cut it short.
        const Bases bases(progress);
        progress.SetStatus("Processing " + name +
                           ":  Inserting occupation information for job zone " +
                           std::to_string(zone));
        // The table holds at most 25 ranks per zone.
        const int count = std::min<int>(counts[zone - 1], kMaxMatchesPerZone);
        // A zero or negative count types the no-occupations text at the zone's kNoOccupationsRow
        // title bookmark and skips the rank loop.
        if (count <= 0) {
            TypeAtBookmark(word, report::ZoneTitleBookmark(zone, report::kNoOccupationsRow),
                           std::string(report::kNoOccupationsText));
        } else {
            bool footnote = false;
            for (int rank = 1; rank <= count; ++rank) {
                // Progress moves before the rank's texts are typed. Rank 5 of 20 sets the bars to
                // base + 25.
                bases.Advance(progress, rank / static_cast<double>(count) * kJobZoneShare);
                const auto& match = matches[zone - 1][rank - 1];
                // One top-up match anywhere in the zone is enough for its footnote to be typed
                // once, after all ranks.
                footnote = footnote || match.topUp;
                TypeAtBookmark(word, report::ZoneMatchBookmark(zone, rank),
                               std::string(match.StrengthWords()) + match.FootnoteMark());
                TypeAtBookmark(word, report::ZoneCodeBookmark(zone, rank), match.code);
                TypeAtBookmark(word, report::ZoneTitleBookmark(zone, rank), match.title);
                progress.YieldToEvents();
                // Cancelling returns mid-zone. That zone's later ranks, its notes and footnote,
                // and all later zones stay unwritten, and the bars stop short of the zone's final
                // value.
                if (progress.CancelRequested()) {
                    return;
                }
            }
            if (count <= report::kFewOccupationsLimit) {
                // One row stays empty after the last occupation.
                TypeAtBookmark(word, report::ZoneTitleBookmark(zone, count + 2),
                               std::string(report::kFewOccupationsText));
            }
            if (footnote) {
                TypeAtBookmark(word, report::ZoneFootnoteBookmark(zone),
                               std::string(report::kFootnoteText));
            }
        }
        // This completes the zone's share even when no occupation was typed, so each finished zone
        // ends at its base + 100.
        bases.Advance(progress, kJobZoneShare);
    }
}

}  // namespace zorv
