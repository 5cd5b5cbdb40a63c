// The word processor that holds and puts out every report, driven only
// through these operations.  The program runs LibreOffice Writer in Word's
// place; tests use a recording double.
//
// Every failure is thrown as a ZorvError carrying one of the numbers below (or
// a number of the implementation's own with a description a person can act
// on).  Texts are UTF-8.  Document operations act on the active document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv {

namespace word_errors {
inline constexpr long kDisconnected = -2147417848;       // 0x80010108: the instance has gone away
inline constexpr long kServerUnavailable = -2147023174;  // 0x800706BA: the instance has gone away
inline constexpr long kObjectNotSet = 91;                // no instance object
inline constexpr long kRemoteServerUnavailable = 462;
inline constexpr long kCannotCreateObject = 429;    // no instance can be created
inline constexpr long kTemplateNotOpened = 5151;    // AddDocument cannot open the template
inline constexpr long kFileNameNotPossible = 5487;  // SaveAs cannot write that name there
// Raised by document operations the way Word raises them.
inline constexpr long kNoDocumentOpen = 4248;       // no active document
inline constexpr long kBookmarkMissing = 5101;      // GoToBookmark: no such bookmark
inline constexpr long kMacroMissing = -2147352573;  // 0x80020003: Run: no such macro
}  // namespace word_errors

// The standard text of a number above, or null for any other number; the
// program adds it to the error texts (AddErrorTexts) at its start.
const char* WordErrorText(long number);

// True for the numbers that say the instance has gone away.
inline bool IsWordGone(long number) {
    return number == word_errors::kDisconnected || number == word_errors::kServerUnavailable ||
           number == word_errors::kObjectNotSet;
}

// A bookmark of a document, and whether it stands in a table.
struct BookmarkPlace {
    std::string name;
    bool inTable = false;
    bool operator==(const BookmarkPlace&) const = default;
};

// One running instance of the word processor, started for this program alone:
// closing its documents and quitting it touch no other instance the user runs.
class WordApplication {
  public:
    virtual ~WordApplication() = default;

    // Text whose leading number is the major version in Word's numbering.
    virtual std::string Version() = 0;
    virtual void SetVisible(bool visible) = 0;

    // A new document from the template at `templatePath` (not as a new
    // template); it becomes the active document.
    virtual void AddDocument(const std::string& templatePath) = 0;
    // The number of open documents.
    virtual int DocumentCount() = 0;
    // Closes open document `index` (from 1) without saving and without asking.
    virtual void CloseDocument(int index) = 0;
    // Quitting will not ask to save the global template.
    virtual void SetNormalTemplateSaved() = 0;
    // Ends the instance without saving.
    virtual void Quit() = 0;

    // Runs the template's macro `name` on the active document; its result is
    // not read.
    virtual void Run(const std::string& name) = 0;
    // Adds the custom document property `name`: text, not linked, empty.
    virtual void AddTextProperty(const std::string& name) = 0;
    virtual void SetProperty(const std::string& name, const std::string& value) = 0;
    // Sets the document's title (its built-in Title property), which is also
    // its window's title when it is shown.
    virtual void SetTitle(const std::string& title) = 0;
    // The active document's bookmarks, in no particular order.
    virtual std::vector<BookmarkPlace> Bookmarks() = 0;
    // Sets the document variable `name`.
    virtual void SetVariable(const std::string& name, std::int16_t value) = 0;

    // Moves the selection to the bookmark `name`.
    virtual void GoToBookmark(const std::string& name) = 0;
    // Types `text` at the selection.
    virtual void TypeText(const std::string& text) = 0;
    // Moves the selection to the start of its line.
    virtual void HomeKeyLine() = 0;
    // Extends the selection to the end of its line.
    virtual void EndKeyLineExtend() = 0;

    // Saves the active document in Word's document format (.doc) under
    // `fileName`: a bare name lands in the current folder.  No passwords, not
    // added to recent files, no read-only advice, no embedded fonts, native
    // picture format, forms data or mail-letter format.
    virtual void SaveAs(const std::string& fileName) = 0;
    // Exports the active document as a PDF file at `path` (a bare name lands
    // where SaveAs puts it), replacing an empty file the caller made there.
    virtual void ExportPdf(const std::string& path) = 0;
    // Prints the active document on the printer named `printer` (empty: the
    // default printer) in the foreground: returns when printing has been
    // handed over.
    virtual void PrintOut(const std::string& printer) = 0;
    // Closes the active document without saving and without asking.
    virtual void CloseActiveDocument() = 0;

    // Makes the first menu of the active menu bar usable.
    virtual void EnableFirstMenu() = 0;
    // Brings the instance's window to the front.
    virtual void Activate() = 0;
    // Maximises the instance's window.
    virtual void Maximize() = 0;
};

// Creates instances ("Word.Application").  Throws ZorvError 429 when no
// instance can be created.
class WordFactory {
  public:
    virtual ~WordFactory() = default;
    virtual std::unique_ptr<WordApplication> Create() = 0;
    // An instance for learning the version (start-up's look at the word
    // processor: Version, SetNormalTemplateSaved, Quit).  It may answer those
    // three without running the word processor; any other operation works as
    // on an instance from Create.  Fails as Create does when the word
    // processor is missing.
    virtual std::unique_ptr<WordApplication> CreateForVersion() { return Create(); }

    // Begins making, in the background, the instance the next Create hands
    // out: a fresh one that holds no document.  Nothing when one is already
    // on its way, or when this factory makes instances only on demand.
    // Never throws; a start that fails leaves Create to start as usual.
    virtual void StartAhead() {}
    // Quits and discards the instance begun by StartAhead that Create has not
    // handed out, if any.  Never throws.
    virtual void DropAhead() {}
};

}  // namespace zorv
