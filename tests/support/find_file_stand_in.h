// A stand-in for the program's file-existence routine: finds a file whose
// last name matches without regard to case, in a folder given exactly.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <string>

namespace zorv::testing {

inline std::optional<std::string> FindFileIgnoringCase(const std::string& path) {
    const QFileInfo wanted(QString::fromStdString(path));
    for (const QFileInfo& entry :
         wanted.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.fileName().compare(wanted.fileName(), Qt::CaseInsensitive) == 0) {
            return entry.filePath().toStdString();
        }
    }
    return std::nullopt;
}

}  // namespace zorv::testing
