/*
 * Builds the bookmark and document-variable names the report templates use, from the constants in
 * the header. Zone bookmarks are "z", the zone number, a field word and the rank.
 * ContractBookmarkNames lists every name in report order.
 */
#include "reports/report_contract.h"

#include "occupations/occupation_match.h"

namespace zorv::report {

namespace {

// The parts are joined with no separator, so zone 3, field "title" and rank 12 give "z3title12".
std::string ZoneBookmark(int zone, std::string_view field, int rank) {
    std::string name = "z" + std::to_string(zone);
    name += field;
    name += std::to_string(rank);
    return name;
}

}  // namespace

std::string ZoneCodeBookmark(int zone, int rank) {
    return ZoneBookmark(zone, "no", rank);
}

std::string ZoneMatchBookmark(int zone, int rank) {
    return ZoneBookmark(zone, "match", rank);
}

std::string ZoneTitleBookmark(int zone, int rank) {
    return ZoneBookmark(zone, "title", rank);
}

std::string ZoneFootnoteBookmark(int zone) {
    return "z" + std::to_string(zone) + "Footnote";
}

// Within each zone the names come rank by rank as match, code and title, then the zone's footnote.
std::vector<std::string> ContractBookmarkNames() {
    std::vector<std::string> names{std::string(kNameBookmark), std::string(kTestDateBookmark)};
    for (const auto bookmark : kRawScoreBookmarks) {
        names.emplace_back(bookmark);
    }
    for (int zone = 1; zone <= kJobZoneCount; ++zone) {
        for (int rank = 1; rank <= kMaxMatchesPerZone; ++rank) {
            names.push_back(ZoneMatchBookmark(zone, rank));
            names.push_back(ZoneCodeBookmark(zone, rank));
            names.push_back(ZoneTitleBookmark(zone, rank));
        }
        names.push_back(ZoneFootnoteBookmark(zone));
    }
    names.emplace_back(kRawScoreNotesBookmark);
    names.emplace_back(kMatchNoteBookmark);
    return names;
}

// `ability` counts from 1, and at() throws std::out_of_range outside 1..9. Ability 3 gives
// "InsertVA".
std::string PercentileVariable(int ability) {
    return std::string(kPercentilePrefix) + std::string(kAbilityCodes.at(ability - 1));
}

}  // namespace zorv::report
