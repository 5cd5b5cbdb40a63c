/*
 * Works out the program's folder from the executable's path, joins file names onto a folder, and
 * loads pictures and icons from it. ProgramPicture and ProgramIcon return a null picture or icon
 * when the file is missing, so callers need no separate check. SVG files are drawn at the asked
 * size, and other image files are scaled to it.
 */
#include "ui/program_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include "base/program_folders.h"

namespace zorv::ui {

QString ReportedProgramFolder() {
    // Beside the executable in a build tree, <prefix>/share/zorv when
    // installed; the root folder's empty text is shown as "/".
    const std::string folder =
        LocateProgramFolders(QCoreApplication::applicationFilePath().toStdString()).appFolder;
    return folder.empty() ? QStringLiteral("/") : QString::fromStdString(folder);
}

QString PathInFolder(const QString& folder, const QString& name) {
    // A folder ending in "/" (the root folder "/") gets no second slash: ("/", "a") gives "/a",
    // while ("x", "a") gives "x/a".
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder + name;
    }
    return folder + QLatin1Char('/') + name;
}

QPixmap ProgramPicture(const QString& folder, const char* name, QSize size) {
    const QString path = PathInFolder(folder, QString::fromUtf8(name));
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    // Any file not ending in ".svg", in any case, is loaded as a bitmap and stretched to `size`
    // without keeping its aspect ratio; an invalid size keeps its own size.
    if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QPixmap picture(path);
        return size.isValid()
                   ? picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   : picture;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    // An SVG is drawn onto a transparent pixmap of `size`, or of the drawing's default size when
    // `size` is invalid.
    QPixmap picture(size.isValid() ? size : renderer.defaultSize());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

QIcon ProgramIcon(const QString& folder, const char* name) {
    const QString path = PathInFolder(folder, QString::fromUtf8(name));
    return QFileInfo(path).isFile() ? QIcon(path) : QIcon();
}

}  // namespace zorv::ui
