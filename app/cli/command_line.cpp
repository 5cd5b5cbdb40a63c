#include "app/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/cli/file_scoring.h"
#include "app/cli/report_run.h"
#include "app/cli/score_json.h"
#include "app/cli/text_message_boxes.h"
#include "app/core/close_application.h"
#include "app/core/error.h"
#include "app/core/file_routines.h"
#include "app/qt/qt_settings_store.h"
#include "examinee/codepage.h"
#include "examinee/examinee_file.h"
#include "occupations/engine_settings.h"
#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"

namespace zorv::cli {
namespace {

struct ScoreOptions {
    std::string file;
    std::string jsonPath;
    std::string occupationsPath;  // empty: OccData.mdb in the program's folder
    std::string output = "none";
    std::string reportFolder;  // empty: the examinee file's folder
    std::string select = "all";
};

// Writes to `path` what `write` puts out.  A regular file is replaced whole (a
// temporary file beside it, renamed over it), so a failed write leaves the old
// file as it was; anything else (a device, a pipe) is written in place.
bool WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                     std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    const bool replace = !fs::exists(status) || fs::is_regular_file(status);
    if (fs::is_directory(status)) {
        error = "it is a folder";
        return false;
    }
    const std::string target = replace ? path + ".zorv-tmp" : path;
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::strerror(errno);
            return false;
        }
        write(out);
        out.flush();
        if (!out) {
            error = std::strerror(errno);
            out.close();
            if (replace) {
                fs::remove(target, ec);
            }
            return false;
        }
    }
    if (replace) {
        fs::rename(target, path, ec);
        if (ec) {
            error = ec.message();
            fs::remove(target, ec);
            return false;
        }
    }
    return true;
}

std::string FormatScore(double score) {
    if (score == MissingScore) {
        return "-";
    }
    std::ostringstream text;
    text << score;
    return text.str();
}

// One line per accepted examinee and a closing count, for reading in a terminal.
void WriteSummary(const FileResults& results, const std::optional<ReportsMade>& reports,
                  std::ostream& out) {
    std::size_t accepted = 0;
    for (const auto& record : results.records) {
        if (!record.accepted) {
            continue;
        }
        ++accepted;
        out << Windows1252ToUtf8(record.uniqueId) << '\t'
            << Windows1252ToUtf8(record.sheet.fullname()) << "\tform " << record.testForm
            << "\traw";
        for (const double score : record.rawScores) {
            out << ' ' << FormatScore(score);
        }
        out << '\n';
    }
    out << results.records.size() << " records: " << accepted << " accepted, "
        << results.records.size() - accepted << " rejected, " << results.duplicates.size()
        << " repeated IDs\n";
    if (reports) {
        out << reports->finished << " of " << reports->marked << " reports finished\n";
    }
}

// OccData.mdb in the program's folder, its name matched without regard to
// case as the program's files are.
std::string DefaultOccupationsPath() {
    std::string appFolder;
    SetAppFolder(appFolder);
    const std::string path = appFolder + "/" + kOccupationsDatabaseFileName;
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

int RunScore(const ScoreOptions& options, std::ostream& out, std::ostream& err,
             const CommandLineEdges& edges) {
    const auto output = ParseReportOutput(options.output);
    if (output == ReportOutput::View && !HasDisplay()) {
        err << "zorv score: --output view shows each report in LibreOffice and needs a display, "
               "but there is none (DISPLAY is not set).\n";
        return kExitUsage;
    }
    std::vector<std::string> selection;
    try {
        selection = ParseSelection(options.select);
    } catch (const std::invalid_argument& e) {
        err << "zorv score: " << e.what() << ".\n";
        return kExitUsage;
    }
    std::unique_ptr<WordFactory> wordFactory;
    if (output) {
        if (edges.wordFactory) {
            wordFactory = edges.wordFactory();
        }
        if (!wordFactory) {
            err << "zorv score: this program cannot make reports: it has no word processor.\n";
            return kExitUsage;
        }
    }

    TextMessageBoxes messages(err);
    OccupationsLoader occupations(messages);
    std::string occupationsPath = options.occupationsPath;
    try {
        if (occupationsPath.empty()) {
            occupationsPath = DefaultOccupationsPath();
        }
    } catch (const ZorvError& e) {
        err << "zorv score: " << e.description() << '\n';
        return kExitDatabase;
    }
    if (!occupations.Load(occupationsPath)) {
        err << "zorv score: the occupations database '" << occupationsPath
            << "' cannot be used; nothing was scored.\n";
        return kExitDatabase;
    }

    std::vector<std::string> lines;
    try {
        ReadExamineeFile(options.file, lines);
    } catch (const ZorvError& e) {
        err << "zorv score: " << e.description() << '\n';
        return kExitUnreadableInput;
    }

    auto results = ScoreFileRecords(lines, messages, occupations.Table());
    if (const auto unknown = UnknownId(selection, results)) {
        err << "zorv score: --select: no examinee that can be scored has the ID '" << *unknown
            << "'.\n";
        return kExitUsage;
    }

    std::optional<ReportsMade> reports;
    if (output) {
        ReportRequest request;
        request.output = *output;
        request.reportFolder = options.reportFolder.empty() ? FolderOfExamineeFile(options.file)
                                                            : AbsolutePath(options.reportFolder);
        request.selection = selection;
        request.examineeFile = AbsolutePath(options.file);
        reports = RunReports(request, lines, results, occupations.Table(), *wordFactory,
                             ProgressDisplay{err, edges.errTerminalColumns});
    }
    const int status = reports && !reports->AllFinished() ? kExitReportsUnfinished : kExitOk;

    if (options.jsonPath.empty()) {
        WriteSummary(results, reports, out);
        out.flush();
        return out ? status : kExitUsage;
    }
    const auto writeJson = [&](std::ostream& stream) {
        WriteScoreResultsJson(stream, options.file, results, occupations.Table());
    };
    if (options.jsonPath == "-") {
        writeJson(out);
        out.flush();
        if (!out) {
            err << "zorv score: the results cannot be written to standard output.\n";
            return kExitUsage;
        }
        return status;
    }
    std::string error;
    if (!WriteOutputFile(options.jsonPath, writeJson, error)) {
        err << "zorv score: the results cannot be written to '" << options.jsonPath
            << "': " << error << ".\n";
        return kExitUsage;
    }
    return status;
}

}  // namespace

bool IsCommandLineInvocation(int argc, const char* const* argv) {
    if (argc < 2) {
        return false;
    }
    const std::string_view first = argv[1];
    return first == "score" || first == "--help" || first == "-h";
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const CommandLineEdges& edges) {
    CLI::App app{
        "Vocarra Aptivane Scoring Program (ZORV) 4.2.\n"
        "Without a subcommand, zorv starts the desktop program.",
        "zorv"};
    app.require_subcommand(1);

    ScoreOptions options;
    auto* score = app.add_subcommand(
        "score",
        "Loads the occupations database, reads an examinee information file, validates every "
        "record, reports repeated IDs and scores every accepted examinee. With --output it then "
        "runs the scoring run over the selected examinees and makes their score reports in "
        "LibreOffice, showing its progress on standard error; Ctrl-C cancels the run (a second "
        "Ctrl-C ends the program at once). Messages go to standard error. Exit status: 0 when "
        "the file was read (and every selected examinee's report finished), 1 for wrong usage "
        "or an output that cannot be written, 2 when the file cannot be read, 3 when the "
        "occupations database cannot be used, 4 when a selected examinee's report was not "
        "finished (cancelled, failed, or made with an unexpected error).");
    score->add_option("FILE", options.file, "The examinee information file (*.dat)")->required();
    score
        ->add_option("--json", options.jsonPath,
                     "Write the results as JSON (UTF-8) to PATH; '-' writes them to "
                     "standard output")
        ->type_name("PATH");
    score
        ->add_option("--occupations", options.occupationsPath,
                     "The occupations database (default: OccData.mdb in the program's folder)")
        ->type_name("PATH");

    score
        ->add_option("--output", options.output,
                     "What to do with the score reports: none (score only, the default), view "
                     "(show each in LibreOffice; needs a display), print, save, or printsave "
                     "(save, then print)")
        ->check(CLI::IsMember(
            std::vector<std::string>(std::begin(kOutputValues), std::end(kOutputValues))));
    score
        ->add_option("--report-folder", options.reportFolder,
                     "Where saved reports go (default: the examinee file's folder). A report is "
                     "saved as ID.doc, or ID - n.doc with the first free n")
        ->type_name("DIR");
    score
        ->add_option("--select", options.select,
                     "The examinees to make reports for: all (the default) or IDs separated by "
                     "commas; an ID selects every examinee that has it")
        ->type_name("all|ID,ID,...");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "zorv: " << e.what() << "\nRun 'zorv score --help' for the options.\n";
        return kExitUsage;
    }
    return RunScore(options, out, err, edges);
}

}  // namespace zorv::cli
