// Messages of the command line, written to a stream.
#pragma once

#include <ostream>
#include <string>

#include "app/cli/file_scoring.h"
#include "base/message_box.h"

namespace zorv::cli {

// Each message is written as its title on one line (when it has one), its
// text, then an empty line, and answered as a
// user who lets the work go on would answer it.  Control characters in
// either, which may come from the examinee file, are shown escaped ("\x1b").
class TextMessageBoxes : public MessageBoxes {
  public:
    explicit TextMessageBoxes(std::ostream& out) : out_(out) {}
    // OK for OK and OK/Cancel boxes; the default answer for Yes/No boxes.
    MessageAnswer Show(const Message& message) override;

  private:
    std::ostream& out_;
};

// The messages of scoring the examinee file `file` (named as given), one line
// each in the form compilers use, so that editors and scripts can find the
// line: "<file>:<line>: <message>" for a record that cannot be scored (its
// line breaks as blanks), and for a repeated ID "<file>: ID <id> occurs <n>
// times; its reports are saved as <id>.doc, <id> - 1.doc, …".  Any other
// message is written as TextMessageBoxes writes it.  Control characters are
// shown escaped.
class FileMessageLines : public FileMessages {
  public:
    FileMessageLines(std::ostream& out, std::string file)
        : out_(out), file_(std::move(file)), boxes_(out) {}
    MessageAnswer Show(const Message& message) override { return boxes_.Show(message); }
    void RecordRejected(const RecordResult& record) override;
    void IdRepeated(const DuplicateId& duplicate) override;

  private:
    std::ostream& out_;
    std::string file_;
    TextMessageBoxes boxes_;
};

}  // namespace zorv::cli
