// Texts typed at bookmarks, set in the office in one call per batch rather
// than one call per text: a short Basic routine, added to the private
// instance's own Basic libraries, sets each bookmark's anchor text inside the
// office.  Where the routine cannot be set up, each text is set through its
// own call, as the office always allows.  Only reports/office/ includes this.
#pragma once

#include <optional>
#include <vector>

#include "reports/office/office_session.h"

namespace zorv::office {

// The routines in the office of `context`: one that sets texts, one that
// lists the bookmarks; null where that office cannot run them (no Basic, or
// a library of that name it did not accept).
struct BookmarkScripts {
    css::uno::Reference<css::script::provider::XScript> setTexts;
    css::uno::Reference<css::script::provider::XScript> places;
};
BookmarkScripts MakeBookmarkScripts(
    const css::uno::Reference<css::uno::XComponentContext>& context);

// The bookmarks of `document`, each with whether it stands in a table, in
// one call through `script`; nothing when there is no script or the office
// would not run it (the caller then asks bookmark by bookmark).
std::optional<std::vector<BookmarkPlace>> BookmarkPlacesByScript(
    OfficeDocument& document, const css::uno::Reference<css::script::provider::XScript>& script);

// Sets each text as the anchor text of its bookmark in `document`, in order.
// With `script` the batch goes in one call; texts the routine could not set
// (from the first one it failed at) are set one by one, so a failure throws
// the office's own exception for that bookmark.  False when the office would
// not run the routine at all (all texts were then set one by one): it is not
// worth offering it again.
bool SetBookmarkTexts(OfficeDocument& document,
                      const css::uno::Reference<css::script::provider::XScript>& script,
                      const std::vector<BookmarkText>& texts);

}  // namespace zorv::office
