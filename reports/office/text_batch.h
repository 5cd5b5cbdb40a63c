// Texts typed at bookmarks, set in the office in one call per batch rather
// than one call per text: a short Basic routine, added to the private
// instance's own Basic libraries, sets each bookmark's anchor text inside the
// office.  Where the routine cannot be set up, each text is set through its
// own call, as the office always allows.  Only reports/office/ includes this.
#pragma once

#include <vector>

#include "reports/office/office_session.h"

namespace zorv::office {

// The routine in the office of `context`, or null when that office cannot run
// it (no Basic, or a library of that name it did not accept).
css::uno::Reference<css::script::provider::XScript> MakeBookmarkTextScript(
    const css::uno::Reference<css::uno::XComponentContext>& context);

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
