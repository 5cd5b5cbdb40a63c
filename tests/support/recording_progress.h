// A progress double: keeps the bars' values, every change and status text in
// order, and answers the cancel question from a flag the test (or a hook on
// yielding) sets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/progress.h"

namespace zorv::testing {

class RecordingProgress : public ScoringProgress {
  public:
    double examinee = 0;
    double overall = 0;
    bool cancel = false;
    // "Examinee 65.5", "Overall 130", "Status ...", "Yield", in order.
    std::vector<std::string> events;
    std::vector<std::string> statuses;
    std::function<void()> onYield;

    double Value(ProgressBar bar) const override {
        return bar == ProgressBar::Examinee ? examinee : overall;
    }
    void SetValue(ProgressBar bar, double value) override {
        (bar == ProgressBar::Examinee ? examinee : overall) = value;
        events.push_back((bar == ProgressBar::Examinee ? "Examinee " : "Overall ") +
                         std::to_string(value));
    }
    void SetStatus(const std::string& text) override {
        statuses.push_back(text);
        events.push_back("Status " + text);
    }
    void YieldToEvents() override {
        events.push_back("Yield");
        if (onYield) {
            onYield();
        }
    }
    bool CancelRequested() const override { return cancel; }
};

}  // namespace zorv::testing
