// One examinee: a record line of the examinee file and what is read from it.
#pragma once

#include <string>

#include "base/message_box.h"

namespace zorv {

// The checks that decide whether an examinee can be scored, in the order they run.
enum class ValidationCheck { None, Id, Booklet, Form };

// isValid results.
inline constexpr int kRecordValid = 0;
inline constexpr int kRecordIgnored = 1;
inline constexpr int kLoadingCancelled = 2;

// Holds the record line (`value`); every other property is derived from it
// each time it is read.  Texts are Windows-1252 bytes.  No property fails on a
// short or empty record: a field beyond the end of the line reads as the part
// of it that exists.
class CFCScanSheet {
  public:
    CFCScanSheet() = default;
    explicit CFCScanSheet(std::string record) : value_(std::move(record)) {}

    const std::string& value() const { return value_; }
    void setValue(std::string record) { value_ = std::move(record); }

    // Columns 79-87; when they are digits with optional blanks around them,
    // the number written with nine digits (" 123456  " gives "000123456").
    std::string ID() const;
    std::string firstname() const;
    // The middle initial followed by "." ("Q."), or empty.
    std::string midinit() const;
    std::string lastname() const;
    // First name, middle initial and last name in proper case, untrimmed:
    // with an empty first name it begins with a blank.
    std::string fullname() const;
    // "month/day/20yx": "3/7/2009"; a blank or zero month or day shows "-",
    // and so does a blank or "*" year digit.
    std::string testdate() const;
    std::string testform() const;
    std::string booknum1() const;
    std::string booknum2() const;

    // The first check the record fails, or ValidationCheck::None.
    ValidationCheck FailedCheck() const;
    // The message (UTF-8) that tells the user why `check` rejects the record.
    std::string ValidationMessage(ValidationCheck check) const;

    // kRecordValid, or kRecordIgnored when a check fails.  With ShowMessages
    // the failure is shown (warning icon, OK and Cancel, no title), and
    // Cancel gives kLoadingCancelled.
    int isValid(bool ShowMessages, MessageBoxes& messages) const;

  private:
    std::string value_;
};

}  // namespace zorv
