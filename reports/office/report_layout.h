// The report template's own places beyond the bookmarks the fillers use: where
// the "Insert" macros write each percentile and draw its bar.  The template
// source (reports/template/) lays these out; the numbers here must match it.
#pragma once

#include <string>
#include <string_view>

namespace zorv::report_layout {

// "ARPercentile": the percentile as a number; "ARBar": its bar.
inline std::string PercentileTextBookmark(const std::string& code) {
    return code + "Percentile";
}
inline std::string PercentileBarBookmark(const std::string& code) {
    return code + "Bar";
}

// Shown instead of a number when an ability has no score.
inline constexpr std::string_view kNoScoreText = "No score";

// A bar for percentile p is p / 100 of the width of its chart cell's text
// area; kBarLength (1/100 mm) is that width in the shipped template, and the
// length of bars drawn outside a table.
inline constexpr int kBarLength = 9600;
inline constexpr int kBarHeight = 320;
inline constexpr int kBarColor = 0x2E5C8A;

}  // namespace zorv::report_layout
