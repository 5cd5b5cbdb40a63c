// The program's folder and how files in it are found.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace zorv::ui {

// Finds a file by its path without regard to the case of any part of it and
// returns the real path to open, or nothing when there is no such file (a
// folder is no file).  The program uses its file-existence routine here;
// tests give a stand-in.
using FindFile = std::function<std::optional<std::string>(const std::string& path)>;

// The program's folder (no trailing "/" except for the root folder itself):
// the executable's folder as the system reports it, or the installed layout's
// folder of program files (LocateProgramFolders).
QString ReportedProgramFolder();

// `folder` + "/" + `name`, without doubling a "/" that `folder` ends with.
QString PathInFolder(const QString& folder, const QString& name);

// A picture of the program's, from its folder; a null picture when the file
// is missing, so a window without its picture still works.
QPixmap ProgramPicture(const QString& folder, const char* name, QSize size = {});
QIcon ProgramIcon(const QString& folder, const char* name);

}  // namespace zorv::ui
