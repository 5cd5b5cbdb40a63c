// The splash window: the program's picture and one button that goes on.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/program_texts.h"
#include "ui/startup_window.h"

namespace zorv::ui {

inline constexpr const char* kSplashTitle = kApplicationTitle;
inline constexpr char kSplashContinue[] = "Click to Continue";

class SplashScreen : public StartupWindow {
  public:
    // `programFolder` holds the program's pictures.
    SplashScreen(Pointer& pointer, CloseApplicationCall closeApplication,
                 const QString& programFolder, QWidget* parent = nullptr);

    // The controls by their roles; each widget's objectName keeps the
    // control's original name ("cmdStart", "Image1"), by which tests and
    // screenshots find it.
    QPushButton& continueButton() { return *continueButton_; }
    QLabel& pictureLabel() { return *pictureLabel_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool EnterPressesButton(const QWidget&) const override { return true; }

  private:
    QPixmap picture_;
    QLabel* pictureLabel_;
    QPushButton* continueButton_;
    bool loaded_ = false;
};

}  // namespace zorv::ui
