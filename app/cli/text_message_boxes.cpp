#include "app/cli/text_message_boxes.h"

#include "base/general_utility.h"
#include "examinee/codepage.h"
#include "examinee/examinee_text.h"
#include "reports/report_file_name.h"

namespace zorv::cli {
namespace {

// `text` with each line break (CR LF, CR or LF) as a blank.
std::string OnOneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

}  // namespace

MessageAnswer TextMessageBoxes::Show(const Message& message) {
    // Names and paths in a message may come from the examinee file: they are
    // shown with their control characters escaped.
    if (!message.title.empty()) {
        out_ << EscapeControlCharacters(message.title) << '\n';
    }
    out_ << EscapeControlCharacters(message.text, true) << "\n\n";
    out_.flush();
    if (message.buttons == MessageButtons::YesNo) {
        return message.defaultAnswer;
    }
    return MessageAnswer::Ok;
}

void FileMessageLines::RecordRejected(const RecordResult& record) {
    out_ << EscapeControlCharacters(file_) << ':' << record.line << ": "
         << EscapeControlCharacters(OnOneLine(record.message)) << '\n';
    out_.flush();
}

void FileMessageLines::IdRepeated(const DuplicateId& duplicate) {
    // The ID as the reports' file names have it.
    const std::string id = EscapeControlCharacters(
        std::string(TrimBlanks(Windows1252ToUtf8(DisplayID(duplicate.id)))));
    out_ << EscapeControlCharacters(file_) << ": ID " << id << " occurs " << duplicate.count
         << " times; its reports are saved as " << id << kReportFileExtension << ", " << id
         << kReportNumberSeparator << '1' << kReportFileExtension << ", \u2026\n";
    out_.flush();
}

}  // namespace zorv::cli
