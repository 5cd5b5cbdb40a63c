// A pointer double: records each change of the mouse pointer.
#pragma once

#include <string>
#include <vector>

#include "base/pointer.h"

namespace zorv::testing {

class RecordingPointer : public Pointer {
  public:
    std::vector<std::string> changes;         // "hourglass" or "default", in order
    std::vector<std::string>* log = nullptr;  // when set, changes go here too

    void ShowHourglass() override { Record("hourglass"); }
    void RestorePointer() override { Record("default"); }

  private:
    void Record(const std::string& change) {
        changes.push_back(change);
        if (log != nullptr) {
            log->push_back(change);
        }
    }
};

}  // namespace zorv::testing
