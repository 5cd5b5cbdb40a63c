// The names of the files a run saves in the report folder.  A report is
// saved as the examinee's ID and ".doc" (and, when PDFs are asked for, ".pdf"
// beside it), or, when a file of that name is already there, as the ID,
// " - ", the first free number from 1 and the extension.  The one PDF of a
// whole run is "Score Reports <date and time>.pdf", numbered the same way.
// Earlier files are never replaced.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace zorv {

inline constexpr std::string_view kReportFileExtension = ".doc";
inline constexpr std::string_view kPdfFileExtension = ".pdf";
inline constexpr std::string_view kReportNumberSeparator = " - ";

// `base` when `taken` says that name is free, else "base - n" for the first n
// (1, 2, ...) it says is free.  `taken` gets the full path of the name in
// `folder` (FilePathInFolder) without an extension, so that it can look at
// every file the name stands for.
std::string FirstFreeName(
    std::string_view folder, std::string_view base,
    const std::function<bool(const std::string& pathWithoutExtension)>& taken);

// "ID.doc" when `fileExists` finds no file of that name in `folder`, else
// "ID - n.doc" for the first n (1, 2, ...) it does not find.  `id` is the ID as
// DisplayID shows it; it is trimmed here.  `fileExists` gets the full path
// (FilePathInFolder) and may change it, as FileExists does.
std::string ReportFileName(std::string_view folder, std::string_view id,
                           const std::function<bool(std::string& path)>& fileExists);

// The name of a run's combined PDF for a run started at `localTime`:
// "Score Reports 2024-03-05 14-07.pdf" (no characters a file name cannot hold).
std::string CombinedPdfFileName(const std::tm& localTime);

}  // namespace zorv
