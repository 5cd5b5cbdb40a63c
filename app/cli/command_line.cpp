#include "app/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "app/cli/file_scoring.h"
#include "app/cli/report_run.h"
#include "app/cli/score_json.h"
#include "app/cli/shard.h"
#include "app/cli/text_message_boxes.h"
#include "app/qt/qt_settings_store.h"
#include "base/close_application.h"
#include "base/error.h"
#include "base/file_replacement.h"
#include "base/file_routines.h"
#include "base/general_utility.h"
#include "base/program_folders.h"
#include "base/program_usage.h"
#include "base/system_memory.h"
#include "base/version.h"
#include "examinee/codepage.h"
#include "examinee/examinee_file.h"
#include "occupations/engine_settings.h"
#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"
#include "reports/report_contract.h"
#include "reports/scores_csv.h"

namespace zorv::cli {
namespace {

struct ScoreOptions {
    std::string file;
    std::string jsonPath;
    std::string csvPath;
    std::string occupationsPath;  // empty: OccData.mdb in the program's folder
    std::string output = "none";
    std::string reportFolder;  // empty: the examinee file's folder
    std::string select = "all";
    bool quiet = false;
    bool pdf = false;         // --pdf: a PDF beside each saved report
    std::string combinePath;  // --combine: one PDF of the whole run
    std::string printer;      // --printer: empty, the default printer
    int jobs = 1;             // --jobs: reports made at once; 0, one per core
    std::string shard;        // --shard K/N, when shardGiven
    bool shardGiven = false;
};

std::string FormatScore(double score) {
    if (score == MissingScore) {
        return "-";
    }
    std::ostringstream text;
    text << score;
    return text.str();
}

// What zorv score writes of the records as they come: the JSON document or
// the summary lines.
class ResultsOutput {
  public:
    virtual ~ResultsOutput() = default;
    virtual void Record(const RecordResult& record) = 0;
    virtual void Finish(const std::vector<DuplicateId>& duplicates,
                        const std::optional<ReportsMade>& reports) = 0;
};

class JsonOutput : public ResultsOutput {
  public:
    JsonOutput(std::ostream& out, const std::string& file, const OccupationTable& occupations)
        : writer_(out, file, occupations) {}
    void Record(const RecordResult& record) override { writer_.Record(record); }
    void Finish(const std::vector<DuplicateId>& duplicates,
                const std::optional<ReportsMade>&) override {
        writer_.Finish(duplicates);
    }

  private:
    ScoreJsonWriter writer_;
};

// One line per accepted examinee (unless `examineeLines` is false) and the
// closing counts, for reading in a terminal; names are shown with their
// control characters escaped.
class SummaryOutput : public ResultsOutput {
  public:
    explicit SummaryOutput(std::ostream& out, bool examineeLines = true)
        : out_(out), examineeLines_(examineeLines) {}
    void Record(const RecordResult& record) override {
        ++records_;
        if (!record.accepted) {
            return;
        }
        ++accepted_;
        if (!examineeLines_) {
            return;
        }
        out_ << EscapeControlCharacters(Windows1252ToUtf8(record.uniqueId)) << '\t'
             << EscapeControlCharacters(Windows1252ToUtf8(record.sheet.fullname())) << "\tform "
             << record.testForm << "\traw";
        for (const double score : record.rawScores) {
            out_ << ' ' << FormatScore(score);
        }
        out_ << '\n';
    }
    void Finish(const std::vector<DuplicateId>& duplicates,
                const std::optional<ReportsMade>& reports) override {
        out_ << records_ << " records: " << accepted_ << " accepted, " << records_ - accepted_
             << " rejected, " << duplicates.size() << " repeated IDs\n";
        if (reports) {
            out_ << reports->finished << " of " << reports->marked << " reports finished\n";
            for (const auto& line : RunSummaryLines(reports->summary)) {
                out_ << EscapeControlCharacters(line) << '\n';
            }
        }
    }

  private:
    std::ostream& out_;
    bool examineeLines_;
    std::size_t records_ = 0;
    std::size_t accepted_ = 0;
};

// The scores spreadsheet, one row per record.  `duplicates` are the IDs that
// more than one accepted record of the file has, known before the first row.
class CsvOutput : public ResultsOutput {
  public:
    CsvOutput(std::ostream& out, const std::vector<DuplicateId>& duplicates) : writer_(out) {
        for (const auto& duplicate : duplicates) {
            repeatedIds_.insert(duplicate.id);
        }
    }
    void Record(const RecordResult& record) override {
        if (!record.accepted) {
            writer_.Rejected(record.line, record.sheet.ID(), record.message);
            return;
        }
        static const std::vector<std::string> kNoFiles;
        writer_.Accepted(record.line, record.uniqueId, record.sheet, record,
                         repeatedIds_.count(record.sheet.ID()) > 0,
                         record.report ? record.report->files : kNoFiles);
    }
    void Finish(const std::vector<DuplicateId>&, const std::optional<ReportsMade>&) override {}

  private:
    ScoresCsvWriter writer_;
    std::unordered_set<std::string> repeatedIds_;
};

// Every output of a run given each record in turn.
class ResultsOutputs : public ResultsOutput {
  public:
    void Add(std::unique_ptr<ResultsOutput> output) { outputs_.push_back(std::move(output)); }
    void Record(const RecordResult& record) override {
        for (const auto& output : outputs_) {
            output->Record(record);
        }
    }
    void Finish(const std::vector<DuplicateId>& duplicates,
                const std::optional<ReportsMade>& reports) override {
        for (const auto& output : outputs_) {
            output->Finish(duplicates, reports);
        }
    }

  private:
    std::vector<std::unique_ptr<ResultsOutput>> outputs_;
};

// The IDs that more than one accepted record of the file has, read ahead of
// scoring for the spreadsheet's "repeated_id" when records are written as
// they are scored.  Throws ZorvError when the file cannot be read.
std::vector<DuplicateId> RepeatedIdsOfFile(const std::string& file) {
    ExamineeFileReader reader(file);
    IdCounter ids;
    std::string line;
    while (reader.Next(line)) {
        const CFCScanSheet sheet(std::move(line));
        if (sheet.FailedCheck() == ValidationCheck::None) {
            ids.Add(sheet.ID());
        }
        line = std::string();
    }
    return ids.Duplicates();
}

// OccData.mdb in the program's folder, its name matched without regard to
// case as the program's files are.
// When neither the executable's folder nor the installed layout's holds the
// program's files, `err` is told both folders looked in.
std::string DefaultOccupationsPath(std::ostream& err) {
    const ProgramFolders folders = RunningProgramFolders();
    if (!folders.found) {
        err << ProgramFilesNotFoundNote(folders);
    }
    const std::string path = folders.appFolder + "/" + kOccupationsDatabaseFileName;
    const auto found = FindPathIgnoringCase(path);
    return found ? found->string() : path;
}

// The command line's part of the program around the database steps.  Its
// CloseApplication hands control back here instead of ending the process,
// so that the command line can end with its own exit status.
class OccupationsLoader {
  public:
    explicit OccupationsLoader(MessageBoxes& messages)
        : closer_(
              pointer_, messages, [this] { database_.CloseDatabase(); }, ThrowingEnding()),
          database_(engine_, messages, [this](bool flag) { closer_.CloseApplication(flag); }) {}

    // Runs the database steps on `path`; false when they ended the program.
    bool Load(const std::string& path) {
        try {
            std::string appFolder;
            SetAppFolder(appFolder);
            QtSettingsStore settings;
            return RunDatabaseSteps(database_, ReadEngineSettings(settings, appFolder), path);
        } catch (const ApplicationEnded&) {
            return false;
        }
    }
    const OccupationTable& Table() const { return database_.Table(); }

  private:
    jet::JetEngine engine_;
    NoPointer pointer_;
    ApplicationCloser closer_;
    OccupationsDatabase database_;
};

// What the options ask of zorv score beyond the file: the report output, the
// chosen IDs and, for reports, the word processor.
struct ScoreRequest {
    std::optional<ReportOutput> output;
    std::vector<std::string> selection;
    Shard shard;
    std::unique_ptr<WordFactory> wordFactory;
    // For --combine.
    std::unique_ptr<PdfJoiner> pdfJoiner;
    // How many reports are made at once.
    std::size_t jobs = 1;
    // kExitOk, or the exit status of a usage error, its message written.
    int status = kExitOk;
};

// --pdf and --combine go with the outputs that make files of the reports;
// --combine's file must be new, in a folder that is there.  Checked before
// anything is read or started.  Writes why not and returns kExitUsage, or
// returns kExitOk.
int CheckPdfOptions(const ScoreOptions& options, std::optional<ReportOutput> output,
                    std::ostream& err) {
    const bool saves = output == ReportOutput::Save || output == ReportOutput::PrintSave;
    if (options.pdf && !saves) {
        err << "zorv score: --pdf needs --output save or printsave.\n";
        return kExitUsage;
    }
    if (options.combinePath.empty()) {
        return kExitOk;
    }
    if (!saves && output != ReportOutput::Print) {
        err << "zorv score: --combine needs --output print, save or printsave.\n";
        return kExitUsage;
    }
    const std::string shown = EscapeControlCharacters(options.combinePath);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(options.combinePath, ec))) {
        err << "zorv score: --combine: '" << shown
            << "' is there already; no file is ever replaced.\n";
        return kExitUsage;
    }
    const auto folder = std::filesystem::path(AbsolutePath(options.combinePath)).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "zorv score: --combine: the folder '" << EscapeControlCharacters(folder.string())
            << "' does not exist.\n";
        return kExitUsage;
    }
    return kExitOk;
}

// --printer goes with the outputs that print.  An output that prints needs
// its printer (the default one without --printer) among those listed, when
// they can be listed: without it no report could be printed, so nothing is
// started.  Writes why not and returns kExitUsage, or returns kExitOk.
int CheckPrinter(const ScoreOptions& options, std::optional<ReportOutput> output,
                 const CommandLineEdges& edges, std::ostream& err) {
    const bool prints = output == ReportOutput::Print || output == ReportOutput::PrintSave;
    if (!options.printer.empty() && !prints) {
        err << "zorv score: --printer needs --output print or printsave.\n";
        return kExitUsage;
    }
    if (!prints || !edges.printers) {
        return kExitOk;
    }
    const auto printers = edges.printers();
    if (PrinterAvailable(*printers, options.printer)) {
        return kExitOk;
    }
    if (options.printer.empty()) {
        err << "zorv score: there is no printer to print the reports on; set up a printer, "
               "or choose an output without printing.\n";
        return kExitUsage;
    }
    err << "zorv score: --printer: there is no printer '"
        << EscapeControlCharacters(options.printer) << "'";
    const auto names = printers->Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        err << (i == 0 ? "; the printers are: " : ", ") << EscapeControlCharacters(names[i]);
    }
    err << ".\n";
    return kExitUsage;
}

ScoreRequest ReadScoreRequest(const ScoreOptions& options, const CommandLineEdges& edges,
                              std::ostream& err) {
    ScoreRequest request;
    request.output = ParseReportOutput(options.output);
    if (request.output == ReportOutput::View && !HasDisplay()) {
        err << "zorv score: --output view shows each report in LibreOffice and needs a display, "
               "but there is none (DISPLAY is not set).\n";
        request.status = kExitUsage;
        return request;
    }
    if (const int status = CheckPdfOptions(options, request.output, err); status != kExitOk) {
        request.status = status;
        return request;
    }
    if (options.shardGiven) {
        try {
            request.shard = ParseShard(options.shard);
        } catch (const std::invalid_argument& e) {
            err << "zorv score: " << EscapeControlCharacters(e.what()) << ".\n";
            request.status = kExitUsage;
            return request;
        }
        if (!request.output) {
            err << "zorv score: --shard needs --output view, print, save or printsave: it "
                   "shares the reports out.\n";
            request.status = kExitUsage;
            return request;
        }
    }
    if (const int status = CheckPrinter(options, request.output, edges, err); status != kExitOk) {
        request.status = status;
        return request;
    }
    if (options.jobs != 1) {
        if (request.output != ReportOutput::Save) {
            err << "zorv score: --jobs needs --output save: printing keeps the list's order "
                   "and one office at a time, and viewing needs a person.\n";
            request.status = kExitUsage;
            return request;
        }
        const auto jobs =
            JobsFor(options.jobs, std::thread::hardware_concurrency(), MemoryAvailableToProgram());
        if (!jobs.refusal.empty()) {
            err << "zorv score: --jobs: " << jobs.refusal << '\n';
            request.status = kExitUsage;
            return request;
        }
        request.jobs = jobs.jobs;
    }
    try {
        request.selection = ParseSelection(options.select);
    } catch (const std::invalid_argument& e) {
        err << "zorv score: " << EscapeControlCharacters(e.what()) << ".\n";
        request.status = kExitUsage;
        return request;
    }
    if (request.output) {
        if (edges.wordFactory) {
            request.wordFactory = edges.wordFactory();
        }
        if (!request.wordFactory) {
            err << "zorv score: this program cannot make reports: it has no word processor.\n";
            request.status = kExitUsage;
            return request;
        }
    }
    if (!options.combinePath.empty()) {
        if (edges.pdfJoiner) {
            request.pdfJoiner = edges.pdfJoiner();
        }
        if (!request.pdfJoiner) {
            err << "zorv score: this program cannot join PDF files, so --combine cannot be used.\n";
            request.status = kExitUsage;
            return request;
        }
    }
    return request;
}

// Runs the database steps on the --occupations file or the program's own.
// Writes why it cannot be used and returns kExitDatabase, or kExitOk.
int LoadOccupations(OccupationsLoader& occupations, const ScoreOptions& options,
                    std::ostream& err) {
    std::string occupationsPath = options.occupationsPath;
    try {
        if (occupationsPath.empty()) {
            occupationsPath = DefaultOccupationsPath(err);
        }
    } catch (const ZorvError& e) {
        err << "zorv score: " << EscapeControlCharacters(e.description()) << '\n';
        return kExitDatabase;
    }
    if (!occupations.Load(occupationsPath)) {
        err << "zorv score: the occupations database '" << EscapeControlCharacters(occupationsPath)
            << "' cannot be used; nothing was scored.\n";
        return kExitDatabase;
    }
    return kExitOk;
}

// Where results go: standard output, or the --json or --csv file, which is
// replaced only once it is whole.
class ResultsDestination {
  public:
    ResultsDestination(const std::string& jsonPath, std::ostream& out, std::ostream& err)
        : jsonPath_(jsonPath), out_(out), err_(err) {}

    // Makes the file's replacement; kExitOk, or the status of a file that
    // cannot be written, its message written.
    int Open() {
        if (!jsonPath_.empty() && jsonPath_ != "-") {
            file_ = std::make_unique<FileReplacement>(jsonPath_);
            if (!file_->Ok()) {
                return CannotWrite(file_->Error());
            }
        }
        return kExitOk;
    }
    std::ostream& Stream() { return file_ ? file_->Stream() : out_; }

    // Puts the results in place: `status`, or the status of results that
    // cannot be written, its message written.
    int Close(int status) {
        if (file_) {
            return file_->Commit() ? status : CannotWrite(file_->Error());
        }
        out_.flush();
        if (!out_) {
            return jsonPath_.empty() ? kExitUsage : CannotWrite("");
        }
        return status;
    }

  private:
    int CannotWrite(const std::string& why) {
        if (file_) {
            err_ << "zorv score: the results cannot be written to '"
                 << EscapeControlCharacters(jsonPath_) << "': " << why << ".\n";
        } else {
            err_ << "zorv score: the results cannot be written to standard output.\n";
        }
        return kExitUsage;
    }

    const std::string jsonPath_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<FileReplacement> file_;
};

// Scores the records of `reader` as they are read, each written out at once.
int ScoreAsRead(ExamineeFileReader& reader, FileMessages& messages,
                const OccupationTable& occupations, ResultsOutput& resultsOutput,
                std::ostream& err) {
    RecordScorer scorer(messages, occupations);
    try {
        std::string line;
        while (reader.Next(line)) {
            resultsOutput.Record(scorer.Score(reader.LinesRead(), line));
        }
    } catch (const ZorvError& e) {
        err << "zorv score: " << EscapeControlCharacters(e.description()) << '\n';
        return kExitUnreadableInput;
    }
    resultsOutput.Finish(scorer.Finish(), std::nullopt);
    return kExitOk;
}

// Runs the scoring run over the kept results' accepted records.
ReportsMade MakeReports(const ScoreOptions& options, const ScoreRequest& request,
                        const std::vector<std::string>& lines, FileResults& results,
                        const OccupationTable& occupations, const CommandLineEdges& edges,
                        std::ostream& err) {
    ReportRequest reports;
    reports.output = *request.output;
    reports.reportFolder = options.reportFolder.empty() ? FolderOfExamineeFile(options.file)
                                                        : AbsolutePath(options.reportFolder);
    reports.selection = request.selection;
    reports.shard = request.shard;
    reports.examineeFile = AbsolutePath(options.file);
    reports.pdf = options.pdf;
    reports.printer = options.printer;
    if (!options.combinePath.empty()) {
        reports.combinedPdf = AbsolutePath(options.combinePath);
        reports.pdfJoiner = request.pdfJoiner.get();
    }
    reports.jobs = request.jobs;
    reports.makeWordFactory = edges.wordFactory;
    return RunReports(reports, lines, results, occupations, *request.wordFactory,
                      ProgressDisplay{err, edges.errTerminalColumns, options.quiet});
}

int RunScore(const ScoreOptions& options, std::ostream& out, std::ostream& err,
             const CommandLineEdges& edges) {
    const ScoreRequest request = ReadScoreRequest(options, edges, err);
    if (request.status != kExitOk) {
        return request.status;
    }
    FileMessageLines messages(err, options.file);
    OccupationsLoader occupations(messages);
    if (const int status = LoadOccupations(occupations, options, err); status != kExitOk) {
        return status;
    }

    // Without reports every record is scored and written out as it is read,
    // so that a file of any size needs little memory; a run of reports needs
    // the examinees it chose at hand, and keeps the file's results, and so
    // does a choice of examinees, whose IDs are checked before anything is
    // written.
    const bool keepResults = request.output || !request.selection.empty();
    std::unique_ptr<ExamineeFileReader> reader;
    std::vector<std::string> lines;
    try {
        if (keepResults) {
            ReadExamineeFile(options.file, lines);
        } else {
            reader = std::make_unique<ExamineeFileReader>(options.file);
        }
    } catch (const ZorvError& e) {
        err << "zorv score: " << EscapeControlCharacters(e.description()) << '\n';
        return kExitUnreadableInput;
    }
    FileResults results;
    if (keepResults) {
        results = ScoreFileRecords(lines, messages, occupations.Table());
        if (const auto unknown = UnknownId(request.selection, results)) {
            err << "zorv score: --select: no examinee that can be scored has the ID '"
                << EscapeControlCharacters(*unknown) << "'.\n";
            return kExitUsage;
        }
    }

    // The spreadsheet's rows tell repeated IDs, which a file scored as it is
    // read only shows at its end: they are counted first.
    std::vector<DuplicateId> repeatedIds = results.duplicates;
    if (!options.csvPath.empty() && !keepResults) {
        try {
            repeatedIds = RepeatedIdsOfFile(options.file);
        } catch (const ZorvError& e) {
            err << "zorv score: " << EscapeControlCharacters(e.description()) << '\n';
            return kExitUnreadableInput;
        }
    }

    ResultsDestination destination(options.jsonPath, out, err);
    if (const int status = destination.Open(); status != kExitOk) {
        return status;
    }
    std::optional<ResultsDestination> csvDestination;
    if (!options.csvPath.empty()) {
        csvDestination.emplace(options.csvPath, out, err);
        if (const int status = csvDestination->Open(); status != kExitOk) {
            return status;
        }
    }
    auto resultsOutput = std::make_unique<ResultsOutputs>();
    if (!options.jsonPath.empty()) {
        resultsOutput->Add(
            std::make_unique<JsonOutput>(destination.Stream(), options.file, occupations.Table()));
    } else if (options.csvPath == "-") {
        // Standard output holds the spreadsheet: the counts go to standard
        // error.
        resultsOutput->Add(std::make_unique<SummaryOutput>(err, false));
    } else {
        resultsOutput->Add(std::make_unique<SummaryOutput>(destination.Stream()));
    }
    if (csvDestination) {
        resultsOutput->Add(std::make_unique<CsvOutput>(csvDestination->Stream(), repeatedIds));
    }

    std::optional<ReportsMade> reports;
    if (request.output) {
        reports = MakeReports(options, request, lines, results, occupations.Table(), edges, err);
    }
    if (keepResults) {
        for (const auto& record : results.records) {
            resultsOutput->Record(record);
        }
        resultsOutput->Finish(results.duplicates, reports);
    } else if (const int status =
                   ScoreAsRead(*reader, messages, occupations.Table(), *resultsOutput, err);
               status != kExitOk) {
        return status;
    }
    int status = kExitOk;
    if (reports && !reports->AllFinished()) {
        status = kExitReportsUnfinished;
    } else if (reports && reports->combinedPdfMissing) {
        status = kExitUsage;  // an output that could not be written
    }
    const int jsonStatus = destination.Close(status);
    const int csvStatus = csvDestination ? csvDestination->Close(status) : status;
    return jsonStatus != status ? jsonStatus : csvStatus;
}

constexpr char kVersionLine[] = "zorv " ZORV_VERSION;

// `zorv --help`: this title, the usage text, then the rest.
constexpr char kProgramHelpTitle[] =
    "zorv " ZORV_VERSION ": the Vocarra\u00AE Aptivane Scoring Program\n";
constexpr char kProgramHelpRest[] =
    "Subcommands:\n"
    "  score       Scores the examinees of an examinee information file and makes their\n"
    "              score reports; 'zorv score --help' describes its options.\n"
    "  check-template FILE\n"
    "              Checks that the report template FILE holds everything the score\n"
    "              reports need, and lists what it lacks (exit status 0 or 1).\n"
    "\n"
    "Options:\n"
    "  -h, --help  Show this help and exit.\n"
    "  --version   Show the program's version and exit.\n"
    "\n"
    "Without a subcommand zorv starts the desktop program, which needs a display\n"
    "and takes Qt's own options, such as -platform NAME and -style NAME.\n";

constexpr char kScoreDescription[] =
    "Scores every examinee of the examinee information file FILE.dat and, with\n"
    "--output, makes their score reports in LibreOffice Writer.\n"
    "\n"
    "Reads FILE.dat and the occupations database.  Writes one line per examinee to\n"
    "standard output (or the JSON of --json, or the spreadsheet of --csv), the\n"
    "reports (with --output), and messages and progress to standard error.  Ctrl-C\n"
    "cancels the reports at once (a second Ctrl-C ends the program); with --jobs, a\n"
    "report finished may then follow one left unfinished in the list's order.\n"
    "ZORV_OFFICE_TIMEOUT=SECONDS (default 30) bounds each call to the office; one\n"
    "that does not answer is started again.";

constexpr char kScoreFooter[] =
    "Exit status:\n"
    "  0  the file was read (and every selected examinee's report was finished)\n"
    "  1  wrong usage, or an output that cannot be written\n"
    "  2  the file cannot be read\n"
    "  3  the occupations database cannot be used\n"
    "  4  a selected examinee's report was not finished (cancelled or failed)\n"
    "\n"
    "Examples:\n"
    "  zorv score exams.dat                      score, one line per examinee\n"
    "  zorv score exams.dat --json results.json  score, every result as JSON\n"
    "  zorv score exams.dat --csv scores.csv     score, a spreadsheet of every line\n"
    "  zorv score exams.dat --output save        save each report beside exams.dat\n"
    "  zorv score exams.dat --output save --pdf  ... and a PDF of each beside it\n"
    "  zorv score exams.dat --output print --combine class.pdf\n"
    "                                            ... and all of them in class.pdf\n"
    "  zorv score exams.dat --output print --select 000123456\n"
    "                                            print one examinee's report";

// `zorv score --help`: the usage line first, then what the command does, its
// options, the exit statuses and the examples.
class ScoreHelpFormatter : public CLI::Formatter {
  public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        return make_usage(app, std::move(name)) + '\n' + make_description(app) +
               make_groups(app, mode) + '\n' + make_footer(app);
    }
};

// `zorv score ...`, with `argv[0]` the subcommand.
int RunScoreCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                    const CommandLineEdges& edges) {
    CLI::App score{kScoreDescription, "zorv score"};
    auto formatter = std::make_shared<ScoreHelpFormatter>();
    formatter->column_width(24);
    formatter->label("OPTIONS", "options");
    score.formatter(formatter);
    score.footer(kScoreFooter);
    score.set_help_flag("-h,--help", "Show this help and exit");
    score.set_version_flag("--version", kVersionLine, "Show the program's version and exit");

    ScoreOptions options;
    score.add_option("FILE.dat", options.file, "The examinee information file")->required();
    score
        .add_option(
            "--json", options.jsonPath,
            "Write the results as JSON (UTF-8) to PATH;\n'-' writes them to standard output")
        ->type_name("PATH");
    score
        .add_option(
            "--csv", options.csvPath,
            "Write the scores as a spreadsheet (CSV) to\nPATH, one row per line; '-': standard "
            "output")
        ->type_name("PATH");
    score
        .add_option("--occupations", options.occupationsPath,
                    "The occupations database\n(default: OccData.mdb in the program's folder)")
        ->type_name("PATH");
    score
        .add_option("--output", options.output,
                    "What to do with the score reports: none (the\ndefault), view (needs a "
                    "display), print, save,\nor printsave (save, then print)")
        ->check(CLI::IsMember(
                    std::vector<std::string>(std::begin(kOutputValues), std::end(kOutputValues)))
                    .description(""))
        ->type_name("WHAT");
    score
        .add_option("--report-folder", options.reportFolder,
                    "Where saved reports go (default: the examinee\nfile's folder), as ID.doc, "
                    "or ID - n.doc with\nthe first free n")
        ->type_name("DIR");
    score.add_flag("--pdf", options.pdf,
                   "Also save each report as PDF beside its .doc\n(with --output save or "
                   "printsave)");
    score
        .add_option("--combine", options.combinePath,
                    "Also put every report, in order, into one new\nPDF, a bookmark per examinee "
                    "(not with view)")
        ->type_name("PATH");
    score.add_option("--printer", options.printer, "The printer to use (default: the default one)")
        ->type_name("NAME");
    score
        .add_option("--select", options.select,
                    "The examinees to make reports for: all (the\ndefault) or IDs separated by "
                    "commas")
        ->type_name("IDS");
    score
        .add_option("--jobs", options.jobs,
                    "Make up to N saved reports at once, each in its\nown office (0: one per core)")
        ->check(CLI::NonNegativeNumber.description(""))
        ->type_name("N");
    auto* shard = score
                      .add_option("--shard", options.shard,
                                  "Make only the reports of chosen examinees K,\n"
                                  "K+N, K+2N, ...: this run's share of N runs")
                      ->type_name("K/N");
    score.add_flag("--quiet", options.quiet, "No progress lines (messages are still shown)");

    try {
        score.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << score.help();
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        out << kVersionLine << '\n';
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "zorv score: " << e.what()
            << "\nUsage: zorv score [options] FILE.dat\nRun 'zorv score --help' for the "
               "options.\n";
        return kExitUsage;
    }
    options.shardGiven = shard->count() > 0;
    if (!options.jsonPath.empty() && options.jsonPath != "-" && options.csvPath != "-" &&
        AbsolutePath(options.jsonPath) == AbsolutePath(options.csvPath)) {
        err << "zorv score: --json and --csv name the same file\n";
        return kExitUsage;
    }
    // Neither results file may take the examinee file's place.
    for (const auto* path : {&options.jsonPath, &options.csvPath}) {
        std::error_code ec;
        if (!path->empty() && *path != "-" &&
            std::filesystem::equivalent(*path, options.file, ec)) {
            err << "zorv score: " << (path == &options.jsonPath ? "--json" : "--csv")
                << " names the examinee file itself\n";
            return kExitUsage;
        }
    }
    if (options.jsonPath == "-" && options.csvPath == "-") {
        err << "zorv score: --json - and --csv - cannot both write to standard output\nUsage: "
               "zorv score [options] FILE.dat\nRun 'zorv score --help' for the options.\n";
        return kExitUsage;
    }
    return RunScore(options, out, err, edges);
}

// `zorv check-template FILE`, with `argv[0]` the subcommand: opens FILE as
// a report is made from it, in an office of its own, and lists every piece
// the reports need that it lacks.
int RunCheckTemplateCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                            const CommandLineEdges& edges) {
    CLI::App check{
        "Checks that the report template FILE holds everything the score reports "
        "need: every bookmark the reports are filled at, and the chart's places.  "
        "Lists what it lacks on standard output.  Exit status 0 when it holds "
        "everything, 1 when it does not or cannot be checked.",
        "zorv check-template"};
    check.set_help_flag("-h,--help", "Show this help and exit");
    std::string file;
    check.add_option("FILE", file, "The report template (Report.dotm)")->required();
    try {
        check.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << check.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "zorv check-template: " << e.what() << "\nUsage: zorv check-template FILE\n";
        return kExitUsage;
    }
    const std::string shown = EscapeControlCharacters(file);
    if (!edges.wordFactory) {
        err << "zorv check-template: this build cannot start LibreOffice\n";
        return kExitUsage;
    }
    std::vector<std::string> shortfalls;
    try {
        const auto factory = edges.wordFactory();
        const auto word = factory->Create();
        try {
            word->AddDocument(std::filesystem::absolute(file).string());
            shortfalls = report::TemplateShortfalls(word->Bookmarks());
            word->CloseActiveDocument();
        } catch (...) {
            word->Quit();
            throw;
        }
        word->Quit();
    } catch (const ZorvError& error) {
        err << "zorv check-template: " << EscapeControlCharacters(error.description()) << '\n';
        return kExitUsage;
    }
    if (shortfalls.empty()) {
        out << shown << ": the template holds everything the score reports need.\n";
        return kExitOk;
    }
    out << shown << " lacks what the score reports need:\n";
    for (const auto& shortfall : shortfalls) {
        out << "  - " << shortfall << '\n';
    }
    return kExitUsage;
}

}  // namespace

bool IsCommandLineInvocation(int argc, const char* const* argv) {
    if (argc < 2) {
        return false;
    }
    // Every other option belongs to the desktop program (Qt's own options).
    const std::string_view first = argv[1];
    return !first.starts_with('-') || first == "--help" || first == "-h" || first == "--version";
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const CommandLineEdges& edges) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        out << kProgramHelpTitle << '\n' << kProgramUsage << '\n' << kProgramHelpRest;
        return kExitOk;
    }
    if (first == "--version") {
        out << kVersionLine << '\n';
        return kExitOk;
    }
    if (first == "check-template") {
        return RunCheckTemplateCommand(argc - 1, argv + 1, out, err, edges);
    }
    if (first != "score") {
        err << "zorv: unknown subcommand '" << EscapeControlCharacters(std::string(first)) << "'\n"
            << kProgramUsage;
        return kExitUsage;
    }
    try {
        return RunScoreCommand(argc - 1, argv + 1, out, err, edges);
    } catch (const std::bad_alloc&) {
        // Whatever ran out of memory has given back what it held by now.
        err << kOutOfMemoryLine << '\n';
        return kExitOutOfMemory;
    }
}

}  // namespace zorv::cli
