/*
 * Picks file names that no existing file uses. FirstFreeName asks the caller's test about the base
 * name, then about "base - 1", "base - 2" and so on, and returns the first name the test calls
 * free. ReportFileName trims the ID and tests each candidate with ".doc" appended.
 * CombinedPdfFileName builds its name from a time stamp.
 */
#include "reports/report_file_name.h"

#include <cstdint>
#include <cstdio>

#include "base/folder_routines.h"
#include "base/general_utility.h"

namespace zorv {

std::string FirstFreeName(
    std::string_view folder, std::string_view base,
    const std::function<bool(const std::string& pathWithoutExtension)>& taken) {
    std::string name(base);
    if (!taken(FilePathInFolder(folder, name))) {
        return name;
    }
    // A 32-bit counter: a folder cannot hold that many files of one name.
    for (std::int32_t n = 1;; ++n) {
        // For base "12345" and n = 2 the candidate is "12345 - 2". The loop ends only when `taken`
        // reports a free name.
        name = std::string(base) + std::string(kReportNumberSeparator) + std::to_string(n);
        if (!taken(FilePathInFolder(folder, name))) {
            return name;
        }
    }
}

std::string ReportFileName(std::string_view folder, std::string_view id,
                           const std::function<bool(std::string& path)>& fileExists) {
    const std::string extension(kReportFileExtension);
    return FirstFreeName(folder, TrimBlanks(id),
                         [&](const std::string& path) {
                             // `fileExists` takes a non-const reference, so it gets a local copy
                             // with the extension. It may alter that copy, but the name returned
                             // is built from the unaltered candidate.
                             std::string file = path + extension;
                             return fileExists(file);
                         }) +
           extension;
}

std::string CombinedPdfFileName(const std::tm& localTime) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers. Hyphens
    // separate the hour and minute.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min);
    return "Score Reports " + std::string(stamp) + std::string(kPdfFileExtension);
}

}  // namespace zorv
