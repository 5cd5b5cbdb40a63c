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

// The pointer of a program without windows (the command line): nothing to show.
class NoPointer final : public Pointer {
  public:
    void ShowHourglass() override {}
    void RestorePointer() override {}
};

}  // namespace zorv
