#include "app/cli/text_message_boxes.h"

namespace zorv::cli {

MessageAnswer TextMessageBoxes::Show(const Message& message) {
    out_ << message.title << '\n' << message.text << "\n\n";
    out_.flush();
    if (message.buttons == MessageButtons::YesNo) {
        return message.defaultAnswer;
    }
    return MessageAnswer::Ok;
}

}  // namespace zorv::cli
