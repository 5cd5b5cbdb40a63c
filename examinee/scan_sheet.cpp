/*
 * Reads an examinee's fields out of fixed columns of one record line and decides whether the
 * examinee can be scored. Each accessor slices the stored line again through FieldOf, so nothing
 * is cached and a setValue is seen at once. FailedCheck runs the ID, booklet and form checks in
 * that order. ValidationMessage turns the failed check into a UTF-8 warning built from the name
 * and ID, and isValid joins the two, showing that warning as an optional OK/Cancel message box.
 */
#include "examinee/scan_sheet.h"

#include <cstdint>

#include "base/general_utility.h"
#include "examinee/codepage.h"
#include "examinee/examinee_text.h"
#include "examinee/record_layout.h"

namespace zorv {
namespace {

std::string_view FieldOf(const std::string& value, record::Field field) {
    return Mid(value, field.start, field.width);
}

// A month or day field: "-" when both characters are blank or the value is
// 0, else the number its leading digits make (blanks skipped), without
// leading zeros.
std::string DatePart(std::string_view field) {
    // Example: " 7" and "07" both give "7", and "3x" gives "3"; "x3" and "  " give "-", because a
    // non-digit ends the scan and a zero shows as "-".
    std::uint32_t number = 0;
    for (const char c : field) {
        if (c == ' ') {
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number == 0 ? std::string("-") : std::to_string(number);
}

// A year digit: "-" for a blank, a "*" or a column beyond the end of the line.
char YearDigit(std::string_view field) {
    // Any other character, digit or not, is returned as it stands.
    if (field.empty() || field[0] == ' ' || field[0] == '*') {
        return '-';
    }
    return field[0];
}

struct CheckText {
    const char* leadIn;
    const char* tail;
};

CheckText TextOf(ValidationCheck check) {
    switch (check) {
        case ValidationCheck::Id:
            return {"The ID number for examinee ", " is invalid. The examinee will be ignored."};
        case ValidationCheck::Booklet:
            return {
                "The numbers on the first and last sheets of the test response booklet for "
                "examinee ",
                " don't match. The likely cause for this is that the response sheets were "
                "scanned out of order. The examinee will be ignored."};
        case ValidationCheck::Form:
            return {"The test form number (i.e., 1 or 2) for examinee ",
                    " is missing or incorrect. The examinee cannot be scored without this "
                    "information and will be ignored."};
        case ValidationCheck::None:
            break;
    }
    return {"", ""};
}

}  // namespace

std::string CFCScanSheet::ID() const {
    const auto field = FieldOf(value_, record::kId);
    const auto digits = TrimBlanks(field);
    // A blank ID, or one holding a non-digit, is returned raw with its blanks; FailedCheck then
    // rejects it because it is shorter than nine characters or not all digits.
    if (digits.empty() || !IsAllDigits(digits)) {
        return std::string(field);
    }
    // At most nine digits: the number is the digits without leading zeros,
    // written back with at least nine digits.
    const auto significant = digits.find_first_not_of('0');
    // Example: "  0004567" trims to "0004567", whose number is "4567", padded to "000004567"; all
    // zeros keep a single "0" and give "000000000".
    const auto number =
        significant == std::string_view::npos ? std::string_view("0") : digits.substr(significant);
    std::string id;
    if (number.size() < 9) {
        id.assign(9 - number.size(), '0');
    }
    id.append(number);
    return id;
}

std::string CFCScanSheet::firstname() const {
    return std::string(TrimBlanks(FieldOf(value_, record::kFirstName)));
}

std::string CFCScanSheet::midinit() const {
    const auto field = TrimBlanks(FieldOf(value_, record::kMiddleInitial));
    // A blank initial, or a line that ends before the column, gives the empty text, so fullname
    // adds no extra blank for it.
    if (field.size() != 1) {
        return {};
    }
    return std::string(field) + ".";
}

std::string CFCScanSheet::lastname() const {
    return std::string(TrimBlanks(FieldOf(value_, record::kLastName)));
}

std::string CFCScanSheet::fullname() const {
    std::string name = ProperCaseName(firstname()) + " ";
    const auto initial = midinit();
    if (!initial.empty()) {
        name += ProperCaseName(initial) + " ";
    }
    name += ProperCaseName(lastname());
    return name;
}

std::string CFCScanSheet::testdate() const {
    std::string date = DatePart(FieldOf(value_, record::kTestMonth));
    date += '/';
    date += DatePart(FieldOf(value_, record::kTestDay));
    date += "/20";
    date += YearDigit(FieldOf(value_, record::kYearTens));
    date += YearDigit(FieldOf(value_, record::kYearUnits));
    return date;
}

std::string CFCScanSheet::testform() const {
    return std::string(FieldOf(value_, record::kTestForm));
}

std::string CFCScanSheet::booknum1() const {
    return std::string(FieldOf(value_, record::kBooklet1));
}

std::string CFCScanSheet::booknum2() const {
    return std::string(FieldOf(value_, record::kBooklet2));
}

ValidationCheck CFCScanSheet::FailedCheck() const {
    const auto id = ID();
    // A padded ID from ID() always passes; a raw one fails here either by its length or by a
    // non-digit.
    if (id.size() < 9 || !IsAllDigits(std::string_view(id).substr(0, 9))) {
        return ValidationCheck::Id;
    }
    // Both booklet fields are compared raw, blanks included, so "1234 " and " 1234" do not match.
    if (FieldOf(value_, record::kBooklet1) != FieldOf(value_, record::kBooklet2)) {
        return ValidationCheck::Booklet;
    }
    const auto form = FieldOf(value_, record::kTestForm);
    // The form column must hold exactly "1" or "2"; a blank, or a line that ends before the
    // column, fails.
    if (form != "1" && form != "2") {
        return ValidationCheck::Form;
    }
    return ValidationCheck::None;
}

std::string CFCScanSheet::ValidationMessage(ValidationCheck check) const {
    const auto text = TextOf(check);
    std::string message = text.leadIn;
    // Trimming drops the leading blank that fullname gives for an empty first name; the record's
    // Windows-1252 bytes are converted because the message is UTF-8.
    message += Windows1252ToUtf8(TrimBlanks(fullname()));
    message += " (ID:  ";
    message += Windows1252ToUtf8(DisplayID(ID()));
    message += ")";
    message += text.tail;
    return message;
}

int CFCScanSheet::isValid(bool ShowMessages, MessageBoxes& messages) const {
    const auto check = FailedCheck();
    if (check == ValidationCheck::None) {
        return kRecordValid;
    }
    if (!ShowMessages) {
        return kRecordIgnored;
    }
    // The box has no title and OK as its default answer; Cancel stops the whole load, and any
    // other answer only skips this record.
    const Message message{MessageIcon::Warning, "", ValidationMessage(check),
                          MessageButtons::OkCancel, MessageAnswer::Ok};
    return messages.Show(message) == MessageAnswer::Cancel ? kLoadingCancelled : kRecordIgnored;
}

}  // namespace zorv
