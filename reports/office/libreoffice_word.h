// LibreOffice Writer in Word's place, driven through UNO.
//
// Each instance is a private office process: its own profile folder and pipe
// under the profile root, started from an argument vector without a shell,
// headless when there is no display and invisible otherwise.  Quitting waits
// for the process to end; an office whose client died is ended by the next
// instance that starts.  Documents are loaded with macro execution off; the
// report template's macros are operations of this class (see Run).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reports/word.h"

namespace zorv {

// The launcher in the office's program folder that the build found.
std::string DefaultSofficePath();

struct LibreOfficeOptions {
    // The office's launcher script (it restarts the office on a fresh
    // profile's first start, which soffice.bin alone would not survive).
    std::string soffice = DefaultSofficePath();
    // Where instance folders live; see office::DefaultProfileRoot.
    std::filesystem::path profileRoot;
    // When set, PrintOut prints into a PDF file instead of the printer: this
    // path with " - " and the examinee's ID (from the document's title)
    // before its extension, and " - n" after that for the first n free when
    // that file is there already.  No file is replaced.
    std::string printToFile;
    // How long one call to the office, its start included, may take: an office
    // that does not answer by then is ended and taken as gone.
    std::chrono::milliseconds callTimeout{30000};
    // Asked while a call waits: true ends the office at once, and the call
    // fails as a call to an office that went away.  May be empty.
    std::function<bool()> cancelRequested;
    // When set, each call runs on a thread of the office layer while the
    // calling thread runs this every few milliseconds: a desktop program
    // processes its events there, so its Cancel button still answers.
    std::function<void()> whileWaiting;

    // The defaults, with ZORV_OFFICE_PROFILES, ZORV_PRINT_TO_FILE and
    // ZORV_OFFICE_TIMEOUT (seconds) read from the environment.
    static LibreOfficeOptions FromEnvironment();
};

class LibreOfficeWord : public WordApplication {
  public:
    // Starts the office.  Throws ZorvError 429 when it cannot be started (an
    // office that does not answer in time is started again, three times in
    // all), and a "gone" number when the start is cancelled.
    explicit LibreOfficeWord(const LibreOfficeOptions& options);
    // Starts the office on the calling thread without running the options'
    // `whileWaiting` there (it belongs to the thread whose events it
    // processes): for a start on a thread of its own.  Later calls run as
    // on any instance.
    struct StartHere {};
    LibreOfficeWord(const LibreOfficeOptions& options, StartHere);
    // Quits the office if that has not been done; kills it if it will not.
    ~LibreOfficeWord() override;
    LibreOfficeWord(const LibreOfficeWord&) = delete;
    LibreOfficeWord& operator=(const LibreOfficeWord&) = delete;

    // "16.0" for every LibreOffice that reads Word 2007 and later templates
    // (4.0 onwards), else "11.0"; see the table in the source.
    std::string Version() override;
    // Without a display, showing fails with office_errors::kNoDisplay.
    void SetVisible(bool visible) override;
    // A template that is missing or unreadable gives 5151.
    void AddDocument(const std::string& templatePath) override;
    int DocumentCount() override;
    void CloseDocument(int index) override;
    // LibreOffice has no global template that could ask to be saved.
    void SetNormalTemplateSaved() override;
    void Quit() override;

    // The report template's macros (names matched without regard to case,
    // as Word does).  An unknown name fails with kMacroMissing.
    void Run(const std::string& name) override;
    void AddTextProperty(const std::string& name) override;
    void SetProperty(const std::string& name, const std::string& value) override;
    void SetTitle(const std::string& title) override;
    std::vector<BookmarkPlace> Bookmarks() override;
    void SetVariable(const std::string& name, std::int16_t value) override;

    void GoToBookmark(const std::string& name) override;
    void TypeText(const std::string& text) override;
    void HomeKeyLine() override;
    void EndKeyLineExtend() override;

    // A bare file name is saved in the folder "ChangeDirectoryToSaveIn" chose
    // (else in the current folder).  Names the file system cannot hold give
    // 5487; other failures their own numbers (office_errors.h).
    void SaveAs(const std::string& fileName) override;
    // Through the office's PDF export; a name is placed as SaveAs places it,
    // and fails as SaveAs fails.
    void ExportPdf(const std::string& path) override;
    // Prints on the printer named (set on the document by name), else on the
    // system's default printer, or into the options' file.  Without a
    // printer: office_errors::kPrinterError.
    void PrintOut(const std::string& printer) override;
    void CloseActiveDocument() override;

    void EnableFirstMenu() override;
    void Activate() override;
    void Maximize() override;

    // The folder the office's Save As dialog starts in (its work folder), as
    // the file URL the office holds; "ChangeDirectoryToSaveIn" makes it the
    // report folder.
    std::string SaveAsFolderUrl();

    // For tests and diagnostics: the processes of this office (launcher and
    // office) while it runs, and its instance folder.
    std::vector<pid_t> OfficeProcesses() const;
    // True when the office has ended or the connection to it is lost.
    bool Gone();
    const std::filesystem::path& InstanceFolder() const;
    bool Headless() const;

    // For tests: in the active document, the text from bookmark `name` to
    // the end of its paragraph; the widths (1/100 mm) of its named shapes; its
    // custom properties (values that are not text read as "?"); its title; the
    // state of its window.
    std::string TextAfterBookmark(const std::string& name);
    std::map<std::string, int> NamedShapeWidths();
    std::map<std::string, std::string> UserProperties();
    std::string Title();
    struct WindowState {
        bool visible = false;
        bool maximized = false;
        std::string title;  // the frame's, as its window shows it
    };
    WindowState ActiveWindowState();

  private:
    // The instance folder and its watch, and the start on this thread when
    // `start` is set.
    LibreOfficeWord(const LibreOfficeOptions& options, StartHere, bool start);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The version in Word's numbering for a LibreOffice product version such as
// "7.4.7.2": "16.0" for every LibreOffice the program supports (7.0 and
// later, which read Word 2007 and later templates); an older one gives its
// own version text, whose number lies below Word 97's 8, so that start-up
// refuses it and names the LibreOffice version found.
std::string WordVersionForLibreOffice(const std::string& productVersion);

// An instance that starts its office only when an operation needs it: Version
// comes from the installation (office::InstalledProductVersion), and
// SetNormalTemplateSaved and Quit need no office that was never started.
// When the version cannot be learnt that way (or the launcher cannot be run),
// the office is started at once, as LibreOfficeWord does, which fails with 429
// when it cannot start.
class LibreOfficeWordOnDemand : public WordApplication {
  public:
    explicit LibreOfficeWordOnDemand(const LibreOfficeOptions& options);

    std::string Version() override;
    void SetVisible(bool visible) override;
    void AddDocument(const std::string& templatePath) override;
    int DocumentCount() override;
    void CloseDocument(int index) override;
    void SetNormalTemplateSaved() override;
    void Quit() override;
    void Run(const std::string& name) override;
    void AddTextProperty(const std::string& name) override;
    void SetProperty(const std::string& name, const std::string& value) override;
    void SetTitle(const std::string& title) override;
    std::vector<BookmarkPlace> Bookmarks() override;
    void SetVariable(const std::string& name, std::int16_t value) override;
    void GoToBookmark(const std::string& name) override;
    void TypeText(const std::string& text) override;
    void HomeKeyLine() override;
    void EndKeyLineExtend() override;
    void SaveAs(const std::string& fileName) override;
    void ExportPdf(const std::string& path) override;
    void PrintOut(const std::string& printer) override;
    void CloseActiveDocument() override;
    void EnableFirstMenu() override;
    void Activate() override;
    void Maximize() override;

    // For tests: whether an office has been started for this instance.
    bool Started() const { return word_ != nullptr; }

  private:
    LibreOfficeWord& Office();

    LibreOfficeOptions options_;
    std::string productVersion_;  // empty when the office was asked instead
    std::unique_ptr<LibreOfficeWord> word_;
    bool quit_ = false;
};

class LibreOfficeWordFactory : public WordFactory {
  public:
    explicit LibreOfficeWordFactory(
        LibreOfficeOptions options = LibreOfficeOptions::FromEnvironment());
    // Quits an office started ahead that was not handed out.
    ~LibreOfficeWordFactory() override;
    LibreOfficeWordFactory(const LibreOfficeWordFactory&) = delete;
    LibreOfficeWordFactory& operator=(const LibreOfficeWordFactory&) = delete;

    // The office started ahead when there is one (waiting for its start,
    // with the options' `whileWaiting` running meanwhile); a new one when
    // there is none, or when it failed to start or has gone since.
    std::unique_ptr<WordApplication> Create() override;
    // Learns the version without starting an office (LibreOfficeWordOnDemand).
    std::unique_ptr<WordApplication> CreateForVersion() override;
    // Starts an office on a thread of its own: a new instance folder with
    // its own copy of the seed profile, nothing loaded.
    void StartAhead() override;
    // Ends a start still under way at once; quits an office that started.
    void DropAhead() override;

  private:
    struct Ahead;
    std::unique_ptr<Ahead> TakeAhead();
    void WaitFor(Ahead& ahead);

    LibreOfficeOptions options_;
    std::unique_ptr<Ahead> ahead_;
};

}  // namespace zorv
