// A file-dialog double: keeps what each dialog (open file or folder) was
// asked with and answers from a script.
#pragma once

#include <QRect>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/file_dialogs.h"

namespace zorv::testing {

class ScriptedFileDialogs : public ui::FileDialogs {
  public:
    enum class Kind { OpenFile, Folder, SaveFile };
    struct Request {
        Kind kind = Kind::OpenFile;
        QString title;
        QString filter;
        QString initialFolder;
        // The owner as it was while the dialog was asked.
        QString ownerName;
        QString ownerTitle;
        bool ownerVisible = false;
        bool ownerIsWindow = false;
        QRect ownerGeometry;
    };

    // Answers used in order by every kind: a path, or nothing for Cancel.  When they run
    // out, the dialog is cancelled.
    std::deque<std::optional<QString>> answers;
    std::vector<Request> requests;
    // Runs while the dialog is open, before it answers.
    std::function<void()> whileOpen;

    std::optional<QString> ChooseFileToOpen(QWidget& owner, const QString& title,
                                            const QString& filter,
                                            const QString& initialFolder) override {
        return Ask(Kind::OpenFile, owner, title, filter, initialFolder);
    }

    std::optional<QString> ChooseFolder(QWidget& owner, const QString& title,
                                        const QString& initialFolder) override {
        return Ask(Kind::Folder, owner, title, QString(), initialFolder);
    }

    // The request's initialFolder holds the initial path.
    std::optional<QString> ChooseFileToSave(QWidget& owner, const QString& title,
                                            const QString& filter,
                                            const QString& initialPath) override {
        return Ask(Kind::SaveFile, owner, title, filter, initialPath);
    }

  private:
    std::optional<QString> Ask(Kind kind, QWidget& owner, const QString& title,
                               const QString& filter, const QString& initialFolder) {
        requests.push_back({kind, title, filter, initialFolder, owner.objectName(),
                            owner.windowTitle(), owner.isVisible(), owner.isWindow(),
                            owner.geometry()});
        if (whileOpen) {
            whileOpen();
        }
        if (answers.empty()) {
            return std::nullopt;
        }
        const bool chosen = answers.front().has_value();
        const QString path = chosen ? *answers.front() : QString();
        answers.pop_front();
        if (!chosen) {
            return std::nullopt;
        }
        return path;
    }
};

}  // namespace zorv::testing
