// A message-box double: keeps every message shown and answers from a script.
#pragma once

#include <deque>
#include <vector>

#include "base/message_box.h"

namespace zorv::testing {

class RecordingMessageBoxes : public MessageBoxes {
  public:
    // Answers used in order; when they run out, OK/Cancel boxes get OK and
    // Yes/No boxes their default answer.
    std::deque<MessageAnswer> answers;
    std::vector<Message> shown;

    MessageAnswer Show(const Message& message) override {
        shown.push_back(message);
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return message.buttons == MessageButtons::YesNo ? message.defaultAnswer : MessageAnswer::Ok;
    }
};

}  // namespace zorv::testing
