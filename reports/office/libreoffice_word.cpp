#include "reports/office/libreoffice_word.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyExistException.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/thePathSettings.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <rtl/bootstrap.hxx>
#include <system_error>
#include <thread>
#include <utility>

#include "base/general_utility.h"
#include "reports/office/office_errors.h"
#include "reports/office/office_profile.h"
#include "reports/office/office_session.h"
#include "reports/office/text_batch.h"

namespace zorv {

namespace office {

namespace fs = std::filesystem;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The printer LibreOffice offers when the system has none: it has no queue
// behind it, so printing to it goes nowhere.
constexpr char kPlaceholderPrinter[] = "Generic Printer";

// How often an office that ends by itself while starting is started.
constexpr int kStartAttempts = 3;

// The first LibreOffice major version the program supports.
constexpr int kFirstSupportedLibreOffice = 7;

// How long Quit waits for the office to end before it is killed.
constexpr auto kQuitTimeout = std::chrono::seconds(20);

// "30 seconds", "1.5 seconds".
std::string Seconds(std::chrono::milliseconds limit) {
    const auto count = limit.count();
    std::string text = std::to_string(count / 1000);
    if (count % 1000 != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(count % 1000));
        std::string digits(fraction);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += digits;
    }
    return text + (count == 1000 ? " second" : " seconds");
}

// This process's own UNO runtime, bootstrapped once from the LibreOffice the
// program was built against.
Reference<css::uno::XComponentContext> ClientContext() {
    static std::mutex mutex;
    // Kept for the life of the process: tearing the UNO runtime down at exit
    // is not worth its risks.
    static Reference<css::uno::XComponentContext>* context = nullptr;
    const std::lock_guard lock(mutex);
    if (context == nullptr) {
        rtl::Bootstrap::set("URE_BOOTSTRAP",
                            "vnd.sun.star.pathname:" ZORV_LIBREOFFICE_PROGRAM_DIR "/fundamentalrc");
        context = new Reference<css::uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext());
    }
    return *context;
}

// Sets a flag when the object it listens to is disposed.
class DisposeFlag : public cppu::WeakImplHelper1<css::lang::XEventListener> {
  public:
    explicit DisposeFlag(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    void SAL_CALL disposing(const css::lang::EventObject&) override { *flag_ = true; }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

ZorvError CannotStart(const std::string& reason) {
    return ZorvError(word_errors::kCannotCreateObject,
                     "LibreOffice could not be started: " + reason +
                         ".  Check that LibreOffice Writer is installed "
                         "(package libreoffice-writer).");
}

ZorvError NoDisplay() {
    return ZorvError(office_errors::kNoDisplay,
                     "The report cannot be shown: there is no display.  Run the program on a "
                     "desktop, or choose an output option that does not show the report.");
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The end of the office's output, for a start that failed.
std::string LogTail(const fs::path& log) {
    auto text = ReadFile(log);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    constexpr std::size_t kTail = 300;
    if (text.size() > kTail) {
        text = "..." + text.substr(text.size() - kTail);
    }
    return text.empty() ? "" : ": " + text;
}

Reference<css::frame::XFrame> FrameOf(const Reference<css::frame::XModel>& model) {
    const auto controller = model->getCurrentController();
    return controller.is() ? controller->getFrame() : Reference<css::frame::XFrame>();
}

}  // namespace

rtl::OUString ToOUString(std::string_view utf8) {
    return rtl::OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

std::string ToUtf8(const rtl::OUString& text) {
    const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

css::uno::Sequence<css::beans::PropertyValue> Properties(
    std::initializer_list<std::pair<const char*, Any>> values) {
    css::uno::Sequence<css::beans::PropertyValue> sequence(static_cast<sal_Int32>(values.size()));
    auto* out = sequence.getArray();
    for (const auto& [name, value] : values) {
        out->Name = rtl::OUString::createFromAscii(name);
        out->Value = value;
        ++out;
    }
    return sequence;
}

Reference<css::text::XTextViewCursor> OfficeDocument::ViewCursor() {
    if (!viewCursor_.is()) {
        const Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(),
                                                                     UNO_QUERY_THROW);
        viewCursor_ = supplier->getViewCursor();
    }
    return viewCursor_;
}

Reference<css::view::XLineCursor> OfficeDocument::LineCursor() {
    if (!lineCursor_.is()) {
        lineCursor_.set(ViewCursor(), UNO_QUERY_THROW);
    }
    return lineCursor_;
}

Reference<css::container::XNameAccess> OfficeDocument::Bookmarks() {
    if (!bookmarks_.is()) {
        const Reference<css::text::XBookmarksSupplier> supplier(model, UNO_QUERY_THROW);
        bookmarks_ = supplier->getBookmarks();
    }
    return bookmarks_;
}

bool OfficeDocument::HasBookmark(const std::string& name) {
    if (!bookmarkNames_) {
        std::set<std::string> names;
        for (const auto& each : Bookmarks()->getElementNames()) {
            names.insert(ToUtf8(each));
        }
        bookmarkNames_ = std::move(names);
    }
    return bookmarkNames_->count(name) != 0;
}

Reference<css::text::XTextRange> OfficeDocument::BookmarkAnchor(const std::string& name) {
    Reference<css::text::XTextContent> bookmark;
    try {
        bookmark.set(Bookmarks()->getByName(ToOUString(name)), UNO_QUERY_THROW);
    } catch (const css::container::NoSuchElementException&) {
        throw ZorvError(word_errors::kBookmarkMissing, "This bookmark does not exist.");
    }
    return bookmark->getAnchor();
}

}  // namespace office

using office::css::uno::Any;
using office::css::uno::Reference;
using office::css::uno::UNO_QUERY;
using office::css::uno::UNO_QUERY_THROW;
namespace css = office::css;
namespace fs = std::filesystem;

std::string DefaultSofficePath() {
    return ZORV_LIBREOFFICE_PROGRAM_DIR "/soffice";
}

LibreOfficeOptions LibreOfficeOptions::FromEnvironment() {
    LibreOfficeOptions options;
    options.profileRoot = office::DefaultProfileRoot();
    if (const char* file = std::getenv("ZORV_PRINT_TO_FILE"); file != nullptr) {
        options.printToFile = file;
    }
    options.callTimeout = office::CallLimitFromEnvironment(options.callTimeout);
    return options;
}

LibreOfficeWord::Impl::Impl(const LibreOfficeOptions& startOptions)
    : options(startOptions),
      folder(options.profileRoot),
      watch(options.callTimeout, options.cancelRequested, [this] { EndOffice(); }),
      runner(options.whileWaiting) {}

LibreOfficeWord::Impl::~Impl() {
    Shutdown();
}

void LibreOfficeWord::Impl::EndOffice() noexcept {
    try {
        // By PID: the launcher, the splash process and the office itself all
        // carry the instance's profile argument.
        office::EndProcessesWithArgument(office::UserInstallationArgument(folder.profile()));
    } catch (...) {
        // Out of memory while reading /proc: the group goes at least.
    }
    const pid_t group = process.pid();
    if (group > 0) {
        ::kill(-group, SIGKILL);
    }
}

void LibreOfficeWord::Impl::Start() {
    headless = !HasDisplay();
    const std::vector<std::string> arguments = {
        office::UserInstallationArgument(folder.profile()),
        headless ? "--headless" : "--invisible",
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
        "--accept=pipe,name=" + folder.pipeName() + ";urp;",
    };
    Reference<css::uno::XComponentContext> client;
    try {
        client = office::ClientContext();
    } catch (const css::uno::Exception& exception) {
        throw office::CannotStart("its libraries cannot be loaded (" +
                                  office::ToUtf8(exception.Message) + ")");
    }
    const auto connector = css::connection::Connector::create(client);
    const auto bridges = css::bridge::BridgeFactory::create(client);
    // The office's temporary files (a copy of each template it opens among
    // them) stay inside the instance folder and go with it.
    const auto temporary = folder.path() / "tmp";
    if (::mkdir(temporary.c_str(), 0700) != 0 && errno != EEXIST) {
        throw office::CannotStart("its temporary folder cannot be made (" +
                                  std::generic_category().message(errno) + ")");
    }
    // A copy of the seed profile spares the office its first-start work.
    office::PrepareProfile(options.profileRoot, options.soffice, folder.profile(),
                           options.callTimeout);
    // An office that ends by itself while starting is started again (with a
    // display it gives up when the display refuses it for a moment), and so
    // is one that does not answer in time.
    for (int attempt = 1;; ++attempt) {
        watch.Reset();
        {
            const office::CallWatch::Scope bounded(watch);
            try {
                process.Start(options.soffice, arguments, folder.log(), temporary);
            } catch (const std::system_error& error) {
                throw office::CannotStart(options.soffice + ": " + error.code().message());
            }
            if (Connect(*connector, *bridges)) {
                return;
            }
        }
        const auto ended = watch.ended();
        process.Kill();
        office::EndProcessesWithArgument(office::UserInstallationArgument(folder.profile()));
        office::RemoveOfficeSocketFiles(folder.profile(), folder.pipeName());
        if (ended == office::CallWatch::Ended::Cancelled) {
            throw ZorvError(word_errors::kServerUnavailable,
                            "The RPC server is unavailable.  LibreOffice was ended because the "
                            "run was cancelled while it started.");
        }
        if (attempt == office::kStartAttempts) {
            if (ended == office::CallWatch::Ended::TimedOut) {
                throw office::CannotStart("it did not answer within " +
                                          office::Seconds(watch.limit()) + ", " +
                                          std::to_string(attempt) + " times");
            }
            throw office::CannotStart("it ended while starting (" + process.Ending() + ")" +
                                      office::LogTail(folder.log()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
}

bool LibreOfficeWord::Impl::Connect(css::connection::XConnector& connector,
                                    css::bridge::XBridgeFactory2& bridges) {
    for (;;) {
        if (!process.Running() || watch.ended() != office::CallWatch::Ended::No) {
            return false;
        }
        try {
            const auto connection =
                connector.connect(office::ToOUString("pipe,name=" + folder.pipeName()));
            bridge = bridges.createBridge("", "urp", connection, nullptr);
            *bridgeGone = false;
            Reference<css::lang::XComponent>(bridge, UNO_QUERY_THROW)
                ->addEventListener(new office::DisposeFlag(bridgeGone));
            remoteContext.set(bridge->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
            desktop = css::frame::Desktop::create(remoteContext);
            return true;
        } catch (const css::connection::NoConnectException&) {
            // Not listening yet.
        } catch (const css::uno::Exception&) {
            // The office restarts itself once on a fresh profile; the first
            // process may take the connection down with it.
            DisposeBridge();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void LibreOfficeWord::Impl::DisposeBridge() noexcept {
    try {
        if (bridge.is()) {
            Reference<css::lang::XComponent>(bridge, UNO_QUERY_THROW)->dispose();
        }
    } catch (...) {
    }
    bridge.clear();
    remoteContext.clear();
    desktop.clear();
    documents.clear();
}

void LibreOfficeWord::Impl::Shutdown() noexcept {
    if (shutDown) {
        return;
    }
    shutDown = true;
    // An office that is still there is asked to end; one that has gone is
    // not waited for.
    const bool ask = process.Running() && !*bridgeGone && desktop.is();
    // The goodbye is bounded as any call: an office that stopped answering
    // is ended by the watch, and killed below.
    const office::CallWatch::Scope bounded(watch);
    if (ask) {
        try {
            for (const auto& model : OpenModels()) {
                Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
            }
            desktop->terminate();
        } catch (...) {
            // Gone during the call, or refusing: killed below.
        }
    }
    DisposeBridge();
    if (!ask || !process.WaitForExit(office::kQuitTimeout)) {
        process.Kill();
    }
    // The office itself outlives its launcher when only the launcher ended.
    office::EndProcessesWithArgument(office::UserInstallationArgument(folder.profile()));
    process.ReleaseGuard();
    office::RemoveOfficeSocketFiles(folder.profile(), folder.pipeName());
    folder.Remove();
}

bool LibreOfficeWord::Impl::Gone() {
    return *bridgeGone || !process.Running();
}

ZorvError LibreOfficeWord::Impl::GoneError() {
    if (watch.ended() == office::CallWatch::Ended::TimedOut) {
        return ZorvError(word_errors::kServerUnavailable,
                         "The RPC server is unavailable.  LibreOffice did not answer within " +
                             office::Seconds(watch.limit()) + " and was ended.");
    }
    if (watch.ended() == office::CallWatch::Ended::Cancelled) {
        return ZorvError(word_errors::kServerUnavailable,
                         "The RPC server is unavailable.  LibreOffice was ended because the run "
                         "was cancelled.");
    }
    if (!process.Running()) {
        return ZorvError(word_errors::kServerUnavailable,
                         "The RPC server is unavailable.  LibreOffice has ended.");
    }
    return ZorvError(word_errors::kDisconnected,
                     "The object invoked has disconnected from its clients.  The connection to "
                     "LibreOffice is lost.");
}

void LibreOfficeWord::Impl::CheckUsable() {
    if (quit) {
        throw office_errors::InstanceQuit();
    }
    if (Gone()) {
        throw GoneError();
    }
}

ZorvError LibreOfficeWord::Impl::Translate(const css::uno::Exception& exception) {
    // A lost connection fails every call; an object the office disposed
    // (a document closed meanwhile) fails only its own.
    if (!*bridgeGone && desktop.is()) {
        try {
            desktop->getCurrentComponent();
        } catch (const css::uno::Exception&) {
            *bridgeGone = true;
        }
    }
    if (Gone()) {
        return GoneError();
    }
    return ZorvError(office_errors::kOfficeFailed,
                     "LibreOffice refused the operation: " + office::ToUtf8(exception.Message));
}

office::OfficeDocument& LibreOfficeWord::Impl::Active() {
    std::erase_if(documents, [](const auto& document) { return document->closed->load(); });
    if (documents.empty()) {
        throw ZorvError(word_errors::kNoDocumentOpen,
                        "This command is not available because no document is open.");
    }
    return *documents.back();
}

std::vector<Reference<css::frame::XModel>> LibreOfficeWord::Impl::OpenModels() {
    std::vector<Reference<css::frame::XModel>> models;
    if (!desktop.is()) {
        return models;  // never connected, or the connection is gone
    }
    const auto components = desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        // The Start Center is a component but no document.
        Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
        if (model.is()) {
            models.push_back(model);
        }
    }
    return models;
}

namespace {

// An office that goes away closes its end of the pipe; writing to it then
// raises SIGPIPE, whose default action would end this program as well.  With
// the signal ignored the write fails with EPIPE, the bridge is disposed, and
// the caller gets the "Word is gone" number it recovers from.
void IgnoreBrokenPipes() {
    static const bool ignored = [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGPIPE, &action, nullptr) == 0;
    }();
    (void)ignored;
}

}  // namespace

LibreOfficeWord::LibreOfficeWord(const LibreOfficeOptions& options)
    : LibreOfficeWord(options, StartHere{}, false) {
    // Starting takes a while: it runs as a call does, so that the caller's
    // events go on and a cancel ends it.
    impl_->runner.Run([this] { impl_->Start(); });
}

LibreOfficeWord::LibreOfficeWord(const LibreOfficeOptions& options, StartHere here)
    : LibreOfficeWord(options, here, true) {}

LibreOfficeWord::LibreOfficeWord(const LibreOfficeOptions& options, StartHere, bool start) {
    IgnoreBrokenPipes();
    try {
        office::CleanUpStaleOffices(options.profileRoot);
        impl_ = std::make_unique<Impl>(options);
    } catch (const std::exception& error) {
        throw office::CannotStart(error.what());
    }
    if (start) {
        impl_->Start();
    }
}

LibreOfficeWord::~LibreOfficeWord() = default;

std::string LibreOfficeWord::Version() {
    return impl_->Guard([&] {
        const auto provider = css::configuration::theDefaultProvider::get(impl_->remoteContext);
        css::uno::Sequence<Any> arguments(1);
        arguments.getArray()[0] <<=
            css::beans::NamedValue("nodepath", Any(rtl::OUString("/org.openoffice.Setup/Product")));
        const Reference<css::container::XNameAccess> product(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                                  arguments),
            UNO_QUERY_THROW);
        rtl::OUString version;
        product->getByName("ooSetupVersion") >>= version;
        return WordVersionForLibreOffice(office::ToUtf8(version));
    });
}

void LibreOfficeWord::SetVisible(bool visible) {
    impl_->Guard([&] {
        if (visible && impl_->headless) {
            throw office::NoDisplay();
        }
        impl_->visible = visible;
        for (const auto& document : impl_->documents) {
            if (document->closed->load()) {
                continue;
            }
            if (const auto frame = office::FrameOf(document->model); frame.is()) {
                frame->getContainerWindow()->setVisible(visible);
            }
        }
    });
}

namespace {

// Whether the office fell back to reading the file as plain text: what it
// does with an empty file or one of noise, which is then no template at all.
bool ReadAsPlainText(const Reference<css::lang::XComponent>& component) {
    const Reference<css::frame::XModel> model(component, UNO_QUERY);
    if (!model.is()) {
        return false;
    }
    for (const auto& argument : model->getArgs()) {
        rtl::OUString filter;
        if (argument.Name == "FilterName" && (argument.Value >>= filter)) {
            return filter == "Text" || filter.startsWith("Text (");
        }
    }
    return false;
}

}  // namespace

void LibreOfficeWord::AddDocument(const std::string& templatePath) {
    impl_->Guard([&] {
        const auto cannotOpen = [&](const std::string& reason) {
            return ZorvError(
                word_errors::kTemplateNotOpened,
                "The template '" + templatePath + "' could not be opened: " + reason + ".");
        };
        std::error_code ec;
        const auto path = fs::absolute(templatePath, ec);
        const auto status = fs::status(path, ec);
        if (templatePath.empty() || !fs::exists(status)) {
            throw cannotOpen("there is no such file");
        }
        if (!fs::is_regular_file(status)) {
            throw cannotOpen("it is not a file");
        }
        if (::access(path.c_str(), R_OK) != 0) {
            throw cannotOpen("there is no permission to read it");
        }
        if (fs::file_size(path, ec) == 0 && !ec) {
            throw cannotOpen("it is empty");
        }
        Reference<css::lang::XComponent> component;
        try {
            component = impl_->desktop->loadComponentFromURL(
                office::ToOUString(office::FileUrl(path.lexically_normal())), "_blank", 0,
                office::Properties({
                    {"AsTemplate", Any(true)},
                    {"Hidden", Any(!impl_->visible)},
                    // A template never runs code of its own here.
                    {"MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)},
                    {"UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)},
                }));
        } catch (const css::lang::IllegalArgumentException&) {
        } catch (const css::io::IOException&) {
        }
        const Reference<css::text::XTextDocument> text(component, UNO_QUERY);
        if (!text.is() || ReadAsPlainText(component)) {
            if (impl_->Gone()) {
                throw impl_->GoneError();
            }
            if (const Reference<css::util::XCloseable> other{component, UNO_QUERY}; other.is()) {
                other->close(true);
            }
            throw cannotOpen("LibreOffice cannot read it as a report template");
        }
        auto document = std::make_shared<office::OfficeDocument>();
        document->model.set(component, UNO_QUERY_THROW);
        component->addEventListener(new office::DisposeFlag(document->closed));
        impl_->documents.push_back(document);
    });
}

int LibreOfficeWord::DocumentCount() {
    return impl_->Guard([&] { return static_cast<int>(impl_->OpenModels().size()); });
}

void LibreOfficeWord::CloseDocument(int index) {
    impl_->Guard([&] {
        const auto models = impl_->OpenModels();
        if (index < 1 || index > static_cast<int>(models.size())) {
            throw ZorvError(office_errors::kNoSuchDocument,
                            "The requested member of the collection does not exist.");
        }
        Reference<css::util::XCloseable>(models[static_cast<std::size_t>(index - 1)],
                                         UNO_QUERY_THROW)
            ->close(true);
    });
}

void LibreOfficeWord::SetNormalTemplateSaved() {
    // Nothing can ask to be saved on quitting; only the instance must still
    // be there, as Word's must.
    impl_->CheckUsable();
}

void LibreOfficeWord::Quit() {
    if (impl_->quit) {
        impl_->CheckUsable();
    }
    // An office that has gone is cleaned up all the same; the caller still
    // learns that it had gone.
    std::optional<ZorvError> gone;
    if (impl_->Gone()) {
        gone = impl_->GoneError();
    }
    impl_->Shutdown();
    impl_->quit = true;
    if (gone) {
        throw *gone;
    }
}

void LibreOfficeWord::Run(const std::string& name) {
    impl_->Guard([&] {
        impl_->RunMacro(name);
        // A macro may remove bookmarks (UpdateFields removes unused rows).
        impl_->Active().ForgetBookmarkNames();
    });
}

void LibreOfficeWord::AddTextProperty(const std::string& name) {
    impl_->Guard([&] {
        const Reference<css::document::XDocumentPropertiesSupplier> supplier(impl_->Active().model,
                                                                             UNO_QUERY_THROW);
        try {
            supplier->getDocumentProperties()->getUserDefinedProperties()->addProperty(
                office::ToOUString(name), css::beans::PropertyAttribute::REMOVABLE,
                Any(rtl::OUString()));
        } catch (const css::beans::PropertyExistException&) {
            throw ZorvError(office_errors::kInvalidArgument,
                            "The report already has a custom property named '" + name + "'.");
        }
    });
}

void LibreOfficeWord::SetProperty(const std::string& name, const std::string& value) {
    impl_->Guard([&] {
        const Reference<css::document::XDocumentPropertiesSupplier> supplier(impl_->Active().model,
                                                                             UNO_QUERY_THROW);
        const Reference<css::beans::XPropertySet> properties(
            supplier->getDocumentProperties()->getUserDefinedProperties(), UNO_QUERY_THROW);
        try {
            properties->setPropertyValue(office::ToOUString(name), Any(office::ToOUString(value)));
        } catch (const css::beans::UnknownPropertyException&) {
            throw ZorvError(office_errors::kInvalidArgument,
                            "The report has no custom property named '" + name + "'.");
        }
    });
}

void LibreOfficeWord::SetVariable(const std::string& name, std::int16_t value) {
    impl_->Guard([&] {
        // A document variable is the value of a user field master.
        auto& document = impl_->Active();
        if (const auto known = document.variables.find(name); known != document.variables.end()) {
            known->second->setPropertyValue("Value", Any(static_cast<double>(value)));
            return;
        }
        const auto& model = document.model;
        const Reference<css::text::XTextFieldsSupplier> fields(model, UNO_QUERY_THROW);
        const auto masters = fields->getTextFieldMasters();
        const auto masterName = office::ToOUString("com.sun.star.text.fieldmaster.User." + name);
        Reference<css::beans::XPropertySet> master;
        if (masters->hasByName(masterName)) {
            master.set(masters->getByName(masterName), UNO_QUERY_THROW);
        } else {
            const Reference<css::lang::XMultiServiceFactory> factory(model, UNO_QUERY_THROW);
            master.set(factory->createInstance("com.sun.star.text.fieldmaster.User"),
                       UNO_QUERY_THROW);
            master->setPropertyValue("Name", Any(office::ToOUString(name)));
        }
        master->setPropertyValue("Value", Any(static_cast<double>(value)));
        document.variables[name] = master;
    });
}

// The fillers type each text at a bookmark and then move the selection over
// its line and back.  The texts are kept and reach the office together, each
// as its bookmark's anchor text, when any other operation comes; the
// selection is deferred until an operation needs it (Impl::SettleSelection),
// which the fillers' own steps never do.
void LibreOfficeWord::GoToBookmark(const std::string& name) {
    impl_->Guard(
        [&] {
            if (!impl_->Active().HasBookmark(name)) {
                throw ZorvError(word_errors::kBookmarkMissing, "This bookmark does not exist.");
            }
            impl_->deferred = office::DeferredSelection{name, std::nullopt, {}};
        },
        false);
}

void LibreOfficeWord::TypeText(const std::string& text) {
    impl_->Guard(
        [&] {
            const auto converted = office::ToOUString(text);
            auto& deferred = impl_->deferred;
            if (deferred && !deferred->typed && deferred->moves.empty()) {
                // At the bookmark, its text selected as GoToBookmark selects it:
                // the anchor's text becomes the typed text.
                impl_->pendingTexts.push_back({office::ToOUString(deferred->bookmark), converted});
                deferred->typed = converted.getLength();
                return;
            }
            impl_->SettleSelection();
            const auto cursor = impl_->Active().ViewCursor();
            if (cursor->isCollapsed()) {
                cursor->getText()->insertString(Reference<css::text::XTextRange>(cursor.get()),
                                                converted, false);
            } else {
                cursor->setString(converted);
                cursor->collapseToEnd();
            }
        },
        false);
}

void LibreOfficeWord::HomeKeyLine() {
    impl_->Guard(
        [&] {
            if (impl_->deferred) {
                impl_->deferred->moves.push_back(office::DeferredSelection::Move::StartOfLine);
                return;
            }
            impl_->Active().LineCursor()->gotoStartOfLine(false);
        },
        false);
}

void LibreOfficeWord::EndKeyLineExtend() {
    impl_->Guard(
        [&] {
            if (impl_->deferred) {
                impl_->deferred->moves.push_back(office::DeferredSelection::Move::EndOfLineExtend);
                return;
            }
            impl_->Active().LineCursor()->gotoEndOfLine(true);
        },
        false);
}

void LibreOfficeWord::Impl::MakeScripts() {
    if (!textScriptMade) {
        textScriptMade = true;
        auto scripts = office::MakeBookmarkScripts(remoteContext);
        textScript = std::move(scripts.setTexts);
        placesScript = std::move(scripts.places);
    }
}

void LibreOfficeWord::Impl::SetPendingTexts() {
    if (pendingTexts.empty()) {
        return;
    }
    const auto texts = std::move(pendingTexts);
    pendingTexts.clear();
    std::erase_if(documents, [](const auto& document) { return document->closed->load(); });
    if (documents.empty()) {
        return;  // the texts went with their document
    }
    MakeScripts();
    if (!office::SetBookmarkTexts(Active(), textScript, texts)) {
        textScript.clear();
    }
}

void LibreOfficeWord::Impl::SettleSelection() {
    SetPendingTexts();
    if (!deferred) {
        return;
    }
    const auto selection = std::move(*deferred);
    deferred.reset();
    std::erase_if(documents, [](const auto& document) { return document->closed->load(); });
    if (documents.empty()) {
        return;  // the selection went with its document
    }
    auto& document = Active();
    const auto anchor = document.BookmarkAnchor(selection.bookmark);
    const auto cursor = document.ViewCursor();
    cursor->gotoRange(anchor->getStart(), false);
    if (selection.typed) {
        for (sal_Int32 left = *selection.typed; left > 0; left -= SAL_MAX_INT16) {
            cursor->goRight(static_cast<sal_Int16>(std::min<sal_Int32>(left, SAL_MAX_INT16)),
                            false);
        }
    } else if (!anchor->getString().isEmpty()) {
        // A bookmark that holds text is selected, as Word selects it.
        cursor->gotoRange(anchor->getEnd(), true);
    }
    for (const auto move : selection.moves) {
        if (move == office::DeferredSelection::Move::StartOfLine) {
            document.LineCursor()->gotoStartOfLine(false);
        } else {
            document.LineCursor()->gotoEndOfLine(true);
        }
    }
}

namespace {

// Where a report stored under `fileName` goes: a bare name into the folder
// "ChangeDirectoryToSaveIn" chose (else the current folder).
fs::path StoreTarget(const std::string& fileName, const std::optional<fs::path>& saveFolder) {
    const fs::path name(fileName);
    std::error_code ec;
    if (!name.has_parent_path() && !name.has_root_path()) {
        return saveFolder.value_or(fs::current_path(ec)) / name;
    }
    return fs::absolute(name, ec);
}

// Stores `model` through the office filter `filter` as `target`.  The office
// writes into its own folder (as `scratchName`); copying the bytes to the
// target ourselves tells each failure of the file system apart.  `format`
// names the file's format in the message of a filter that fails.
void StoreReport(const Reference<css::frame::XModel>& model, const fs::path& instanceFolder,
                 const char* filter, const char* scratchName, const std::string& format,
                 const fs::path& target) {
    const Reference<css::frame::XStorable> storable(model, UNO_QUERY_THROW);
    const auto written = instanceFolder / scratchName;
    try {
        storable->storeToURL(office::ToOUString(office::FileUrl(written)),
                             office::Properties({
                                 {"FilterName", Any(rtl::OUString::createFromAscii(filter))},
                                 {"Overwrite", Any(true)},
                             }));
    } catch (const css::io::IOException& exception) {
        throw ZorvError(office_errors::kOfficeFailed, "LibreOffice could not write the report " +
                                                          format + ": " +
                                                          office::ToUtf8(exception.Message));
    }
    const auto bytes = office::ReadFile(written);
    std::error_code ec;
    fs::remove(written, ec);
    office_errors::WriteReportFile(target, bytes);
}

}  // namespace

void LibreOfficeWord::SaveAs(const std::string& fileName) {
    impl_->Guard([&] {
        StoreReport(impl_->Active().model, impl_->folder.path(), "MS Word 97", "report.doc",
                    "in Word's format", StoreTarget(fileName, impl_->saveFolder));
    });
}

void LibreOfficeWord::ExportPdf(const std::string& path) {
    impl_->Guard([&] {
        StoreReport(impl_->Active().model, impl_->folder.path(), "writer_pdf_Export", "report.pdf",
                    "as a PDF", StoreTarget(path, impl_->saveFolder));
    });
}

void LibreOfficeWord::SetTitle(const std::string& title) {
    impl_->Guard([&] {
        auto& document = impl_->Active();
        const auto text = office::ToOUString(title);
        Reference<css::document::XDocumentPropertiesSupplier>(document.model, UNO_QUERY_THROW)
            ->getDocumentProperties()
            ->setTitle(text);
        // The window of a shown report carries the same title.
        if (const Reference<css::frame::XTitle> window(document.model, UNO_QUERY); window.is()) {
            window->setTitle(text);
        }
        document.title = title;
    });
}

std::vector<BookmarkPlace> LibreOfficeWord::Bookmarks() {
    return impl_->Guard([&] {
        impl_->MakeScripts();
        if (auto places = office::BookmarkPlacesByScript(impl_->Active(), impl_->placesScript)) {
            return std::move(*places);
        }
        impl_->placesScript.clear();
        // Bookmark by bookmark, where the office will not run the routine.
        const auto bookmarks = impl_->Active().Bookmarks();
        std::vector<BookmarkPlace> places;
        for (const auto& name : bookmarks->getElementNames()) {
            const Reference<css::text::XTextContent> bookmark(bookmarks->getByName(name),
                                                              UNO_QUERY);
            bool inTable = false;
            if (bookmark.is()) {
                const Reference<css::beans::XPropertySet> place(bookmark->getAnchor(), UNO_QUERY);
                Reference<css::text::XTextTable> table;
                inTable =
                    place.is() && (place->getPropertyValue("TextTable") >>= table) && table.is();
            }
            places.push_back({office::ToUtf8(name), inTable});
        }
        return places;
    });
}

namespace {

// The file a report printed into a file goes to: `base` with " - " and the
// ID that ends the document's title ("… (ID)") before its extension, and the
// first free " - n" after that when the file is there, so that every report
// of a run is kept.  The ID is reduced to characters that are safe in a file
// name.
std::string PrintFilePath(const std::string& base, const std::string& title) {
    std::string id;
    const auto open = title.rfind('(');
    if (open != std::string::npos && !title.empty() && title.back() == ')') {
        for (const char c : title.substr(open + 1, title.size() - open - 2)) {
            const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                              (c >= 'a' && c <= 'z') || c == '-' || c == '_';
            id += safe ? c : '_';
        }
    }
    const fs::path path(base);
    const auto stem = (path.parent_path() / path.stem()).string() + (id.empty() ? "" : " - " + id);
    const auto extension = path.extension().string();
    std::string candidate = stem + extension;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = stem + " - " + std::to_string(n) + extension;
    }
    return candidate;
}

}  // namespace

void LibreOfficeWord::PrintOut(const std::string& printerName) {
    impl_->Guard([&] {
        auto& document = impl_->Active();
        const Reference<css::view::XPrintable> printable(document.model, UNO_QUERY_THROW);
        // The document keeps the printer it was made with (the default) unless
        // told another one by name.
        if (!printerName.empty()) {
            printable->setPrinter(
                office::Properties({{"Name", Any(office::ToOUString(printerName))}}));
        }
        if (!impl_->options.printToFile.empty()) {
            const auto file = PrintFilePath(impl_->options.printToFile, document.title);
            std::error_code ec;
            printable->print(office::Properties({
                {"Wait", Any(true)},
                {"FileName", Any(office::ToOUString(file))},
            }));
            if (fs::file_size(file, ec) == 0 || ec) {
                throw ZorvError(office_errors::kPrinterError,
                                "The report could not be printed to the file '" + file +
                                    "'.  Check that its folder exists and can be written to.");
            }
            return;
        }
        rtl::OUString printer;
        for (const auto& property : printable->getPrinter()) {
            if (property.Name == "Name") {
                property.Value >>= printer;
            }
        }
        if (printer.isEmpty() || printer == office::kPlaceholderPrinter) {
            throw ZorvError(office_errors::kPrinterError,
                            "There is no printer to print the report on.  Set up a printer for "
                            "this computer, or choose an output option without printing.");
        }
        printable->print(office::Properties({{"Wait", Any(true)}}));
    });
}

std::string LibreOfficeWord::SaveAsFolderUrl() {
    return impl_->Guard([&] {
        const Reference<css::beans::XPropertySet> paths(
            css::util::thePathSettings::get(impl_->remoteContext), UNO_QUERY_THROW);
        rtl::OUString work;
        paths->getPropertyValue("Work") >>= work;
        return office::ToUtf8(work);
    });
}

void LibreOfficeWord::CloseActiveDocument() {
    impl_->Guard([&] {
        Reference<css::util::XCloseable>(impl_->Active().model, UNO_QUERY_THROW)->close(true);
    });
}

void LibreOfficeWord::EnableFirstMenu() {
    impl_->Guard([&] {
        // Without a document there is no window, so no menu to enable.
        std::erase_if(impl_->documents,
                      [](const auto& document) { return document->closed->load(); });
        if (impl_->documents.empty()) {
            return;
        }
        const auto frame = office::FrameOf(impl_->Active().model);
        const Reference<css::beans::XPropertySet> properties(frame, UNO_QUERY_THROW);
        Reference<css::frame::XLayoutManager> layout;
        properties->getPropertyValue("LayoutManager") >>= layout;
        if (layout.is()) {
            layout->showElement("private:resource/menubar/menubar");
        }
    });
}

void LibreOfficeWord::Activate() {
    impl_->Guard([&] {
        if (impl_->headless) {
            throw office::NoDisplay();
        }
        const auto frame = office::FrameOf(impl_->Active().model);
        const auto window = frame->getContainerWindow();
        Reference<css::awt::XTopWindow>(window, UNO_QUERY_THROW)->toFront();
        frame->activate();
        window->setFocus();
    });
}

void LibreOfficeWord::Maximize() {
    impl_->Guard([&] {
        if (impl_->headless) {
            throw office::NoDisplay();
        }
        const auto frame = office::FrameOf(impl_->Active().model);
        Reference<css::awt::XTopWindow2>(frame->getContainerWindow(), UNO_QUERY_THROW)
            ->setIsMaximized(true);
    });
}

std::vector<pid_t> LibreOfficeWord::OfficeProcesses() const {
    return office::ProcessesWithArgument(office::UserInstallationArgument(impl_->folder.profile()));
}

bool LibreOfficeWord::Gone() {
    return impl_->quit || impl_->Gone();
}

const fs::path& LibreOfficeWord::InstanceFolder() const {
    return impl_->folder.path();
}

bool LibreOfficeWord::Headless() const {
    return impl_->headless;
}

std::string LibreOfficeWord::TextAfterBookmark(const std::string& name) {
    return impl_->Guard([&] {
        const auto anchor = impl_->Active().BookmarkAnchor(name);
        const auto cursor = anchor->getText()->createTextCursorByRange(anchor->getStart());
        Reference<css::text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
        return office::ToUtf8(cursor->getString());
    });
}

std::map<std::string, int> LibreOfficeWord::NamedShapeWidths() {
    return impl_->Guard([&] {
        std::map<std::string, int> widths;
        const Reference<css::drawing::XDrawPageSupplier> pages(impl_->Active().model,
                                                               UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const Reference<css::container::XIndexAccess> shapes(pages->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
        for (sal_Int32 index = 0; index < shapes->getCount(); ++index) {
            const Reference<css::drawing::XShape> shape(shapes->getByIndex(index), UNO_QUERY);
            const Reference<css::container::XNamed> named(shape, UNO_QUERY);
            if (shape.is() && named.is() && !named->getName().isEmpty()) {
                widths[office::ToUtf8(named->getName())] = shape->getSize().Width;
            }
        }
        return widths;
    });
}

std::map<std::string, std::string> LibreOfficeWord::UserProperties() {
    return impl_->Guard([&] {
        std::map<std::string, std::string> values;
        const Reference<css::document::XDocumentPropertiesSupplier> supplier(impl_->Active().model,
                                                                             UNO_QUERY_THROW);
        const Reference<css::beans::XPropertySet> properties(
            supplier->getDocumentProperties()->getUserDefinedProperties(), UNO_QUERY_THROW);
        for (const auto& property : properties->getPropertySetInfo()->getProperties()) {
            rtl::OUString text;
            values[office::ToUtf8(property.Name)] =
                (properties->getPropertyValue(property.Name) >>= text) ? office::ToUtf8(text) : "?";
        }
        return values;
    });
}

std::string LibreOfficeWord::Title() {
    return impl_->Guard([&] {
        const Reference<css::document::XDocumentPropertiesSupplier> supplier(impl_->Active().model,
                                                                             UNO_QUERY_THROW);
        return office::ToUtf8(supplier->getDocumentProperties()->getTitle());
    });
}

LibreOfficeWord::WindowState LibreOfficeWord::ActiveWindowState() {
    return impl_->Guard([&] {
        WindowState state;
        const auto window = office::FrameOf(impl_->Active().model)->getContainerWindow();
        state.visible = Reference<css::awt::XWindow2>(window, UNO_QUERY_THROW)->isVisible();
        state.maximized =
            Reference<css::awt::XTopWindow2>(window, UNO_QUERY_THROW)->getIsMaximized();
        if (const Reference<css::frame::XTitle> title(office::FrameOf(impl_->Active().model),
                                                      UNO_QUERY);
            title.is()) {
            state.title = office::ToUtf8(title->getTitle());
        }
        return state;
    });
}

// LibreOffice's product version in Word's numbering: the newest Word template
// format the office reads, which decides the report template.
//
//   LibreOffice          Word numbering          template
//   7.0 and later        16.0                    Report.dotm (Word 2007 and later)
//   older                its own version text    none: start-up refuses it
//   (below Word 97's 8)
std::string WordVersionForLibreOffice(const std::string& productVersion) {
    int major = 0;
    for (const char c : productVersion) {
        if (c < '0' || c > '9') {
            break;
        }
        major = major * 10 + (c - '0');
        if (major > 1000) {
            break;
        }
    }
    return major >= office::kFirstSupportedLibreOffice ? "16.0" : productVersion;
}

// An office being started on a thread of its own.  `dropped` ends the start
// through its call watch, as a cancel does.
struct LibreOfficeWordFactory::Ahead {
    std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
    std::future<std::unique_ptr<LibreOfficeWord>> word;
};

LibreOfficeWordFactory::LibreOfficeWordFactory(LibreOfficeOptions options)
    : options_(std::move(options)) {}

LibreOfficeWordFactory::~LibreOfficeWordFactory() {
    DropAhead();
}

std::unique_ptr<WordApplication> LibreOfficeWordFactory::Create() {
    if (auto ahead = TakeAhead()) {
        WaitFor(*ahead);
        try {
            auto word = ahead->word.get();
            if (!word->Gone()) {
                return word;
            }
            // Ended meanwhile: its folder goes with it, and a new one starts.
        } catch (...) {
            // A start that failed: the new start below fails the same way
            // when the office cannot start, and says why.
        }
    }
    return std::make_unique<LibreOfficeWord>(options_);
}

void LibreOfficeWordFactory::StartAhead() {
    if (ahead_) {
        return;
    }
    auto ahead = std::make_unique<Ahead>();
    LibreOfficeOptions options = options_;
    options.cancelRequested = [dropped = ahead->dropped, cancel = options_.cancelRequested] {
        return dropped->load() || (cancel && cancel());
    };
    try {
        ahead->word = std::async(std::launch::async, [options = std::move(options)] {
            return std::make_unique<LibreOfficeWord>(options, LibreOfficeWord::StartHere{});
        });
    } catch (const std::exception&) {
        return;  // no thread for it: Create starts the office as usual
    }
    ahead_ = std::move(ahead);
}

void LibreOfficeWordFactory::DropAhead() {
    auto ahead = TakeAhead();
    if (!ahead) {
        return;
    }
    if (ahead->word.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        *ahead->dropped = true;
    }
    try {
        WaitFor(*ahead);
        ahead->word.get()->Quit();
    } catch (...) {
        // Failed to start, or ended by the drop: nothing is left of it once
        // it is destroyed (the future waits for its thread).
    }
}

std::unique_ptr<LibreOfficeWordFactory::Ahead> LibreOfficeWordFactory::TakeAhead() {
    return std::exchange(ahead_, nullptr);
}

void LibreOfficeWordFactory::WaitFor(Ahead& ahead) {
    constexpr auto kSlice = std::chrono::milliseconds(10);
    while (ahead.word.wait_for(kSlice) != std::future_status::ready) {
        if (options_.whileWaiting) {
            options_.whileWaiting();
        }
    }
}

}  // namespace zorv
