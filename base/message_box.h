// The one way the program shows a message box.  The desktop program shows a
// real dialog; the command line writes the text; tests read and answer it.
// All texts are UTF-8.
#pragma once

#include <string>

namespace zorv {

enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    MessageIcon icon = MessageIcon::None;
    std::string title;  // empty: the box has no title of its own
    std::string text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows the message modally and returns the user's answer.
    virtual MessageAnswer Show(const Message& message) = 0;
};

}  // namespace zorv
