// The Open command: the user chooses an examinee information file; its
// records are validated, repeated IDs reported, and the accepted examinees
// fill the examinee list and ExamineeCollection.  The file's folder becomes
// the report folder and the folder the next Open starts in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/message_box.h"
#include "base/settings.h"
#include "examinee/examinee_list.h"
#include "examinee/loading.h"

namespace zorv {

// The per-user setting that remembers the folder of the last file opened.
inline constexpr char kStartupSettingsGroup[] = "Startup";
inline constexpr char kInitialDataDirectoryKey[] = "Initial Data Directory";

inline constexpr char kOpenDialogTitle[] = "Open an Examinee Information File";
// Pairs of description and pattern, "|" between all of them; the first pair
// is the one selected when the dialog opens.
inline constexpr char kOpenDialogFilter[] =
    "Examinee Information Files (*.dat)|*.dat|All Files (*.*)|*.*";

// The status panel's text while no file is shown there.
inline constexpr char kReadyStatusText[] = "Ready";

// What the open-file dialog is asked for.  The file chosen must exist in an
// existing folder.
struct OpenFileRequest {
    std::string initialFolder;
    std::string title;
    std::string filter;
};

// What the Open command uses of the main window besides the examinee list.
// Texts are UTF-8; paths are as the file system names them.
class OpenCommandWindow {
  public:
    virtual ~OpenCommandWindow() = default;

    // Shows the open-file dialog; the chosen file's full path, or nothing
    // when the user cancelled.
    virtual std::optional<std::string> ChooseExamineeFile(const OpenFileRequest& request) = 0;
    virtual ExamineeList& ExamineeRows() = 0;
    // The folder where reports will be saved.
    virtual std::string ReportFolder() const = 0;
    virtual void SetReportFolder(const std::string& folder) = 0;
    // The "Status" panel of the status bar.
    virtual void SetStatus(const std::string& text, const std::string& toolTip) = 0;
    // "Create Score Reports".
    virtual void EnableScoreButton(bool enabled) = 0;
    // Lets the window system process the events that are waiting, once.
    virtual void ProcessPendingEvents() = 0;
};

// The text (UTF-8) shown when the chosen file at `path` exists but cannot be
// read; `errorNumber` is the reading error's number.
std::string UnreadableFileMessage(const std::string& path, long errorNumber);

// The text (UTF-8) shown when the chosen file at `path` holds more than
// `maxRecords` records, more than the program can list with the memory
// left.
std::string TooManyRecordsMessage(const std::string& path, std::size_t maxRecords);

// The "Status" panel's text after an Open: how many examinees were loaded
// from the file at `path` (named by its file name), how many of its records
// could not be scored and how many IDs are repeated.
std::string OpenedStatusText(const std::string& path, std::size_t loaded, std::size_t rejected,
                             std::size_t repeated);

// A record of the file that cannot be scored: its line (from 1), the ID it
// holds (Windows-1252) and the message the user was shown for it (UTF-8).
struct RejectedRecord {
    std::size_t line = 0;
    std::string id;
    std::string message;
};

// How much memory one listed examinee takes at most while a file is opened
// (its record, its CFCScanSheet, its row, and what the passes keep), with
// room to spare: a file is refused before it could exhaust the memory.
inline constexpr std::size_t kMemoryPerListedExaminee = 4096;

// Runs the Open command and keeps what the last completed Open loaded.
class OpenCommand {
  public:
    // `appFolder` is the program's folder (the empty text for the root
    // folder); the setting falls back to it.
    OpenCommand(OpenCommandWindow& window, MessageBoxes& messages, SettingsStore& settings,
                std::string appFolder);

    // The command, run to its end.  A call made while it runs (from the
    // events it lets through) does nothing.
    void Run();
    bool Running() const { return running_; }

    // The most records a file may hold to be opened: by default what the
    // memory left allows (kMemoryPerListedExaminee each).
    std::size_t MaxRecords() const { return maxRecords_; }
    void SetMaxRecords(std::size_t maxRecords) { maxRecords_ = maxRecords; }

    // The full path of the file chosen by the last Open whose dialog was not
    // cancelled; empty before the first.
    const std::string& ExamineeFilePath() const { return examineeFilePath_; }
    // The accepted examinees of that file, keyed by UniqueID.
    const ExamineeCollection& examineeCollection() const { return examineeCollection_; }
    // The records of that file that cannot be scored, in file order.
    const std::vector<RejectedRecord>& RejectedRecords() const { return rejectedRecords_; }
    // How many Opens have loaded a file so far (one that was cancelled in its
    // validation messages, or could not be read, does not count).
    std::size_t FilesLoaded() const { return filesLoaded_; }
    // True while the examinees of the file last opened are loaded: after an
    // Open that loaded a file, until an Open that empties the list.
    bool FileLoaded() const { return fileLoaded_; }

  private:
    void Load(const std::string& path);
    // When the report folder is still blank, the program's folder becomes
    // the report folder and the folder the next Open starts in.
    void FallBackToAppFolder();
    // The program's folder as a folder to show and store: "/" at the root.
    std::string AppFolderShown() const;

    OpenCommandWindow& window_;
    MessageBoxes& messages_;
    SettingsStore& settings_;
    std::string appFolder_;
    bool running_ = false;
    std::size_t maxRecords_;

    std::string examineeFilePath_;
    ExamineeCollection examineeCollection_;
    std::vector<RejectedRecord> rejectedRecords_;
    std::size_t filesLoaded_ = 0;
    bool fileLoaded_ = false;
};

}  // namespace zorv
