// The scoring run on the command line: `zorv score --output ...` marks the
// chosen examinees and runs the same run as the main window's "Create Score
// Reports", with the status texts and both progress bars written to standard
// error (one line redrawn in place on a terminal, plain lines otherwise) and
// Ctrl-C asking for cancellation as the cancel window does.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/file_scoring.h"
#include "app/cli/shard.h"
#include "examinee/memory_examinee_list.h"
#include "reports/pdf_joiner.h"
#include "reports/scoring_run.h"
#include "reports/word.h"

namespace zorv::cli {

// The values of --output; "none" scores without reports.
std::optional<ReportOutput> ParseReportOutput(const std::string& value);
inline constexpr const char* kOutputValues[] = {"none", "view", "print", "save", "printsave"};

// The IDs of --select: "all" gives an empty list.  Throws std::invalid_argument
// naming an empty ID.
std::vector<std::string> ParseSelection(const std::string& value);

// The first ID of `ids` that no accepted record of `results` has (IDs as
// DisplayID shows them), or nothing.
std::optional<std::string> UnknownId(const std::vector<std::string>& ids,
                                     const FileResults& results);

// `path` made absolute from the current folder, without "." and ".." parts.
std::string AbsolutePath(const std::string& path);
// The folder of the examinee file's absolute path, as the Open command sets
// the report folder.
std::string FolderOfExamineeFile(const std::string& file);

// The width of the terminal on standard error, or 0 when it is not a terminal.
int StandardErrorColumns();

// What drawing the progress needs to know of standard error.
struct ProgressDisplay {
    std::ostream& err;
    int terminalColumns = 0;  // 0: not a terminal, plain lines
    bool quiet = false;       // no progress at all; messages are still written
};

// The run's progress on the command line.  Status texts and both bars go to
// standard error.  Its cancel flag is the one Ctrl-C sets (see
// InterruptAsCancel).
class TextRunProgress : public RunProgress {
  public:
    explicit TextRunProgress(ProgressDisplay display);

    void SetCancelRequested(bool requested) override;
    bool CancelRequested() const override;

    double Value(ProgressBar bar) const override;
    void SetValue(ProgressBar bar, double value) override;
    void SetStatus(const std::string& text) override;
    void YieldToEvents() override;

    void SetCountText(const std::string& text) override;
    void ShowCount(bool visible) override;
    void SetProgressMaximum(ProgressBar bar, double maximum) override;
    void ShowProgressBars(bool visible) override;

    // Takes the progress line off the terminal (before a message); the next
    // change draws it again.
    void ClearLine();

  private:
    std::string ProgressText() const;
    void Draw(bool now);

    ProgressDisplay display_;
    double values_[2] = {0, 0};
    double maximum_[2] = {0, 0};
    std::string status_;
    std::string count_;
    bool countVisible_ = false;
    bool barsVisible_ = false;
    bool lineShown_ = false;
    std::string lastPlainStatus_;
    std::string lastPlainCount_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// While it lives, Ctrl-C (SIGINT) sets the cancel flag instead of ending the
// program; a second Ctrl-C ends it at once.  The flag is the one
// TextRunProgress reads.
class InterruptAsCancel {
  public:
    InterruptAsCancel();
    ~InterruptAsCancel();
    InterruptAsCancel(const InterruptAsCancel&) = delete;
    InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

    static bool Requested();
};

// The memory one job of --jobs is given: an office's peak while it fills
// and saves a report (about 215 MB resident, measured) and the run's share,
// with room to spare.
inline constexpr std::uint64_t kMemoryPerJob = 300ull * 1024 * 1024;

// How many reports are made at once for --jobs `requested` on a machine with
// `cores` (0: unknown) and `availableMemory` bytes free: `requested` itself,
// or for 0 one per core as far as the memory goes (at least one).  A number
// the memory cannot hold is refused: `refusal` says why.
struct JobsChoice {
    std::size_t jobs = 1;
    std::string refusal;
};
JobsChoice JobsFor(long long requested, unsigned cores, std::uint64_t availableMemory);

struct ReportRequest {
    ReportOutput output = ReportOutput::Save;
    std::string reportFolder;
    std::vector<std::string> selection;  // IDs; empty: every accepted record
    Shard shard;                         // of the selection, in file order
    std::string examineeFile;            // as given
    bool pdf = false;                    // a PDF beside each saved report
    std::string printer;                 // by name; empty: the default printer
    // The run's combined PDF (a new file), and its joiner; none when empty.
    std::string combinedPdf;
    PdfJoiner* pdfJoiner = nullptr;
    // Reports made at once (with output Save), each job's offices from a
    // factory of its own made by `makeWordFactory`.
    std::size_t jobs = 1;
    std::function<std::unique_ptr<WordFactory>()> makeWordFactory;
};

struct ReportsMade {
    std::size_t marked = 0;
    std::size_t finished = 0;
    // What the run made, for the closing lines; nothing is counted in it when
    // the run could not start.
    RunSummary summary;
    // A combined PDF was asked for and not written.
    bool combinedPdfMissing = false;
    bool AllFinished() const { return finished == marked; }
};

// Runs the scoring run over the accepted records of `lines` that the request
// selects (its shard of them), and sets `report` on every accepted record of
// `results`.  A shard that takes no examinee starts no office.  The
// template is chosen by the word processor's version, as start-up chooses
// it.  Messages go to `display.err`, and a line naming the combined PDF when
// one was written.
ReportsMade RunReports(const ReportRequest& request, const std::vector<std::string>& lines,
                       FileResults& results, const OccupationTable& occupations,
                       WordFactory& wordFactory, ProgressDisplay display);

}  // namespace zorv::cli
