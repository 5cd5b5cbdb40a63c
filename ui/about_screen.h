// The About window: the program's name, its owners, version and date, and
// the way to the system-information viewer.  It has no close box; Escape or
// "Ok" closes it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "base/message_box.h"
#include "base/version.h"

namespace zorv::ui {

inline constexpr const char* kAboutTitle = kProgramName;
inline constexpr char kAboutProgramName[] = "Vocarra   Aptivane Scoring Program";
inline constexpr char kAboutRegistered[] = "®";
inline constexpr char kAboutOrganisation[] = "Vocarra";
inline constexpr char kAboutDeveloper[] = "Developed for Vocarra by Vellmoor Software";
inline constexpr const char* kAboutVersion = kVersionText;
inline constexpr char kAboutDate[] = "December 2, 2012";
inline constexpr char kAboutCopyrightOrganisation[] =
    "Copyright © 2012 Vocarra.  All rights reserved.";
inline constexpr char kAboutCopyrightRoutines[] =
    "Portions copyright © 1996-2012 Vellmoor Software.";
inline constexpr char kAboutComponents[] =
    "Uses Qt, LibreOffice and mdbtools, each under its own licence.";
inline constexpr char kAboutSystemInfo[] = "&System Info...";
inline constexpr char kAboutOk[] = "&Ok";

class AboutScreen : public QDialog {
  public:
    AboutScreen(MessageBoxes& messageBoxes, const QString& programFolder,
                QWidget* parent = nullptr);

    // The controls by their roles; each widget's objectName keeps the
    // control's original name ("Label2", "Label3", "Label9_0" to "Label9_2", "cmdOk",
    // "cmdSysInfo"), by which tests and screenshots find it.
    QLabel& versionLabel() { return *versionLabel_; }
    QLabel& dateLabel() { return *dateLabel_; }
    QLabel& copyrightLabel(int index) {
        return *copyrightLabel_.at(static_cast<std::size_t>(index));
    }
    QPushButton& okButton() { return *okButton_; }
    QPushButton& systemInfoButton() { return *systemInfoButton_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Activated();

    MessageBoxes& messageBoxes_;
    QLabel* versionLabel_;
    QLabel* dateLabel_;
    std::array<QLabel*, 3> copyrightLabel_{};
    QPushButton* okButton_;
    QPushButton* systemInfoButton_;
};

}  // namespace zorv::ui
