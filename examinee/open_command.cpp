/*
 * Carries out the Open command: choose an examinee file, read it, validate its records, report
 * repeated IDs and fill the examinee list. The file is read completely before anything else
 * changes. Load then runs the passes of loading.h in order and saves the file's folder as the next
 * starting folder. FallBackToAppFolder fills only a blank report folder, using the program's
 * folder.
 */
#include "examinee/open_command.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/error.h"
#include "base/general_utility.h"
#include "base/system_memory.h"
#include "examinee/examinee_file.h"

namespace zorv {

std::string UnreadableFileMessage(const std::string& path, long errorNumber) {
    const std::string lineBreaks = "\r\n\r\n";
    return "The Examinee Information File you selected cannot be read." + lineBreaks + path +
           lineBreaks + "Error " + std::to_string(errorNumber) + ":  " +
           StandardErrorText(errorNumber) + "." + lineBreaks +
           "The list of examinees has not been changed.";
}

std::string TooManyRecordsMessage(const std::string& path, std::size_t maxRecords) {
    const std::string lineBreaks = "\r\n\r\n";
    return "The Examinee Information File you selected holds more records than this program can "
           "list with the memory this computer has left (at most " +
           std::to_string(maxRecords) + ")." + lineBreaks + path + lineBreaks +
           "The list of examinees has not been changed.  Divide the file into smaller files and "
           "open them one at a time.";
}

namespace {

// Only a count of exactly 1 takes the singular: "1 examinee", but "0 examinees".
std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string OpenedStatusText(const std::string& path, std::size_t loaded, std::size_t rejected,
                             std::size_t repeated) {
    // The name is whatever follows the last "/", or the whole path. "/d/a.txt", 3, 1, 0 gives "3
    // examinees loaded from a.txt; 1 record could not be scored; 0 IDs are repeated".
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return Counted(loaded, "examinee", "examinees") + " loaded from " + name + "; " +
           Counted(rejected, "record", "records") + " could not be scored; " +
           Counted(repeated, "ID is", "IDs are") + " repeated";
}

// The record limit is the available memory divided by kMemoryPerListedExaminee, clamped to
// std::size_t.
OpenCommand::OpenCommand(OpenCommandWindow& window, MessageBoxes& messages, SettingsStore& settings,
                         std::string appFolder)
    : window_(window),
      messages_(messages),
      settings_(settings),
      appFolder_(std::move(appFolder)),
      maxRecords_(static_cast<std::size_t>(
          std::min<std::uint64_t>(MemoryAvailableToProgram() / kMemoryPerListedExaminee,
                                  std::numeric_limits<std::size_t>::max()))) {}

void OpenCommand::Run() {
    if (running_) {
        return;
    }
    running_ = true;
    // Ended resets running_ on every return and during stack unwinding. A call made while Run is
    // still active returns at once, and later calls work again.
    struct Ended {
        bool& running;
        ~Ended() { running = false; }
    } ended{running_};

    const std::string initialFolder =
        settings_.ReadText(kStartupSettingsGroup, kInitialDataDirectoryKey, AppFolderShown());
    const auto chosen = window_.ChooseExamineeFile(
        OpenFileRequest{initialFolder, kOpenDialogTitle, kOpenDialogFilter});
    if (!chosen) {
        FallBackToAppFolder();
        return;
    }
    Load(*chosen);
}

void OpenCommand::Load(const std::string& path) {
    // The file is read before anything changes, so that a file that cannot
    // be read leaves the examinees already loaded usable.
    std::vector<std::string> lines;
    try {
        ReadExamineeFile(path, lines, maxRecords_);
    } catch (const ZorvError& error) {
        messages_.Show(Message{MessageIcon::Error, "",
                               error.number() == errors::kOutOfMemory
                                   ? TooManyRecordsMessage(path, maxRecords_)
                                   : UnreadableFileMessage(path, error.number()),
                               MessageButtons::Ok, MessageAnswer::Ok});
        FallBackToAppFolder();
        return;
    }

    examineeFilePath_ = path;
    // From here the previous examinees are dropped, the list is emptied and scoring is disabled,
    // all before any validation message.
    examineeCollection_ = ExamineeCollection();
    rejectedRecords_.clear();
    fileLoaded_ = false;
    window_.ProcessPendingEvents();
    ExamineeList& list = window_.ExamineeRows();
    list.ReplaceRows({});
    window_.EnableScoreButton(false);
    window_.SetStatus(kReadyStatusText, "");

    const auto pass = ValidateRecords(lines, messages_);
    // After a cancel, the list stays empty and fileLoaded_ stays false. The earlier examinees are
    // already gone.
    if (pass.cancelled) {
        list.ReplaceRows({});
        FallBackToAppFolder();
        return;
    }

    std::vector<std::string> ids;
    ids.reserve(pass.accepted.size());
    for (const auto line : pass.accepted) {
        ids.push_back(CFCScanSheet(lines[line]).ID());
    }
    const auto duplicates = CountDuplicateIds(ids);
    ReportDuplicateIds(duplicates, messages_);

    examineeCollection_ = BuildExamineeCollection(lines, pass.accepted);
    std::size_t nextAccepted = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (nextAccepted < pass.accepted.size() && pass.accepted[nextAccepted] == line) {
            ++nextAccepted;
            continue;
        }
        const CFCScanSheet sheet(lines[line]);
        rejectedRecords_.push_back(
            RejectedRecord{line + 1, sheet.ID(), sheet.ValidationMessage(sheet.FailedCheck())});
    }
    ++filesLoaded_;
    fileLoaded_ = true;
    std::vector<std::string> rows;
    rows.reserve(examineeCollection_.size());
    for (const auto& entry : examineeCollection_.entries()) {
        rows.push_back(ExamineeListRow(entry.sheet, entry.uniqueId));
    }
    // A list given new rows has none highlighted.
    list.ReplaceRows(std::move(rows));

    const std::string folder = FolderOfPath(examineeFilePath_);
    window_.SetReportFolder(folder);
    settings_.WriteText(kStartupSettingsGroup, kInitialDataDirectoryKey, folder);
    window_.SetStatus(OpenedStatusText(examineeFilePath_, examineeCollection_.size(),
                                       rejectedRecords_.size(), duplicates.size()),
                      examineeFilePath_);
}

void OpenCommand::FallBackToAppFolder() {
    // A report folder that is not blank is kept; only a blank one is replaced.
    if (!TrimBlanks(window_.ReportFolder()).empty()) {
        return;
    }
    const std::string folder = AppFolderShown();
    window_.SetReportFolder(folder);
    settings_.WriteText(kStartupSettingsGroup, kInitialDataDirectoryKey, folder);
}

std::string OpenCommand::AppFolderShown() const {
    // An empty program folder is shown as "/".
    return appFolder_.empty() ? std::string("/") : appFolder_;
}

}  // namespace zorv
