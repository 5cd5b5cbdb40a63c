// The mouse pointer over the whole screen: an hourglass while the program
// keeps the user waiting.  Both calls let pending window events run, so a
// caller must be ready for its own window's events there.
#pragma once

namespace zorv {

class Pointer {
public:
    virtual ~Pointer() = default;
    virtual void ShowHourglass() = 0;
    virtual void RestorePointer() = 0;
};

}  // namespace zorv
