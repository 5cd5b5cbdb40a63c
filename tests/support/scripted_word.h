// A word processor for start-up: answers its version as a test sets it up,
// and logs every call start-up makes; any other call is logged as unexpected.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "reports/word.h"
#include "tests/support/contract_bookmarks.h"

namespace zorv::testing {

// Each call a start-up path makes lands as one line in the shared log, so a test can compare the
// whole sequence. Version, SetNormalTemplateSaved and Quit log their own lines. Bookmarks answers
// without logging. Every other action logs the same "unexpected word call" line, which marks that
// start-up went past those calls.
class ScriptedWord : public WordApplication {
  public:
    // The log is held by reference and must outlive this object. The factory passes its own log,
    // so every instance it makes writes to the one vector the test reads.
    ScriptedWord(std::vector<std::string>& log, std::function<std::string()> version)
        : log_(log), version_(std::move(version)) {}
    std::string Version() override {
        log_.push_back("word version");
        // The function is called anew on each Version call, so one that reads test state can
        // answer differently from one call to the next.
        return version_();
    }
    void SetNormalTemplateSaved() override { log_.push_back("word normal template saved"); }
    void Quit() override { log_.push_back("word quit"); }
    void SetVisible(bool) override { Unexpected(); }
    void AddDocument(const std::string&) override { Unexpected(); }
    // The comma operator logs first and then yields 0 as the count.
    int DocumentCount() override { return Unexpected(), 0; }
    void CloseDocument(int) override { Unexpected(); }
    void Run(const std::string&) override { Unexpected(); }
    void AddTextProperty(const std::string&) override { Unexpected(); }
    void SetProperty(const std::string&, const std::string&) override { Unexpected(); }
    void SetVariable(const std::string&, std::int16_t) override { Unexpected(); }
    void GoToBookmark(const std::string&) override { Unexpected(); }
    void TypeText(const std::string&) override { Unexpected(); }
    void HomeKeyLine() override { Unexpected(); }
    void EndKeyLineExtend() override { Unexpected(); }
    void SaveAs(const std::string&) override { Unexpected(); }
    void ExportPdf(const std::string&) override { Unexpected(); }
    void SetTitle(const std::string&) override { Unexpected(); }
    // A question rather than an action, so it is not logged; it answers with the contract's
    // bookmarks.
    std::vector<BookmarkPlace> Bookmarks() override { return ContractBookmarks(); }
    void PrintOut(const std::string& /*printer*/) override { Unexpected(); }
    void CloseActiveDocument() override { Unexpected(); }
    void EnableFirstMenu() override { Unexpected(); }
    void Activate() override { Unexpected(); }
    void Maximize() override { Unexpected(); }

  private:
    void Unexpected() { log_.push_back("unexpected word call"); }
    std::vector<std::string>& log_;
    std::function<std::string()> version_;
};

class ScriptedWordFactory : public WordFactory {
  public:
    explicit ScriptedWordFactory(std::vector<std::string>& log) : log_(log) {}
    // When set, Create and CreateForVersion still log their event, then throw, so the log shows
    // the attempt that failed.
    std::optional<long> createError;  // Create throws this number
    std::function<std::string()> version = [] { return std::string("16.0"); };

    std::unique_ptr<WordApplication> Create() override { return Made("word create"); }
    // Start-up asks only for the version.
    std::unique_ptr<WordApplication> CreateForVersion() override {
        return Made("word create for version");
    }

  private:
    // The event is logged before the error check. Each instance gets a copy of the current
    // `version` function, so changing `version` afterwards reaches only instances made later.
    std::unique_ptr<WordApplication> Made(const char* event) {
        log_.push_back(event);
        if (createError) {
            // The message is whatever StandardErrorText gives for that number.
            throw ZorvError(*createError, StandardErrorText(*createError));
        }
        return std::make_unique<ScriptedWord>(log_, version);
    }

    std::vector<std::string>& log_;
};

}  // namespace zorv::testing
