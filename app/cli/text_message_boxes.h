// Message boxes of the command line: each message is written to a stream
// (its title on one line, empty when it has none, its text, then an empty
// line) and answered as a user who lets the work go on would answer it.
#pragma once

#include <ostream>

#include "app/core/message_box.h"

namespace zorv::cli {

class TextMessageBoxes : public MessageBoxes {
  public:
    explicit TextMessageBoxes(std::ostream& out) : out_(out) {}
    // OK for OK and OK/Cancel boxes; the default answer for Yes/No boxes.
    MessageAnswer Show(const Message& message) override;

  private:
    std::ostream& out_;
};

}  // namespace zorv::cli
