// The bookmarks of a template that holds everything the reports need, as a
// word-processor double reports them.
#pragma once

#include <vector>

#include "reports/report_contract.h"
#include "reports/word.h"

namespace zorv::testing {

inline std::vector<BookmarkPlace> ContractBookmarks() {
    std::vector<BookmarkPlace> places;
    for (auto& piece : report::ContractPieces()) {
        places.push_back({std::move(piece.bookmark), piece.inTable});
    }
    return places;
}

}  // namespace zorv::testing
