// The mouse pointer of the desktop program: Qt's override cursor.  Like the
// screen's pointer it is one setting, not a stack: the hourglass shown twice
// is taken away by one RestorePointer.
#pragma once

#include "base/pointer.h"

namespace zorv {

class QtPointer final : public Pointer {
  public:
    // Both need a QGuiApplication and do nothing without one.
    void ShowHourglass() override;
    void RestorePointer() override;
};

}  // namespace zorv
