#include "reports/parallel_scoring_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/file_routines.h"
#include "base/temporary_folder.h"
#include "examinee/examinee_list.h"
#include "examinee/memory_examinee_list.h"
#include "examinee/scan_sheet.h"
#include "reports/scoring_run_texts.h"

namespace zorv {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// How often the calling thread looks at the examinees at work (and lets the
// face's events run) while none of them has news.
constexpr auto kLookInterval = std::chrono::milliseconds(100);

// What an examinee's turn showed, in order, to be shown again on the run's
// own roles when its turn to be shown comes.
struct Shown {
    bool isMessage = false;
    std::string status;
    Message message;
};

// The run's state shared between its jobs and the calling thread.
struct Shared {
    std::mutex mutex;
    std::condition_variable news;
    std::atomic<bool> cancel{false};
    // The first examinee (by list position) whose failure ended the run;
    // every examinee after it stops.
    std::atomic<std::size_t> stopAfter{kNone};

    bool Stopped(std::size_t index) const { return cancel || index > stopAfter.load(); }
};

// One marked examinee: what its turn showed and how it ended.  Guarded by
// Shared::mutex.
struct Slot {
    std::int32_t row = -1;
    std::string rowText;
    std::vector<Shown> shown;
    std::size_t shownUpTo = 0;  // how much of `shown` the run's roles have shown
    double overall = 0;         // its share of the overall bar
    double examinee = 0;        // its examinee bar
    bool started = false;
    bool done = false;
    std::optional<ExamineeReport> report;
    std::optional<PdfPart> combinedPart;
    bool stoppedByFailure = false;
    bool cancelledItself = false;
};

// The progress of one examinee's own scoring run: it keeps what is shown
// for the run's roles, and reads the run's cancel.
class SlotProgress : public RunProgress {
  public:
    SlotProgress(Shared& shared, Slot& slot, std::size_t index)
        : shared_(shared), slot_(slot), index_(index) {}

    void SetCancelRequested(bool requested) override { ownCancel_ = requested; }
    bool CancelRequested() const override { return ownCancel_ || shared_.Stopped(index_); }
    bool CancelledItself() const { return ownCancel_; }

    double Value(ProgressBar bar) const override { return values_[static_cast<int>(bar)]; }
    void SetValue(ProgressBar bar, double value) override {
        values_[static_cast<int>(bar)] = value;
        const std::lock_guard lock(shared_.mutex);
        (bar == ProgressBar::Overall ? slot_.overall : slot_.examinee) = value;
    }
    // Only what the examinee's turn shows: not its run's start or end.
    void SetStatus(const std::string& text) override {
        if (!barsShown_) {
            return;
        }
        {
            const std::lock_guard lock(shared_.mutex);
            slot_.shown.push_back(Shown{false, text, {}});
        }
        shared_.news.notify_all();
    }
    void YieldToEvents() override {}
    void ShowProgressBars(bool visible) override { barsShown_ = visible; }

  private:
    Shared& shared_;
    Slot& slot_;
    const std::size_t index_;
    double values_[2] = {0, 0};
    bool barsShown_ = false;
    bool ownCancel_ = false;
};

// The messages of one examinee's turn: kept to be shown in list order, and
// answered at once with their default answer.
class SlotMessages : public MessageBoxes {
  public:
    SlotMessages(Shared& shared, Slot& slot) : shared_(shared), slot_(slot) {}
    MessageAnswer Show(const Message& message) override {
        {
            const std::lock_guard lock(shared_.mutex);
            slot_.shown.push_back(Shown{true, {}, message});
        }
        shared_.news.notify_all();
        return message.buttons == MessageButtons::YesNo ? message.defaultAnswer : MessageAnswer::Ok;
    }

  private:
    Shared& shared_;
    Slot& slot_;
};

// Report names one at a time, in list order: an examinee chooses once every
// examinee before it has chosen or ended.
class NamingTurns {
  public:
    NamingTurns(Shared& shared, std::size_t count) : shared_(shared), passed_(count, false) {}

    void Choose(std::size_t index, const std::function<void()>& choose) {
        std::unique_lock lock(mutex_);
        while (next_ < index) {
            if (shared_.Stopped(index)) {
                return;
            }
            turn_.wait_for(lock, kLookInterval);
        }
        // Under the lock: a name chosen again (an examinee redone) is not
        // raced by the examinees after it.
        choose();
        Pass(index);
    }
    void Ended(std::size_t index) {
        const std::lock_guard lock(mutex_);
        Pass(index);
    }

  private:
    void Pass(std::size_t index) {
        passed_[index] = true;
        while (next_ < passed_.size() && passed_[next_]) {
            ++next_;
        }
        turn_.notify_all();
    }

    Shared& shared_;
    std::mutex mutex_;
    std::condition_variable turn_;
    std::vector<bool> passed_;
    std::size_t next_ = 0;
};

// The joiner of one examinee's run: its one report's PDF is kept, by
// copying it into the file that run claimed, to be joined with the others'
// when the whole run ends.
class PartKeeper : public PdfJoiner {
  public:
    void Join(const std::vector<PdfPart>& parts, const std::string& target) override {
        if (parts.size() != 1) {
            throw ZorvError(kPdfJoinFailed, "one report's PDF was expected, " +
                                                std::to_string(parts.size()) + " were given");
        }
        std::error_code error;
        std::filesystem::copy_file(parts.front().file, target,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            throw ZorvError(kPdfJoinFailed, parts.front().file + ": " + error.message());
        }
        kept = PdfPart{target, parts.front().title};
    }
    std::optional<PdfPart> kept;
};

// The outcome of an examinee whose turn never came.
ExamineeReport Unreached(const Slot& slot) {
    ExamineeReport report;
    report.row = slot.row;
    report.uniqueId = RowUniqueID(slot.rowText);
    return report;
}

class ParallelRun {
  public:
    ParallelRun(const ScoringRunRoles& roles, MessageBoxes& messages,
                const WordFactoryMaker& makeFactory, const ScoringRunSetup& setup, std::size_t jobs)
        : roles_(roles),
          windows_(roles.windows != nullptr ? *roles.windows : noWindows_),
          messages_(messages),
          makeFactory_(makeFactory),
          setup_(setup),
          jobs_(jobs) {}

    ScoringRunResult Go();

  private:
    void Start();
    void AllUnreached() {
        for (const auto& slot : slots_) {
            result_.examinees.push_back(Unreached(slot));
        }
    }
    void Job(WordFactory& factory, NamingTurns& naming);
    void RunExaminee(std::size_t index, WordFactory& factory, NamingTurns& naming);
    void ShowUntilDone();
    bool ShowNews();
    void StartShowing();
    std::string CountText();
    void WriteCombinedPdf();
    void End();

    RunWindows noWindows_;
    const ScoringRunRoles& roles_;
    RunWindows& windows_;
    MessageBoxes& messages_;
    const WordFactoryMaker& makeFactory_;
    const ScoringRunSetup& setup_;
    const std::size_t jobs_;

    Shared shared_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> nextToStart_{0};
    std::size_t showing_ = 0;  // the first examinee not yet shown whole
    bool countShown_ = false;  // the count names `showing_`
    std::chrono::steady_clock::time_point started_{};
    ScoringRunResult result_;

    bool combining_ = false;
    FileReservation combinedFile_;
    std::unique_ptr<TemporaryFolder> parts_;
};

ScoringRunResult ParallelRun::Go() {
    auto& progress = roles_.progress;
    progress.SetCancelRequested(false);
    windows_.EnableMainWindow(false);
    Start();

    // The combined PDF's file is claimed before any report is made.
    const auto& request = setup_.combinedPdf;
    if (request && request->joiner != nullptr) {
        int error = 0;
        const std::string path = ClaimCombinedPdfFile(*request, combinedFile_, error);
        result_.combinedPdf = CombinedPdfOutcome{path, 0, false};
        if (error != 0) {
            messages_.Show(run_texts::CombinedPdfNotPossibleMessage(path, error));
        } else {
            try {
                parts_ = std::make_unique<TemporaryFolder>("zorv-reports-");
                combining_ = true;
            } catch (const ZorvError& e) {
                combinedFile_.Release();
                messages_.Show(run_texts::CombinedPdfNotPossibleMessage(path, e.description()));
            }
        }
        if (!combining_) {
            AllUnreached();
            result_.stoppedByFailure = true;
            End();
            return std::move(result_);
        }
    }

    // Every job's factory is made before any job starts, so that one that
    // cannot be made stops nothing half-way.
    const std::size_t jobCount = std::min(jobs_, slots_.size());
    std::vector<std::unique_ptr<WordFactory>> factories;
    try {
        for (std::size_t job = 0; job < jobCount; ++job) {
            factories.push_back(makeFactory_());
        }
    } catch (const ZorvError& error) {
        messages_.Show(run_texts::UnexpectedErrorMessage(error.number(), error.description()));
    } catch (const std::exception& error) {
        messages_.Show(
            run_texts::UnexpectedErrorMessage(errors::kCannotCreateObject, error.what()));
    }
    if (factories.size() < jobCount) {
        AllUnreached();
        result_.stoppedByFailure = true;
        combinedFile_.Release();
        parts_.reset();
        End();
        return std::move(result_);
    }
    NamingTurns naming(shared_, slots_.size());
    started_ = setup_.clock ? setup_.clock() : std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> threads;
        for (auto& factory : factories) {
            threads.emplace_back([this, &factory, &naming] { Job(*factory, naming); });
        }
        ShowUntilDone();
    }
    // A run of one at a time passes over the rows after the last marked one.
    if (!shared_.cancel && shared_.stopAfter.load() == kNone &&
        slots_.back().row + 1 < roles_.list.RowCount()) {
        roles_.progress.SetStatus(std::string(run_texts::kOpeningWordForRow));
    }
    WriteCombinedPdf();
    End();
    return std::move(result_);
}

// The marked rows, each a slot; no row highlighted.
void ParallelRun::Start() {
    auto& list = roles_.list;
    const std::int32_t rowCount = list.RowCount();
    for (std::int32_t row = 0; row < rowCount; ++row) {
        const auto& text = list.RowText(row);
        if (IsMarked(text)) {
            Slot slot;
            slot.row = row;
            slot.rowText = text;
            slots_.push_back(std::move(slot));
        }
        list.SetHighlight(row, false);
    }
    list.Redraw();
    auto& progress = roles_.progress;
    progress.SetStatus(std::string(run_texts::kOpeningWord));
    progress.SetProgressMaximum(ProgressBar::Overall,
                                kExamineeProgress * static_cast<double>(slots_.size()));
    progress.SetProgressMaximum(ProgressBar::Examinee, kExamineeProgress);
    progress.ShowProgressBars(true);
    progress.SetValue(ProgressBar::Overall, 0);
}

// One job: the next examinee not yet taken, until none is left or the run
// stops.
void ParallelRun::Job(WordFactory& factory, NamingTurns& naming) {
    for (;;) {
        const std::size_t index = nextToStart_.fetch_add(1);
        if (index >= slots_.size()) {
            return;
        }
        if (shared_.Stopped(index)) {
            naming.Ended(index);
            {
                const std::lock_guard lock(shared_.mutex);
                slots_[index].done = true;
            }
            shared_.news.notify_all();
            continue;
        }
        RunExaminee(index, factory, naming);
    }
}

// One examinee's own scoring run, on a list of its row alone.
void ParallelRun::RunExaminee(std::size_t index, WordFactory& factory, NamingTurns& naming) {
    Slot& slot = slots_[index];
    {
        const std::lock_guard lock(shared_.mutex);
        slot.started = true;
    }
    SlotProgress progress(shared_, slot, index);
    SlotMessages messages(shared_, slot);
    MemoryExamineeList list({slot.rowText});
    ScoringRunSetup setup = setup_;
    PartKeeper keeper;
    if (combining_) {
        setup.combinedPdf = CombinedPdfRequest{
            &keeper, (parts_->path() / (std::to_string(index) + ".pdf")).string(), false, true};
    }
    setup.chooseNameInTurn = [&naming, index](const std::function<void()>& choose) {
        naming.Choose(index, choose);
    };
    ScoringRunResult result;
    try {
        result = ScoringRun({progress, list, roles_.choice}, messages, factory, setup);
    } catch (const std::bad_alloc&) {
        messages.Show(run_texts::UnexpectedErrorMessage(errors::kOutOfMemory,
                                                        StandardErrorText(errors::kOutOfMemory)));
    } catch (const std::exception& error) {
        messages.Show(run_texts::UnexpectedErrorMessage(errors::kInternalError, error.what()));
    }
    naming.Ended(index);
    if (result.stoppedByFailure) {
        std::size_t stop = shared_.stopAfter.load();
        while (index < stop && !shared_.stopAfter.compare_exchange_weak(stop, index)) {
        }
    }
    {
        const std::lock_guard lock(shared_.mutex);
        if (!result.examinees.empty()) {
            slot.report = std::move(result.examinees.front());
            slot.report->row = slot.row;
        }
        if (result.combinedPdf && result.combinedPdf->written && keeper.kept) {
            slot.combinedPart = keeper.kept;
        }
        slot.stoppedByFailure = result.stoppedByFailure;
        slot.cancelledItself = progress.CancelledItself();
        slot.overall = kExamineeProgress;
        slot.done = true;
    }
    shared_.news.notify_all();
}

// Shows each examinee's turn in list order until every slot is done and
// shown, passing the face's cancel on to the jobs.
void ParallelRun::ShowUntilDone() {
    for (;;) {
        auto& progress = roles_.progress;
        progress.YieldToEvents();
        if (progress.CancelRequested()) {
            shared_.cancel = true;
        }
        if (!ShowNews()) {
            return;
        }
        std::unique_lock lock(shared_.mutex);
        shared_.news.wait_for(lock, kLookInterval);
    }
}

// Shows what is new on the run's roles; false once every slot is shown.
bool ParallelRun::ShowNews() {
    auto& progress = roles_.progress;
    for (;;) {
        if (showing_ >= slots_.size()) {
            return false;
        }
        std::vector<Shown> news;
        double overall = 0;
        double examinee = 0;
        bool done = false;
        {
            const std::lock_guard lock(shared_.mutex);
            Slot& slot = slots_[showing_];
            news.assign(slot.shown.begin() + static_cast<std::ptrdiff_t>(slot.shownUpTo),
                        slot.shown.end());
            slot.shownUpTo = slot.shown.size();
            for (const auto& each : slots_) {
                overall += each.overall;
            }
            examinee = slot.examinee;
            done = slot.done;
        }
        for (const auto& shown : news) {
            if (shown.isMessage) {
                // An examinee stopped by an earlier one's failure does not
                // repeat the message that ended the run, nor what the stop
                // itself brought about.
                if (showing_ <= shared_.stopAfter.load()) {
                    messages_.Show(shown.message);
                }
                continue;
            }
            progress.SetStatus(shown.status);
            if (!countShown_) {
                StartShowing();
            }
        }
        progress.SetValue(ProgressBar::Examinee, examinee);
        progress.SetValue(ProgressBar::Overall, overall);
        if (!done) {
            return true;
        }
        Slot& slot = slots_[showing_];
        if (slot.started && !countShown_) {
            StartShowing();
        }
        if (slot.report) {
            result_.examinees.push_back(*slot.report);
        } else {
            result_.examinees.push_back(Unreached(slot));
            result_.examinees.back().reached = slot.started;
        }
        const auto& report = result_.examinees.back();
        if (report.putOut) {
            const std::string text = roles_.list.RowText(slot.row);
            if (IsMarked(text)) {
                roles_.list.SetRowText(slot.row, text.substr(1));
            }
        }
        if (slot.cancelledItself) {
            progress.SetCancelRequested(true);
            shared_.cancel = true;
        }
        result_.stoppedByFailure = result_.stoppedByFailure || slot.stoppedByFailure;
        slot.shown.clear();
        slot.shown.shrink_to_fit();
        ++showing_;
        countShown_ = false;
        progress.SetValue(ProgressBar::Examinee, 0);
    }
}

// The count names the examinee now shown, as a run of one at a time counts
// it when that examinee's turn begins.
void ParallelRun::StartShowing() {
    auto& progress = roles_.progress;
    progress.ShowCount(true);
    progress.SetCountText(CountText());
    countShown_ = true;
}

// "k of N", and once two examinees are done, the time the rest will take at
// the pace of those done so far (however many were at work at once).
std::string ParallelRun::CountText() {
    const auto k = static_cast<std::int32_t>(showing_ + 1);
    const auto n = static_cast<std::int32_t>(slots_.size());
    std::size_t done = 0;
    {
        const std::lock_guard lock(shared_.mutex);
        for (const auto& slot : slots_) {
            done += slot.done ? 1 : 0;
        }
    }
    if (done < 2) {
        return run_texts::CountText(k, n);
    }
    const auto now = setup_.clock ? setup_.clock() : std::chrono::steady_clock::now();
    const auto perExaminee = (now - started_) / static_cast<long>(done);
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(
        perExaminee * static_cast<long>(slots_.size() - done));
    return run_texts::CountText(k, n, left);
}

// The reports put out, in list order, in one PDF; as a run of one at a time
// writes it.
void ParallelRun::WriteCombinedPdf() {
    if (!combining_) {
        return;
    }
    combining_ = false;
    std::vector<PdfPart> parts;
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        if (slots_[index].combinedPart && result_.examinees[index].putOut) {
            parts.push_back(*slots_[index].combinedPart);
        }
    }
    WriteCombinedPdfFile(*setup_.combinedPdf, parts, slots_.size(), combinedFile_,
                         *result_.combinedPdf, roles_.progress, messages_);
    parts_.reset();
}

// The end of the run, as ScoringRun ends one.
void ParallelRun::End() {
    auto& progress = roles_.progress;
    auto& list = roles_.list;
    progress.ShowProgressBars(false);
    windows_.SetListPointerToDefault();
    progress.ShowCount(false);
    progress.SetStatus(setup_.examineeFilePath);
    progress.SetStatusToolTip("");
    progress.SetValue(ProgressBar::Overall, 0);
    progress.SetValue(ProgressBar::Examinee, 0);
    progress.YieldToEvents();
    windows_.UnloadCancelWindow();
    bool anyMarked = false;
    const std::int32_t rowCount = list.RowCount();
    for (std::int32_t row = 0; row < rowCount; ++row) {
        anyMarked = anyMarked || IsMarked(list.RowText(row));
        list.SetHighlight(row, false);
    }
    list.Redraw();
    windows_.EnableScoreButton(anyMarked);
    windows_.EnableMainWindow(true);
    windows_.ShowMainWindow(true);
}

std::size_t MarkedRows(const ExamineeList& list) {
    std::size_t marked = 0;
    for (std::int32_t row = 0; row < list.RowCount(); ++row) {
        marked += IsMarked(list.RowText(row)) ? 1 : 0;
    }
    return marked;
}

}  // namespace

ScoringRunResult ParallelScoringRun(const ScoringRunRoles& roles, MessageBoxes& messages,
                                    const WordFactoryMaker& makeFactory,
                                    const ScoringRunSetup& setup, std::size_t jobs) {
    if (jobs < 2 || roles.choice.Output() != ReportOutput::Save || MarkedRows(roles.list) < 2) {
        const auto factory = makeFactory();
        return ScoringRun(roles, messages, *factory, setup);
    }
    return ParallelRun(roles, messages, makeFactory, setup, jobs).Go();
}

}  // namespace zorv
