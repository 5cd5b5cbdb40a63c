// The name a saved report gets in the report folder: the examinee's ID and
// ".doc", or, when a file of that name is already there, the ID, " - ", the
// first free number from 1 and ".doc".  Earlier reports are never replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zorv {

inline constexpr std::string_view kReportFileExtension = ".doc";
inline constexpr std::string_view kReportNumberSeparator = " - ";

// The report folder and a file name in it, as the run hands them on: the
// folder, "/" and the name.  A folder that already ends with "/" (as a folder
// chooser may give it) still gives a usable path.
std::string ReportFilePath(std::string_view folder, std::string_view fileName);

// "ID.doc" when `fileExists` finds no file of that name in `folder`, else
// "ID - n.doc" for the first n (1, 2, ...) it does not find.  `id` is the ID as
// DisplayID shows it; it is trimmed here.  `fileExists` gets the full path
// (ReportFilePath) and may change it, as FileExists does.
std::string ReportFileName(std::string_view folder, std::string_view id,
                           const std::function<bool(std::string& path)>& fileExists);

}  // namespace zorv
