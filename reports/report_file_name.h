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

// "ID.doc" when `fileExists` finds no file of that name in `folder`, else
// "ID - n.doc" for the first n (1, 2, ...) it does not find.  `id` is the ID as
// DisplayID shows it; it is trimmed here.  `fileExists` gets the full path
// (FilePathInFolder) and may change it, as FileExists does.
std::string ReportFileName(std::string_view folder, std::string_view id,
                           const std::function<bool(std::string& path)>& fileExists);

}  // namespace zorv
