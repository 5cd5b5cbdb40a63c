/*
 * Runs the command line's scoring run. RunReports rebuilds the examinee list an Open would fill,
 * marks this shard's chosen examinees and picks the report template from the word processor's
 * version. It then hands a TextRunProgress, RunMessages and a fixed report choice to ScoringRun or
 * ParallelScoringRun, and copies each examinee's outcome back into the file results.
 * TextRunProgress writes status and bars to standard error, redrawn in place on a terminal or as
 * plain lines otherwise. One atomic flag is shared by the SIGINT handler that InterruptAsCancel
 * installs and by the progress's cancel methods, so Ctrl-C and a requested cancel are the same
 * thing.
 */
#include "app/cli/report_run.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "app/cli/text_message_boxes.h"
#include "base/error.h"
#include "base/file_routines.h"
#include "base/general_utility.h"
#include "examinee/examinee_text.h"
#include "examinee/loading.h"
#include "reports/parallel_scoring_run.h"
#include "reports/report_template.h"
#include "reports/scoring_run_texts.h"

namespace zorv::cli {

namespace {

// Set by the SIGINT handler, read and cleared by the run's progress, and read
// by the office's watch while a call waits (lock-free, so safe in a handler).
std::atomic<int> interrupted{0};
// The handler writes this flag, so it must be lock-free; the build stops here otherwise.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

// How often the progress line is drawn again at most while nothing but the
// bars moved.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kOverallBarWidth = 20;

// Floors the share and clamps it to 0..100. A zero or negative maximum gives 0, so a bar read
// before SetProgressMaximum shows 0%. For example, 7 of 20 gives floor(35.0) = 35.
int Percent(double value, double maximum) {
    if (maximum <= 0) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::floor(value / maximum * 100)), 0, 100);
}

// `text` cut to at most `width` characters (UTF-8 sequences kept whole).
std::string FitWidth(const std::string& text, int width) {
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so only lead bytes are counted,
        // and the cut falls before the lead byte of character width+1. For example, width 3 on
        // "héllo" gives "hél", with é's two bytes kept together.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == width) {
                return text.substr(0, i);
            }
            ++characters;
        }
    }
    return text;
}

// The message boxes of the command line, taking the progress line off the
// terminal before a message is written.
class RunMessages : public MessageBoxes {
  public:
    RunMessages(std::ostream& err, TextRunProgress& progress)
        : messages_(err), progress_(progress) {}
    MessageAnswer Show(const Message& message) override {
        // Clearing first keeps the message from being appended to a half-drawn progress line; the
        // next Draw puts the line back.
        progress_.ClearLine();
        return messages_.Show(message);
    }

  private:
    TextMessageBoxes messages_;
    TextRunProgress& progress_;
};

// The report template for the installed word processor, asked as start-up
// asks it: an instance of its own (which need not run for this), its version,
// and quitting it.
std::string ChooseReportTemplate(WordFactory& wordFactory) {
    // The instance is used only to read its version and is then quit; the template name follows
    // from that version alone.
    auto word = wordFactory.CreateForVersion();
    const auto version = word->Version();
    word->SetNormalTemplateSaved();
    word->Quit();
    return ReportTemplateForVersion(version);
}

}  // namespace

std::optional<ReportOutput> ParseReportOutput(const std::string& value) {
    if (value == "view") {
        return ReportOutput::View;
    }
    if (value == "print") {
        return ReportOutput::Print;
    }
    if (value == "save") {
        return ReportOutput::Save;
    }
    if (value == "printsave") {
        return ReportOutput::PrintSave;
    }
    return std::nullopt;
}

std::vector<std::string> ParseSelection(const std::string& value) {
    std::vector<std::string> ids;
    // "all" gives an empty list, which RunReports reads as every accepted record.
    if (value == "all") {
        return ids;
    }
    // Splits at commas and trims blanks around each piece, so " 12, 34" gives "12" and "34". An
    // empty piece, as in "12,,34" or a trailing comma, throws.
    std::size_t start = 0;
    for (;;) {
        const auto comma = value.find(',', start);
        const auto id = TrimBlanks(std::string_view(value).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (id.empty()) {
            throw std::invalid_argument("--select: an ID is missing in '" + value + "'");
        }
        ids.emplace_back(id);
        if (comma == std::string::npos) {
            return ids;
        }
        start = comma + 1;
    }
}

std::optional<std::string> UnknownId(const std::vector<std::string>& ids,
                                     const FileResults& results) {
    // Only accepted records are known, and their IDs are compared in DisplayID form, so --select
    // values must match the displayed IDs.
    std::set<std::string> known;
    for (const auto& record : results.records) {
        if (record.accepted) {
            known.insert(DisplayID(record.sheet.ID()));
        }
    }
    for (const auto& id : ids) {
        if (known.count(id) == 0) {
            return id;
        }
    }
    return std::nullopt;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    // When absolute() fails, the path as given is normalized instead, so the result may stay
    // relative.
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

std::string FolderOfExamineeFile(const std::string& file) {
    return std::filesystem::path(AbsolutePath(file)).parent_path().string();
}

int StandardErrorColumns() {
    // Not a terminal gives 0, which means plain lines. A terminal whose width cannot be read, or
    // reads as 0, is taken as 80 columns.
    if (::isatty(STDERR_FILENO) == 0) {
        return 0;
    }
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return 80;
    }
    return size.ws_col;
}

TextRunProgress::TextRunProgress(ProgressDisplay display) : display_(display) {}

void TextRunProgress::SetCancelRequested(bool requested) {
    // The flag is global, so setting cancel here acts like a Ctrl-C, and clearing it also forgets
    // a Ctrl-C already pressed.
    interrupted = requested ? 1 : 0;
}

bool TextRunProgress::CancelRequested() const {
    return interrupted != 0;
}

double TextRunProgress::Value(ProgressBar bar) const {
    return values_[static_cast<int>(bar)];
}

void TextRunProgress::SetValue(ProgressBar bar, double value) {
    values_[static_cast<int>(bar)] = value;
    Draw(false);
}

void TextRunProgress::SetStatus(const std::string& text) {
    // The status names the examinee as the examinee file has it.
    const std::string shown = EscapeControlCharacters(text);
    // A changed status forces an immediate redraw on a terminal, skipping the redraw interval, so
    // a new examinee's name appears at once.
    const bool changed = shown != status_;
    status_ = shown;
    // status_ is updated even while bars are hidden or output is quiet, so the next drawn line
    // shows the latest status.
    if (!barsVisible_ || display_.quiet) {
        return;
    }
    if (display_.terminalColumns > 0) {
        Draw(changed);
        return;
    }
    // Every row passed over repeats the same text: one line says it.
    const auto line = ProgressText();
    // Plain lines are written even when there is no terminal, unlike Draw, which returns at once
    // there. A change of count alone also writes a new line.
    if (status_ != lastPlainStatus_ || count_ != lastPlainCount_) {
        display_.err << line << '\n';
        display_.err.flush();
        lastPlainStatus_ = status_;
        lastPlainCount_ = count_;
    }
}

void TextRunProgress::YieldToEvents() {
    Draw(false);
}

void TextRunProgress::SetCountText(const std::string& text) {
    // Only stored; it appears with the next drawn line.
    count_ = text;
}

void TextRunProgress::ShowCount(bool visible) {
    countVisible_ = visible;
}

void TextRunProgress::SetProgressMaximum(ProgressBar bar, double maximum) {
    // ProgressText reads maximum_[0] for the overall bar and maximum_[1] for the examinee bar, so
    // these indexes follow ProgressBar's values.
    maximum_[static_cast<int>(bar)] = maximum;
}

void TextRunProgress::ShowProgressBars(bool visible) {
    barsVisible_ = visible;
    if (!visible) {
        ClearLine();
    }
}

void TextRunProgress::ClearLine() {
    if (lineShown_) {
        // A carriage return followed by the ANSI erase-to-end-of-line sequence wipes the line in
        // place. lineShown_ keeps a second clear from writing again.
        display_.err << "\r\x1b[K";
        display_.err.flush();
        lineShown_ = false;
    }
}

// "[2 of 5  35%] Processing Mary Smith:  Scoring" as a plain line; on a
// terminal "2 of 5 [#######.............]  35% | 12% Processing ...", the
// second figure being the current examinee's share.
std::string TextRunProgress::ProgressText() const {
    const int overall = Percent(Value(ProgressBar::Overall), maximum_[0]);
    const int examinee = Percent(Value(ProgressBar::Examinee), maximum_[1]);
    const std::string count = countVisible_ ? count_ : std::string();
    if (display_.terminalColumns == 0) {
        return "[" + (count.empty() ? std::string() : count + "  ") + std::to_string(overall) +
               "%] " + status_;
    }
    // For example, 35% fills 35*20/100 = 7 of the 20 cells. The overall figure is then
    // right-aligned in 3 columns, as " 35".
    const int filled = overall * kOverallBarWidth / 100;
    std::string line = count.empty() ? std::string() : count + " ";
    line += "[" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(kOverallBarWidth - filled), '.') + "] ";
    const auto overallText = std::to_string(overall);
    line += std::string(3 - std::min<std::size_t>(3, overallText.size()), ' ') + overallText;
    line += "% | " + std::to_string(examinee) + "% " + status_;
    return line;
}

void TextRunProgress::Draw(bool now) {
    if (display_.terminalColumns == 0 || !barsVisible_ || display_.quiet) {
        return;
    }
    const auto time = std::chrono::steady_clock::now();
    // Unforced redraws are limited to one per kRedrawInterval once a line is shown. The first
    // draw, and any forced one, always goes through.
    if (!now && lineShown_ && time - lastDraw_ < kRedrawInterval) {
        return;
    }
    lastDraw_ = time;
    // The line is fitted to one column fewer than the terminal, so it never fills the last column.
    // The trailing erase removes what a longer earlier line left.
    display_.err << '\r' << FitWidth(ProgressText(), display_.terminalColumns - 1) << "\x1b[K";
    display_.err.flush();
    lineShown_ = true;
}

InterruptAsCancel::InterruptAsCancel() {
    // Clears any earlier interrupt so that a new run starts uncancelled.
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A call that waits for the office is cut short by the office's watch,
    // which reads the flag; a second Ctrl-C ends the program at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

InterruptAsCancel::~InterruptAsCancel() {
    // Restores the default action rather than any handler installed before. The flag is left as it
    // is, so Requested still answers after destruction.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptAsCancel::Requested() {
    return interrupted != 0;
}

JobsChoice JobsFor(long long requested, unsigned cores, std::uint64_t availableMemory) {
    JobsChoice choice;
    // fit is how many kMemoryPerJob slices the free memory holds, at least 1. For example, 1 GiB
    // free gives 1024/300 = 3.
    const std::uint64_t fit = std::max<std::uint64_t>(1, availableMemory / kMemoryPerJob);
    if (requested == 0) {
        // For 0, the jobs are min(cores, fit), with 0 cores taken as 1; so 8 cores and 1 GiB give
        // 3 jobs.
        choice.jobs = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(1u, cores), fit));
        return choice;
    }
    // A negative request is taken as 1.
    const auto wanted = static_cast<std::uint64_t>(std::max(1LL, requested));
    if (wanted > fit) {
        constexpr std::uint64_t kMiB = 1024 * 1024;
        // A request above fit is refused and jobs stays 1. For example, 5 with fit 3 says 5 × 300
        // = 1500 MiB are needed and asks for 3 or fewer.
        choice.refusal = std::to_string(wanted) + " reports at once need about " +
                         std::to_string(wanted * (kMemoryPerJob / kMiB)) + " MiB of memory (" +
                         std::to_string(kMemoryPerJob / kMiB) + " MiB for each office), and " +
                         std::to_string(availableMemory / kMiB) + " MiB are available; ask for " +
                         std::to_string(fit) + " or fewer.";
        return choice;
    }
    choice.jobs = static_cast<std::size_t>(wanted);
    return choice;
}

ReportsMade RunReports(const ReportRequest& request, const std::vector<std::string>& lines,
                       FileResults& results, const OccupationTable& occupations,
                       WordFactory& wordFactory, ProgressDisplay display) {
    // The list as an Open fills it: one row per accepted record, in file
    // order, marked when selected.
    std::vector<std::size_t> accepted;
    // Indexes of the accepted records in results.records. Each collection entry's line is later
    // used to index results.records directly.
    for (std::size_t i = 0; i < results.records.size(); ++i) {
        if (results.records[i].accepted) {
            accepted.push_back(i);
        }
    }
    const auto examinees = BuildExamineeCollection(lines, accepted);
    const std::set<std::string> selected(request.selection.begin(), request.selection.end());
    std::vector<bool> chosen;
    for (const auto& entry : examinees.entries()) {
        // An empty selection chooses every accepted record; otherwise IDs are matched in DisplayID
        // form, as UnknownId checks them.
        chosen.push_back(selected.empty() || selected.count(DisplayID(entry.sheet.ID())) > 0);
    }
    // ShardSelection narrows the chosen rows to this shard's part, so marked can be a subset of
    // chosen.
    const auto marked = ShardSelection(chosen, request.shard);
    MemoryExamineeList list;
    for (std::size_t i = 0; i < examinees.entries().size(); ++i) {
        const auto& entry = examinees.entries()[i];
        auto row = ExamineeListRow(entry.sheet, entry.uniqueId);
        if (marked[i]) {
            // A leading "x" marks the row, and the count of marked rows below is taken with
            // IsMarked on this text.
            row.insert(0, "x");
        }
        list.AddRow(std::move(row));
        // Every accepted record gets an unfinished outcome, even when unmarked or when the run
        // never starts.
        results.records[entry.line].report = ReportOutcome{};
    }

    TextRunProgress progress(display);
    const FixedReportChoice choice(request.output, request.reportFolder, request.pdf,
                                   request.printer);
    RunMessages messages(display.err, progress);
    const InterruptAsCancel interrupt;
    ReportsMade made;
    for (std::int32_t row = 0; row < list.RowCount(); ++row) {
        made.marked += IsMarked(list.RowText(row)) ? 1 : 0;
    }
    made.summary.output = request.output;
    made.summary.reportFolder = request.reportFolder;
    made.summary.marked = made.marked;
    // Unfinished starts as every marked report, so each early return below counts them all as
    // unfinished.
    made.summary.unfinished = made.marked;
    // Only a split into more than one shard stops here; an unsharded run with nothing marked still
    // goes on to the run.
    if (made.marked == 0 && request.shard.count > 1) {
        // More shards than chosen examinees: nothing is left for this one.
        display.err << "zorv score: shard " << request.shard.index << " of " << request.shard.count
                    << " takes no examinee (" << std::count(chosen.begin(), chosen.end(), true)
                    << " chosen in all); no report was made.\n";
        return made;
    }

    std::string appFolder;
    std::string templateName;
    try {
        SetAppFolder(appFolder);
        // Choosing the template starts a word processor instance, so a failure here ends before
        // any report is made and is shown as the run shows an unexpected error.
        templateName = ChooseReportTemplate(wordFactory);
    } catch (const ZorvError& error) {
        messages.Show(run_texts::UnexpectedErrorMessage(error.number(), error.description()));
        display.err << "zorv score: no report was made.\n";
        return made;
    }
    // Counted as missing until the run reports the file written.
    made.combinedPdfMissing = !request.combinedPdf.empty();
    // A Ctrl-C during the template choice is honoured before any report starts.
    if (InterruptAsCancel::Requested()) {
        display.err << "zorv score: cancelled; no report was made.\n";
        return made;
    }

    ScoringRunSetup setup{examinees, occupations, request.examineeFile, appFolder, templateName};
    if (!request.combinedPdf.empty()) {
        setup.combinedPdf = CombinedPdfRequest{request.pdfJoiner, request.combinedPdf, false};
    }
    // Parallel only with more than one job and a factory for each job's offices; otherwise the
    // given wordFactory makes every report in turn.
    const auto result = request.jobs > 1 && request.makeWordFactory
                            ? ParallelScoringRun({progress, list, choice}, messages,
                                                 request.makeWordFactory, setup, request.jobs)
                            : ScoringRun({progress, list, choice}, messages, wordFactory, setup);
    // The run's own summary replaces the one prepared for early returns.
    made.summary = SummarizeRun(result, request.output, request.reportFolder);
    if (progress.CancelRequested()) {
        display.err << "zorv score: scoring was cancelled.\n";
    }
    if (result.combinedPdf && result.combinedPdf->written) {
        made.combinedPdfMissing = false;
        display.err << "zorv score: the combined PDF of " << result.combinedPdf->reports
                    << (result.combinedPdf->reports == 1 ? " report: " : " reports: ")
                    << EscapeControlCharacters(result.combinedPdf->path) << '\n';
    }

    // Reports are matched back to records by UniqueID; an entry with no report keeps its
    // unfinished outcome.
    std::unordered_map<std::string, const ExamineeReport*> byUniqueId;
    for (const auto& report : result.examinees) {
        byUniqueId.emplace(report.uniqueId, &report);
    }
    for (const auto& entry : examinees.entries()) {
        const auto found = byUniqueId.find(entry.uniqueId);
        if (found == byUniqueId.end()) {
            continue;
        }
        // The outcome exists, because every entry was given one while the list was built.
        auto& outcome = *results.records[entry.line].report;
        outcome.finished = found->second->Finished();
        outcome.files = found->second->savedFiles;
        made.finished += outcome.finished ? 1 : 0;
    }
    return made;
}

}  // namespace zorv::cli
