// Doubles for the scoring run: a window that plays every role of the run,
// keeps the state of every control the run drives and logs each call in order, and a word-processor
// factory whose recording instances log their calls into the same log.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "examinee/memory_examinee_list.h"
#include "reports/scoring_run_window.h"
#include "tests/support/recording_word.h"

namespace zorv::testing {

// One object answers as the run's progress, its report choices and its windows; each setter keeps
// the new state in a public field and appends a line to the caller's log, so the test reads both
// the end state and the order of calls. Getters log nothing.
class RecordingRunWindow : public RunProgress, public ReportChoice, public RunWindows {
  public:
    // Only a reference to the log is kept; the vector must outlive this window.
    explicit RecordingRunWindow(std::vector<std::string>& log) : log_(log) {}

    MemoryExamineeList list;
    ReportOutput output = ReportOutput::Save;
    std::string reportFolder;
    bool alsoSavePdf = false;
    std::string printer;

    double overall = 0;
    double examinee = 0;
    double overallMaximum = 0;
    double examineeMaximum = 0;
    bool cancel = false;
    std::string status;
    // Stays "unchanged" until SetStatusToolTip is called, so a test can tell that no call came.
    std::string statusToolTip = "unchanged";
    std::string countText;
    bool countVisible = false;
    bool barsVisible = false;
    std::string cancelWindow = "not loaded";  // "shown", "hidden", "unloaded"
    // Empty until the first EnableScoreButton call, telling "never touched" apart from enabled or
    // disabled.
    std::optional<bool> scoreButton;
    bool mainEnabled = true;
    bool mainVisible = true;
    std::vector<std::string> statuses;

    // Hooks a test uses to act during the run (ask to cancel, close a report).
    std::function<void(const std::string& status)> onStatus;
    std::function<void()> onYield;
    std::function<void()> onPause;

    // The returned roles refer to this window and its list, so they must not outlive it.
    ScoringRunRoles Roles() { return {*this, list, *this, this}; }

    void SetListPointerToDefault() override { Log("list pointer default"); }
    void SetCancelRequested(bool requested) override {
        cancel = requested;
        Log(requested ? "cancel requested" : "cancel cleared");
    }
    bool CancelRequested() const override { return cancel; }

    // Overall reads the overall bar; any other bar reads the examinee bar.
    double Value(ProgressBar bar) const override {
        return bar == ProgressBar::Overall ? overall : examinee;
    }
    void SetValue(ProgressBar bar, double value) override {
        (bar == ProgressBar::Overall ? overall : examinee) = value;
        Log((bar == ProgressBar::Overall ? "overall " : "examinee ") + Number(value));
    }
    // The hook runs after the status is stored and logged, so anything a test logs from it follows
    // the status line.
    void SetStatus(const std::string& text) override {
        status = text;
        statuses.push_back(text);
        Log("status " + text);
        if (onStatus) {
            onStatus(text);
        }
    }
    void YieldToEvents() override {
        Log("yield");
        if (onYield) {
            onYield();
        }
    }
    void SetStatusToolTip(const std::string& text) override {
        statusToolTip = text;
        Log("status tooltip " + text);
    }
    void SetCountText(const std::string& text) override {
        countText = text;
        Log("count " + text);
    }
    void ShowCount(bool visible) override {
        countVisible = visible;
        Log(visible ? "count shown" : "count hidden");
    }
    void SetProgressMaximum(ProgressBar bar, double maximum) override {
        (bar == ProgressBar::Overall ? overallMaximum : examineeMaximum) = maximum;
        Log((bar == ProgressBar::Overall ? "maximum overall " : "maximum examinee ") +
            Number(maximum));
    }
    void ShowProgressBars(bool visible) override {
        barsVisible = visible;
        Log(visible ? "bars shown" : "bars hidden");
    }
    ReportOutput Output() const override { return output; }
    std::string ReportFolder() const override { return reportFolder; }
    bool AlsoSavePdf() const override { return alsoSavePdf; }
    std::string Printer() const override { return printer; }
    void ShowCancelWindow() override { SetCancelWindow("shown"); }
    void HideCancelWindow() override { SetCancelWindow("hidden"); }
    void UnloadCancelWindow() override { SetCancelWindow("unloaded"); }
    void EnableScoreButton(bool enabled) override {
        scoreButton = enabled;
        Log(enabled ? "score button enabled" : "score button disabled");
    }
    void EnableMainWindow(bool enabled) override {
        mainEnabled = enabled;
        Log(enabled ? "main window enabled" : "main window disabled");
    }
    void ShowMainWindow(bool visible) override {
        mainVisible = visible;
        Log(visible ? "main window shown" : "main window hidden");
    }
    // Nothing waits: the duration is logged in milliseconds and the hook runs at once.
    void Pause(std::chrono::milliseconds duration) override {
        Log("pause " + std::to_string(duration.count()));
        if (onPause) {
            onPause();
        }
    }

    // Whole values print without decimals and others with to_string's six: 130.0 gives "130", 65.5
    // gives "65.500000".
    static std::string Number(double value) {
        const auto whole = static_cast<long long>(value);
        return static_cast<double>(whole) == value ? std::to_string(whole) : std::to_string(value);
    }

  private:
    void SetCancelWindow(const char* state) {
        cancelWindow = state;
        Log(std::string("cancel window ") + state);
    }
    void Log(std::string event) { log_.push_back(std::move(event)); }

    std::vector<std::string>& log_;
};

// Instances numbered from 1 in the order they are made; each logs its calls
// as "word<N> <call>" and its end as "word<N> dropped".
class RecordingWordFactory : public WordFactory {
  public:
    explicit RecordingWordFactory(std::vector<std::string>& log) : log_(log) {}

    // Runs after each call is logged; throwing a ZorvError fails the call.
    std::function<void(int instance, RecordingWord& word, const std::string& call)> onCall;
    // Create fails with this number.
    std::optional<long> createError;
    int created = 0;
    int alive = 0;

    // The instance begun by StartAhead and not yet handed out or dropped;
    // StartAhead while one is pending counts in `startedTwice`.
    bool ahead = false;
    int startedAhead = 0;
    int handedOutAhead = 0;
    int startedTwice = 0;

    // Each call logs and counts; a call while an earlier one is still pending also counts in
    // startedTwice.
    void StartAhead() override {
        log_.push_back("start ahead");
        startedTwice += ahead ? 1 : 0;
        ahead = true;
        ++startedAhead;
    }
    // Logs only when an instance is pending, so a drop with nothing ahead leaves no trace.
    void DropAhead() override {
        if (ahead) {
            log_.push_back("drop ahead");
            ahead = false;
        }
    }

    // The pending instance counts as handed out before createError is checked, so a failed Create
    // still uses it up; the throw comes before numbering, so a failure takes no number.
    std::unique_ptr<WordApplication> Create() override {
        log_.push_back("create word");
        if (ahead) {
            ahead = false;
            ++handedOutAhead;
        }
        if (createError) {
            throw ZorvError(*createError, StandardErrorText(*createError));
        }
        auto word = std::make_unique<LoggedWord>(*this, ++created);
        return word;
    }

  private:
    // Holds a reference to its factory, which must outlive every instance it made.
    class LoggedWord : public RecordingWord {
      public:
        LoggedWord(RecordingWordFactory& factory, int number) : factory_(factory), number_(number) {
            // Set here so each new instance starts with no document, whatever RecordingWord starts
            // with.
            documents = 0;  // a new instance has no document open
            ++factory_.alive;
            // The call is logged before onCall runs, so a call that onCall fails by throwing still
            // shows in the log.
            afterCall = [this](const std::string& call) {
                factory_.log_.push_back(Prefix() + call);
                if (factory_.onCall) {
                    factory_.onCall(number_, *this, call);
                }
            };
        }
        // Decrements alive and logs "dropped", so a test sees when the run let an instance go.
        ~LoggedWord() override {
            --factory_.alive;
            factory_.log_.push_back(Prefix() + "dropped");
        }

      private:
        std::string Prefix() const { return "word" + std::to_string(number_) + " "; }
        RecordingWordFactory& factory_;
        int number_;
    };

    std::vector<std::string>& log_;
};

}  // namespace zorv::testing
