#include "reports/report_file_name.h"

#include <cstdint>

#include "base/folder_routines.h"
#include "base/general_utility.h"

namespace zorv {

std::string ReportFileName(std::string_view folder, std::string_view id,
                           const std::function<bool(std::string& path)>& fileExists) {
    const std::string trimmed(TrimBlanks(id));
    const auto taken = [&](const std::string& name) {
        std::string path = FilePathInFolder(folder, name);
        return fileExists(path);
    };
    std::string name = trimmed + std::string(kReportFileExtension);
    if (!taken(name)) {
        return name;
    }
    // A 32-bit counter: a folder cannot hold that many reports of one ID.
    for (std::int32_t n = 1;; ++n) {
        name = trimmed + std::string(kReportNumberSeparator) + std::to_string(n) +
               std::string(kReportFileExtension);
        if (!taken(name)) {
            return name;
        }
    }
}

}  // namespace zorv
