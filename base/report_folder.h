// Choosing the report folder: where the folder chooser opens and what the
// user's choice makes of the report folder.  The folder itself is the text
// of the main window's report-folder field; nothing else keeps it.
#pragma once

#include <string>

namespace zorv {

inline constexpr char kSelectFolderTitle[] = "Select the Folder For the Score Reports";

// The folder the chooser opens in while the report folder reads
// `reportFolder`: the folder part of that text (SplitPath) without its final
// "/" (the root stays "/"), as the file system names it, when such a folder
// exists; else `programFolder`, the program's folder as the system reports it.
std::string ReportFolderChooserStart(const std::string& reportFolder,
                                     const std::string& programFolder);

// The report folder for the path the chooser returned: the folder part of it
// (SplitPath), which ends with "/" ("/" for the root).  A chosen file counts
// for its folder.
std::string ChosenReportFolder(const std::string& chosenPath);

}  // namespace zorv
