// What long work (matching, the report fillers, the scoring run) sees of the
// window while it runs: the two progress bars, the "Status" panel, the chance
// to let pending window events run, and the user's cancel request.
#pragma once

#include <string>

namespace zorv {

enum class ProgressBar {
    Overall,   // ProgressBar1: the whole run, 640 units per examinee
    Examinee,  // ProgressBar2: the current examinee, 0 to 640
};

class ScoringProgress {
  public:
    virtual ~ScoringProgress() = default;

    // The bar's value as last set; values may be fractional.
    virtual double Value(ProgressBar bar) const = 0;
    virtual void SetValue(ProgressBar bar, double value) = 0;
    // The text of the "Status" panel (UTF-8).
    virtual void SetStatus(const std::string& text) = 0;
    // Lets pending window events run (repaints, the cancel window's button).
    virtual void YieldToEvents() = 0;
    // True once the user has asked to stop the run.
    virtual bool CancelRequested() const = 0;
};

// The part of `Progress` that nobody watches: the bars keep their values,
// as matching reads them back, and nothing is shown.
template <typename Progress>
class QuietBars : public Progress {
  public:
    double Value(ProgressBar bar) const override { return values_[static_cast<int>(bar)]; }
    void SetValue(ProgressBar bar, double value) override {
        values_[static_cast<int>(bar)] = value;
    }
    void SetStatus(const std::string&) override {}
    void YieldToEvents() override {}

  private:
    double values_[2] = {0, 0};
};

// Progress that nobody watches and that is never cancelled: for work done
// without a window (the command line's scoring, tools, benchmarks).
class NoProgress : public QuietBars<ScoringProgress> {
  public:
    bool CancelRequested() const override { return false; }
};

}  // namespace zorv
