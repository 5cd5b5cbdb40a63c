// Inside the LibreOffice word processor: the state of one instance (its
// process, its UNO bridge, its documents) and the translation of UNO failures
// into the program's error numbers.  Only reports/office/ includes this.
#pragma once

#include <atomic>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/bridge/XBridgeFactory2.hpp>
#include <com/sun/star/connection/XConnector.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "reports/office/call_watch.h"
#include "reports/office/libreoffice_word.h"
#include "reports/office/office_process.h"

namespace zorv::office {

namespace css = com::sun::star;

rtl::OUString ToOUString(std::string_view utf8);
std::string ToUtf8(const rtl::OUString& text);

css::uno::Sequence<css::beans::PropertyValue> Properties(
    std::initializer_list<std::pair<const char*, css::uno::Any>> values);

// A text typed at a bookmark, not yet set in the office.
struct BookmarkText {
    rtl::OUString bookmark;
    rtl::OUString text;
};

// One document of the instance, with the objects the selection needs, fetched
// once.  `closed` is set by a listener when the document goes away.
struct OfficeDocument {
    css::uno::Reference<css::frame::XModel> model;
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);

    css::uno::Reference<css::text::XTextViewCursor> ViewCursor();
    css::uno::Reference<css::view::XLineCursor> LineCursor();
    css::uno::Reference<css::container::XNameAccess> Bookmarks();
    // The bookmark's anchor; kBookmarkMissing when there is none.
    css::uno::Reference<css::text::XTextRange> BookmarkAnchor(const std::string& name);
    // Whether the document has the bookmark, from the names read once (until
    // ForgetBookmarkNames, after anything that may have removed bookmarks).
    bool HasBookmark(const std::string& name);
    void ForgetBookmarkNames() { bookmarkNames_.reset(); }

    // The percentile bars drawn in this document, by name, so that drawing
    // one again replaces it without searching the draw page.
    std::map<std::string, css::uno::Reference<css::drawing::XShape>> bars;

    // The document variables set or read so far (their user field masters),
    // by name, so that setting and reading one again is a single call.
    std::map<std::string, css::uno::Reference<css::beans::XPropertySet>> variables;

    // The title set through SetTitle, as given.
    std::string title;

    // The length of a full percentile bar, once it is known (1/100 mm).
    int fullBarLength = 0;

  private:
    css::uno::Reference<css::text::XTextViewCursor> viewCursor_;
    css::uno::Reference<css::view::XLineCursor> lineCursor_;
    css::uno::Reference<css::container::XNameAccess> bookmarks_;
    std::optional<std::set<std::string>> bookmarkNames_;
};

// Where the selection stands when it has not been moved in the office yet.
// Typing at a bookmark sets the text through the bookmark's anchor in one
// call; where the selection then is (after the text, and the line moves the
// fillers make after typing) is worked out in the office only when an
// operation needs the selection.
struct DeferredSelection {
    enum class Move { StartOfLine, EndOfLineExtend };
    std::string bookmark;
    // UTF-16 units typed at the bookmark; the selection is after them.
    std::optional<sal_Int32> typed;
    std::vector<Move> moves;
};

}  // namespace zorv::office

namespace zorv {

struct LibreOfficeWord::Impl {
    explicit Impl(const LibreOfficeOptions& options);
    ~Impl();

    LibreOfficeOptions options;
    office::InstanceFolder folder;
    office::OfficeProcess process;
    // Bounds every call; declared after the folder, whose office it ends.
    office::CallWatch watch;
    office::CallRunner runner;
    bool headless = false;
    bool visible = false;
    bool quit = false;
    bool shutDown = false;

    office::css::uno::Reference<office::css::bridge::XBridge> bridge;
    std::shared_ptr<std::atomic<bool>> bridgeGone = std::make_shared<std::atomic<bool>>(false);
    office::css::uno::Reference<office::css::uno::XComponentContext> remoteContext;
    office::css::uno::Reference<office::css::frame::XDesktop2> desktop;

    // The documents added, oldest first; the newest one still open is the
    // active document.
    std::vector<std::shared_ptr<office::OfficeDocument>> documents;

    // Where a bare file name is saved ("ChangeDirectoryToSaveIn"), and the
    // folder "OnOpen" found, which "ResetSettings" puts back.
    std::optional<std::filesystem::path> saveFolder;
    std::optional<std::filesystem::path> saveFolderAtOpen;

    void Start();
    // Connects to the office just started; false when it ended meanwhile
    // (the watch ends one that does not answer in time).
    bool Connect(office::css::connection::XConnector& connector,
                 office::css::bridge::XBridgeFactory2& bridges);
    // Ends every process of this instance's office; safe on any thread.
    void EndOffice() noexcept;
    void Shutdown() noexcept;
    void DisposeBridge() noexcept;

    // True when the office has ended or the connection to it is lost.
    bool Gone();
    ZorvError GoneError();
    // 462 after Quit; the "Word is gone" numbers once the office has gone.
    void CheckUsable();
    // An office failure as the program's error.  Asks the office whether it
    // is still there, so that a lost connection always gives a "gone" number.
    ZorvError Translate(const office::css::uno::Exception& exception);

    office::OfficeDocument& Active();
    std::vector<office::css::uno::Reference<office::css::frame::XModel>> OpenModels();

    // The active document's selection while it is deferred.
    std::optional<office::DeferredSelection> deferred;
    // Moves the selection in the office to where the deferred one stands,
    // after setting the texts typed so far.
    void SettleSelection();

    // Texts typed at bookmarks of the active document that the office has
    // not been given yet; they go in one call when any other operation comes.
    std::vector<office::BookmarkText> pendingTexts;
    // The office's routines for setting them and for listing the bookmarks,
    // made when first needed.
    office::css::uno::Reference<office::css::script::provider::XScript> textScript;
    office::css::uno::Reference<office::css::script::provider::XScript> placesScript;
    bool textScriptMade = false;
    void MakeScripts();
    void SetPendingTexts();

    // Every operation runs through here: UNO exceptions leave as ZorvError,
    // the watch bounds it, and with `whileWaiting` it runs on the runner's
    // thread while the caller's events go on.  The selection is settled
    // first, except for the operations that only move it or type at it
    // (`settle` false).
    template <class Operation>
    auto Guard(Operation&& operation, bool settle = true) -> decltype(operation()) {
        using Result = decltype(operation());
        const auto call = [&]() -> Result {
            CheckUsable();
            const office::CallWatch::Scope bounded(watch);
            try {
                if (settle) {
                    SettleSelection();
                }
                return operation();
            } catch (const office::css::uno::Exception& exception) {
                throw Translate(exception);
            }
        };
        if constexpr (std::is_void_v<Result>) {
            runner.Run(call);
        } else {
            std::optional<Result> result;
            runner.Run([&] { result.emplace(call()); });
            return std::move(*result);
        }
    }

    // The report template's macros (report_macros.cpp).
    void RunMacro(const std::string& name);
    std::int16_t ReadVariable(office::OfficeDocument& document, const std::string& name);
    std::string ReadProperty(office::OfficeDocument& document, const std::string& name);
};

}  // namespace zorv
