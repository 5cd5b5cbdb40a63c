/*
 * Renders one ranked match for the report: the title with its markers, words for its strength, and
 * the footnote mark for a top-up.
 */
#include "occupations/occupation_match.h"

namespace zorv {

std::string OccupationMatch::MarkedTitle() const {
    std::string marked = title;
    if (topUp) {
        marked += '*';
    }
    // A very strong match gets this "+" and another below, so a very strong top-up reads
    // "Title*++".
    if (strong || veryStrong) {
        marked += '+';
    }
    if (veryStrong) {
        marked += '+';
    }
    return marked;
}

const char* OccupationMatch::StrengthWords() const {
    if (veryStrong) {
        return "Very Strong";
    }
    return strong ? "Strong" : "Good";
}

const char* OccupationMatch::FootnoteMark() const {
    return topUp ? " +" : "";
}

}  // namespace zorv
