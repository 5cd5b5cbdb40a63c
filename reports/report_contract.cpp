#include "reports/report_contract.h"

#include <map>

#include "occupations/occupation_match.h"

namespace zorv::report {

namespace {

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

std::string PercentileTextBookmark(std::string_view code) {
    return std::string(code) + "Percentile";
}

std::string PercentileBarBookmark(std::string_view code) {
    return std::string(code) + "Bar";
}

std::vector<TemplatePiece> ContractPieces() {
    std::vector<TemplatePiece> pieces;
    for (auto& name : ContractBookmarkNames()) {
        // A zone's rows are table rows: the unused ones are removed as such.
        const bool zoneRow = name.size() > 2 && name[0] == 'z' && name[1] >= '1' &&
                             name[1] <= '5' && name.find("Footnote") == std::string::npos;
        pieces.push_back({std::move(name), zoneRow});
    }
    for (const auto code : kAbilityCodes) {
        pieces.push_back({PercentileTextBookmark(code), false});
        // A bar is as long as its cell is wide.
        pieces.push_back({PercentileBarBookmark(code), true});
    }
    return pieces;
}

std::vector<std::string> TemplateShortfalls(const std::vector<BookmarkPlace>& bookmarks) {
    std::map<std::string, bool> held;
    for (const auto& place : bookmarks) {
        held[place.name] = place.inTable;
    }
    std::vector<std::string> shortfalls;
    for (const auto& piece : ContractPieces()) {
        const auto found = held.find(piece.bookmark);
        if (found == held.end()) {
            shortfalls.push_back("the bookmark '" + piece.bookmark + "' is missing");
        } else if (piece.inTable && !found->second) {
            shortfalls.push_back("the bookmark '" + piece.bookmark + "' is not in a table");
        }
    }
    return shortfalls;
}

std::string PercentileVariable(int ability) {
    return std::string(kPercentilePrefix) + std::string(kAbilityCodes.at(ability - 1));
}

}  // namespace zorv::report
