/*
 * Turns the report-folder text into the folder the chooser starts in, and the chooser's answer
 * back into report-folder text, both through SplitPath's folder part.
 */
#include "base/report_folder.h"

#include <filesystem>
#include <system_error>

#include "base/file_routines.h"
#include "base/folder_routines.h"
#include "base/general_utility.h"

namespace zorv {

std::string ReportFolderChooserStart(const std::string& reportFolder,
                                     const std::string& programFolder) {
    std::string path = reportFolder;
    std::string start(TrimBlanks(SplitPath(path).folder));
    // The root keeps its "/": without it nothing would be left to open in.
    if (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    if (!start.empty()) {
        // Only an existing directory, found ignoring case, is used; an empty or missing one falls
        // back to programFolder.
        if (const auto found = FindPathIgnoringCase(start)) {
            std::error_code ec;
            if (std::filesystem::is_directory(*found, ec)) {
                return found->string();
            }
        }
    }
    return programFolder;
}

std::string ChosenReportFolder(const std::string& chosenPath) {
    std::string path = chosenPath;
    return SplitPath(path).folder;
}

}  // namespace zorv
