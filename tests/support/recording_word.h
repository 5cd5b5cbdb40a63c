// A word-processor double: keeps every call in order, keeps what was typed
// at each bookmark, and fails the way the office does (a missing bookmark or
// macro, no document, or any number at a chosen call).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "reports/report_contract.h"
#include "reports/word.h"

namespace zorv::testing {

class RecordingWord : public WordApplication {
  public:
    RecordingWord() {
        for (const auto& piece : report::ContractPieces()) {
            bookmarks.insert(piece.bookmark);
        }
        for (const auto macro :
             {report::macros::kOnOpen, report::macros::kDontPrintInTheBackground,
              report::macros::kGoToEndOfDocument, report::macros::kUpdateFields,
              report::macros::kGoToStartOfDocument, report::macros::kChangeDirectoryToSaveIn,
              report::macros::kNoTemplateSave, report::macros::kAllowClose,
              report::macros::kResetSettings, report::macros::kDontPromptForSaving}) {
            macros.emplace(macro);
        }
        for (int ability = 1; ability <= 9; ++ability) {
            macros.insert(report::PercentileVariable(ability));
        }
    }

    // Every call, as "Operation" or "Operation argument".
    std::vector<std::string> calls;
    // The text typed after moving to each bookmark, joined.
    std::map<std::string, std::string> typed;
    std::map<std::string, std::int16_t> variables;
    std::map<std::string, std::string> properties;
    // Each macro run with the value its variable held then (0 when none).
    std::vector<std::pair<std::string, std::int16_t>> macroRuns;
    std::string version = "16.0";
    int documents = 1;
    bool visible = false;
    bool quit = false;

    // What the template holds; anything else fails as the office fails.
    // Every bookmark stands in a table but those in `outsideTables`.
    std::set<std::string> bookmarks;
    std::set<std::string> outsideTables;
    std::set<std::string> macros;

    // Fails call number `failAtCall` (counted from 1) with `failNumber`.
    std::optional<std::size_t> failAtCall;
    long failNumber = word_errors::kDisconnected;
    // Runs after each call is recorded (for example to ask for cancelling).
    std::function<void(const std::string& call)> afterCall;

    std::string Version() override {
        Record("Version");
        return version;
    }
    void SetVisible(bool show) override {
        Record(show ? "SetVisible true" : "SetVisible false");
        visible = show;
    }
    void AddDocument(const std::string& templatePath) override {
        Record("AddDocument " + templatePath);
        ++documents;
    }
    int DocumentCount() override {
        Record("DocumentCount");
        return documents;
    }
    void CloseDocument(int index) override {
        Record("CloseDocument " + std::to_string(index));
        NeedDocument();
        --documents;
    }
    void SetNormalTemplateSaved() override { Record("SetNormalTemplateSaved"); }
    void Quit() override {
        Record("Quit");
        quit = true;
    }
    void Run(const std::string& name) override {
        Record("Run " + name);
        NeedDocument();
        if (macros.count(name) == 0) {
            throw ZorvError(word_errors::kMacroMissing, "Unable to run the specified macro");
        }
        const auto variable = variables.find(name);
        macroRuns.emplace_back(name, variable == variables.end() ? 0 : variable->second);
    }
    void AddTextProperty(const std::string& name) override {
        Record("AddTextProperty " + name);
        NeedDocument();
        properties[name] = "";
    }
    void SetProperty(const std::string& name, const std::string& value) override {
        Record("SetProperty " + name + " " + value);
        NeedDocument();
        properties[name] = value;
    }
    void SetVariable(const std::string& name, std::int16_t value) override {
        Record("SetVariable " + name + " " + std::to_string(value));
        NeedDocument();
        variables[name] = value;
    }
    void GoToBookmark(const std::string& name) override {
        Record("GoToBookmark " + name);
        NeedDocument();
        if (bookmarks.count(name) == 0) {
            throw ZorvError(word_errors::kBookmarkMissing, "This bookmark does not exist.");
        }
        selection_ = name;
    }
    void TypeText(const std::string& text) override {
        Record("TypeText " + text);
        NeedDocument();
        typed[selection_] += text;
    }
    void HomeKeyLine() override { Record("HomeKeyLine"); }
    void EndKeyLineExtend() override { Record("EndKeyLineExtend"); }
    void SaveAs(const std::string& fileName) override { Record("SaveAs " + fileName); }
    void ExportPdf(const std::string& path) override { Record("ExportPdf " + path); }
    void SetTitle(const std::string& title) override { Record("SetTitle " + title); }
    // A question, not an action: not recorded.
    std::vector<BookmarkPlace> Bookmarks() override {
        std::vector<BookmarkPlace> places;
        for (const auto& name : bookmarks) {
            places.push_back({name, outsideTables.count(name) == 0});
        }
        return places;
    }
    void PrintOut(const std::string& printer) override {
        Record(printer.empty() ? "PrintOut" : "PrintOut " + printer);
    }
    void CloseActiveDocument() override {
        Record("CloseActiveDocument");
        NeedDocument();
        --documents;
    }
    void EnableFirstMenu() override { Record("EnableFirstMenu"); }
    void Activate() override { Record("Activate"); }
    void Maximize() override { Record("Maximize"); }

    // The calls that start with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            if (call.rfind(prefix, 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

  private:
    void Record(const std::string& call) {
        calls.push_back(call);
        if (failAtCall && calls.size() == *failAtCall) {
            throw ZorvError(failNumber, "Failure injected by the test");
        }
        if (afterCall) {
            afterCall(call);
        }
    }
    void NeedDocument() const {
        if (documents <= 0) {
            throw ZorvError(word_errors::kNoDocumentOpen,
                            "This command is not available because no document is open.");
        }
    }

    std::string selection_;
};

}  // namespace zorv::testing
