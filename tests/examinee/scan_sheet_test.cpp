/*
 * Exercises the examinee scan-sheet parser. Each test starts from a valid fixed-width record,
 * overwrites one field with PutField, builds a CFCScanSheet from the text, and checks a derived
 * property or the validation outcome. The ID, name, date and booklet tests pin down how raw
 * columns are normalised. The validation tests check that FailedCheck reports the first failing
 * check in the order ID, booklet, form. They also check that isValid shows one OK/Cancel warning
 * only when asked to. RecordingMessageBoxes keeps every message shown and returns scripted
 * answers, so both can be inspected.
 */
#include "examinee/scan_sheet.h"

#include <gtest/gtest.h>

#include "examinee/examinee_text.h"
#include "examinee/record_layout.h"
#include "tests/support/recording_message_boxes.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

using testing::RecordingMessageBoxes;
using tools::PutField;

// A valid record of Mary J. Smith, ID 000123456, form 1.
std::string ValidRecord() {
    // Every case starts from this record, so a test that changes one field still sees the default
    // values of the others in names and messages. Booklet 2 defaults to 00004711, as
    // FormAndBookletsAreTakenUnchanged shows.
    return tools::MakeRecord(tools::ExamineeFields{});
}

// Returns a copy of the valid record with one field overwritten. A record::Field can also be given
// as a brace pair of start column and width, as the test-date test does with {90, 6} for columns
// 90-95.
std::string WithField(record::Field field, std::string_view text) {
    auto record = ValidRecord();
    PutField(record, field, text);
    return record;
}

// field is the raw nine-column text, id is the expected ID(), and valid says whether FailedCheck
// returns None once this field is placed in an otherwise valid record.
struct IdCase {
    const char* name;
    const char* field;  // columns 79-87
    const char* id;
    bool valid;
};

// A field of digits with blanks at only one end is padded to nine digits with leading zeros, so '
// 123456' and '123456   ' both give 000123456. Anything else, such as a sign, a decimal point, a
// letter or an inner blank, is kept exactly as typed and fails the ID check.
TEST(ScanSheetId, NormalisesNumbersAndKeepsEverythingElse) {
    const IdCase cases[] = {
        {"plain nine digits", "123456789", "123456789", true},
        {"blanks before the digits", "   123456", "000123456", true},
        {"blanks after the digits", "123456   ", "000123456", true},
        {"nine zeros", "000000000", "000000000", true},
        {"leading zeros kept to nine digits", "000000012", "000000012", true},
        {"letter at the end", "12345678A", "12345678A", false},
        {"inner blank", "1234 5678", "1234 5678", false},
        {"star after the digits", "12345678*", "12345678*", false},
        {"nine blanks", "         ", "         ", false},
        {"sign is no number", "-12345678", "-12345678", false},
        {"decimal point is no number", "1234567.8", "1234567.8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFCScanSheet sheet(WithField(record::kId, c.field));
        EXPECT_EQ(sheet.ID(), c.id);
        EXPECT_EQ(sheet.FailedCheck() == ValidationCheck::None, c.valid);
    }
}

// The ID field is cut at the end of the record rather than padded. So 80 blanks plus '42' leave
// the four characters '  42' in columns 79-82, which normalise to 000000042. With '4 2' the five
// characters '  4 2' keep their inner blank and stay unchanged.
TEST(ScanSheetId, ShortAndEmptyRecords) {
    EXPECT_EQ(CFCScanSheet("").ID(), "");
    EXPECT_EQ(CFCScanSheet(std::string(80, ' ') + "42").ID(), "000000042");
    EXPECT_EQ(CFCScanSheet(std::string(80, ' ') + "4 2").ID(), "  4 2");
}

struct NameCase {
    const char* name;
    const char* input;
    const char* proper;
};

// ProperCaseName lower-cases every letter, then upper-cases the first character and the character
// after each of the first two blanks only. A leading blank counts as the first blank. Two adjacent
// blanks use up both, so in 'A  B C' the 'c' stays lower-case. Bytes are handled as Windows-1252,
// so accented capitals are lowered as well.
TEST(ProperCaseName, CapitalisesAfterTheFirstTwoBlanksOnly) {
    const NameCase cases[] = {
        {"one word", "SMITH", "Smith"},
        {"two words", "MARY ANN", "Mary Ann"},
        {"three words", "VAN DER BERG", "Van Der Berg"},
        {"four words", "DE LA ROSA PEREZ", "De La Rosa perez"},
        {"hyphen starts no capital", "SMITH-JONES", "Smith-jones"},
        {"apostrophe starts no capital", "O'NEIL", "O'neil"},
        {"lower case input", "mary ann", "Mary Ann"},
        {"initial", "Q.", "Q."},
        {"empty", "", ""},
        {"leading blank is the first blank", " JOHN", " John"},
        {"two blanks together", "A  B C", "A  B c"},
        {"accented capitals in Windows-1252",
         "\xC9LODIE \xC7"
         "A",
         "\xC9lodie \xC7"
         "a"},
        {"accented letters lower-cased", "JOS\xC9 MU\xD1OZ", "Jos\xE9 Mu\xF1oz"},
        {"s caron and y diaeresis", "\x8A\x9F", "\x8A\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProperCaseName(c.input), c.proper);
    }
}

// midinit() is the middle initial plus a period, or empty when the field is blank, and it keeps
// its case. fullname() joins the proper-cased, trimmed first name, the initial (upper-cased) and
// the last name with single blanks. An empty first name still leaves its separating blank, which
// gives ' Q. Smith'.
TEST(ScanSheetNames, FirstMiddleLastAndFullName) {
    struct Case {
        const char* name;
        const char* first;
        const char* middle;
        const char* last;
        const char* midinit;
        const char* fullname;
    };
    const Case cases[] = {
        {"all three", "MARY", "J", "SMITH", "J.", "Mary J. Smith"},
        {"blank middle initial", "MARY", " ", "SMITH", "", "Mary Smith"},
        {"empty first name keeps the leading blank", "", "Q", "SMITH", "Q.", " Q. Smith"},
        {"padded fields are trimmed", "  ANN", "", "  LEE  ", "", "Ann Lee"},
        {"two-word first name", "MARY ANN", "B", "VAN DER BERG", "B.", "Mary Ann B. Van Der Berg"},
        {"lower-case middle initial", "JO", "q", "DOE", "q.", "Jo Q. Doe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = ValidRecord();
        PutField(record, record::kFirstName, c.first);
        PutField(record, record::kMiddleInitial, c.middle);
        PutField(record, record::kLastName, c.last);
        const CFCScanSheet sheet(record);
        EXPECT_EQ(sheet.midinit(), c.midinit);
        EXPECT_EQ(sheet.fullname(), c.fullname);
    }
    // firstname() and lastname() return the trimmed raw field without proper-casing.
    const CFCScanSheet sheet(WithField(record::kFirstName, "  MARY    "));
    EXPECT_EQ(sheet.firstname(), "MARY");
    EXPECT_EQ(sheet.lastname(), "SMITH");
}

// testdate() reads columns 90-95 as month, day and year pairs and formats them as M/D/20YY. The
// cases pin each form: ' 7' and '7 ' both read 7, '4*' reads 4, while '*1', 'AB' and a zero pair
// print '-'. The year is printed column by column, with '-' for any non-digit, so '*9' gives 20-9
// and two blanks give 20--.
TEST(ScanSheetTestDate, MonthDayAndYearDigits) {
    struct Case {
        const char* name;
        const char* columns;  // 90-95
        const char* date;
    };
    const Case cases[] = {
        {"all digits", "030709", "3/7/2009"},
        {"two-digit month and day", "1125 8", "11/25/20-8"},
        {"six blanks", "      ", "-/-/20--"},
        {"star in the year", "0101*9", "1/1/20-9"},
        {"blank then digit month", " 70112", "7/1/2012"},
        {"digit then blank month", "7 0112", "7/1/2012"},
        {"zero month and day show a dash", "000012", "-/-/2012"},
        {"star alone reads as zero", "*1*112", "-/-/2012"},
        {"digit then star reads the digit", "4*0312", "4/3/2012"},
        {"letters are no digits", "AB0312", "-/3/2012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CFCScanSheet(WithField({90, 6}, c.columns)).testdate(), c.date);
    }
    // Columns missing from a short record print as dashes. So an empty record gives all dashes,
    // and 89 blanks plus '12' fill only the month.
    EXPECT_EQ(CFCScanSheet("").testdate(), "-/-/20--");
    EXPECT_EQ(CFCScanSheet(std::string(89, ' ') + "12").testdate(), "12/-/20--");
}

// Booklet numbers and the form are returned exactly as the columns hold them, blanks and letters
// included. Cutting the record to 358 characters leaves only five of the eight booklet-2 columns,
// so booknum2() returns '00004'.
TEST(ScanSheetFields, FormAndBookletsAreTakenUnchanged) {
    auto record = ValidRecord();
    PutField(record, record::kBooklet1, " 12 ab  ");
    PutField(record, record::kTestForm, "2");
    const CFCScanSheet sheet(record);
    EXPECT_EQ(sheet.booknum1(), " 12 ab  ");
    EXPECT_EQ(sheet.booknum2(), "00004711");
    EXPECT_EQ(sheet.testform(), "2");
    EXPECT_EQ(CFCScanSheet(record.substr(0, 358)).booknum2(), "00004");
    EXPECT_EQ(CFCScanSheet("").testform(), "");
    // A default-constructed sheet holds an empty value until setValue stores a record.
    CFCScanSheet empty;
    EXPECT_EQ(empty.value(), "");
    empty.setValue(record);
    EXPECT_EQ(empty.value(), record);
}

const char* const kIdTail = " is invalid. The examinee will be ignored.";
const char* const kBookletTail =
    " don't match. The likely cause for this is that the response sheets were scanned out of "
    "order. The examinee will be ignored.";
const char* const kFormTail =
    " is missing or incorrect. The examinee cannot be scored without this information and will "
    "be ignored.";

// check is the first failing check FailedCheck should report. message is the one warning
// isValid(true, ...) should show.
struct ValidationCase {
    const char* name;
    std::string record;
    ValidationCheck check;
    std::string message;  // empty for a valid record
};

// Builds records that pass, records that fail one check, and one record that fails several.
// Messages name the examinee by fullname() with outer blanks trimmed, and give the raw ID columns
// after 'ID:' and two blanks. That is why the accented case shows '12 4' padded with blanks to
// nine columns, and the empty line shows no name or ID at all.
std::vector<ValidationCase> ValidationCases() {
    // Writes the same text into both booklet fields, so they compare equal until one of them is
    // overwritten.
    auto withBoth = [](const char* booklet) {
        auto record = ValidRecord();
        PutField(record, record::kBooklet1, booklet);
        PutField(record, record::kBooklet2, booklet);
        return record;
    };
    // Fails the ID, booklet and form checks at once, so only the ID message may appear.
    auto failingAll = ValidRecord();
    PutField(failingAll, record::kId, "12345678A");
    PutField(failingAll, record::kBooklet2, "99999999");
    PutField(failingAll, record::kTestForm, "3");
    // With first name and initial cleared, fullname() begins with a blank, which the message
    // drops, leaving 'Smith'.
    auto noFirstName = WithField(record::kId, "1234 5678");
    PutField(noFirstName, record::kFirstName, "");
    PutField(noFirstName, record::kMiddleInitial, "");
    auto accented = WithField(record::kLastName, "MU\xD1OZ");
    PutField(accented, record::kId, "12 4");
    return {
        {"valid form 1", ValidRecord(), ValidationCheck::None, ""},
        {"valid form 2", WithField(record::kTestForm, "2"), ValidationCheck::None, ""},
        {"booklets both blank are equal", withBoth("        "), ValidationCheck::None, ""},
        {"id of nine zeros", WithField(record::kId, "000000000"), ValidationCheck::None, ""},
        {"empty line", "", ValidationCheck::Id,
         std::string("The ID number for examinee  (ID:  )") + kIdTail},
        {"id with an inner blank", WithField(record::kId, "00012 456"), ValidationCheck::Id,
         std::string("The ID number for examinee Mary J. Smith (ID:  00012 456)") + kIdTail},
        {"name is trimmed in the message", noFirstName, ValidationCheck::Id,
         std::string("The ID number for examinee Smith (ID:  1234 5678)") + kIdTail},
        {"booklets differ", WithField(record::kBooklet2, "00004712"), ValidationCheck::Booklet,
         std::string("The numbers on the first and last sheets of the test response booklet "
                     "for examinee Mary J. Smith (ID:  000123456)") +
             kBookletTail},
        {"booklets differ in case", withBoth("abc").replace(353, 3, "ABC"),
         ValidationCheck::Booklet,
         std::string("The numbers on the first and last sheets of the test response booklet "
                     "for examinee Mary J. Smith (ID:  000123456)") +
             kBookletTail},
        {"record too short for the last booklet", ValidRecord().substr(0, 360),
         ValidationCheck::Booklet,
         std::string("The numbers on the first and last sheets of the test response booklet "
                     "for examinee Mary J. Smith (ID:  000123456)") +
             kBookletTail},
        {"blank form", WithField(record::kTestForm, " "), ValidationCheck::Form,
         std::string("The test form number (i.e., 1 or 2) for examinee Mary J. Smith "
                     "(ID:  000123456)") +
             kFormTail},
        {"form 3", WithField(record::kTestForm, "3"), ValidationCheck::Form,
         std::string("The test form number (i.e., 1 or 2) for examinee Mary J. Smith "
                     "(ID:  000123456)") +
             kFormTail},
        {"form A", WithField(record::kTestForm, "A"), ValidationCheck::Form,
         std::string("The test form number (i.e., 1 or 2) for examinee Mary J. Smith "
                     "(ID:  000123456)") +
             kFormTail},
        {"first failing check decides", failingAll, ValidationCheck::Id,
         std::string("The ID number for examinee Mary J. Smith (ID:  12345678A)") + kIdTail},
        {"accented name becomes UTF-8", accented, ValidationCheck::Id,
         std::string("The ID number for examinee Mary J. Mu\u00F1oz (ID:  12 4     )") + kIdTail},
    };
}

// In both modes isValid returns 0 for a valid record and 1 for an invalid one. With showing off
// nothing appears. With it on, an invalid record produces exactly one warning with an empty title,
// a warning icon and OK/Cancel buttons.
TEST(ScanSheetValidation, ChecksInOrderWithTheirMessages) {
    for (const auto& c : ValidationCases()) {
        SCOPED_TRACE(c.name);
        const CFCScanSheet sheet(c.record);
        EXPECT_EQ(sheet.FailedCheck(), c.check);

        RecordingMessageBoxes silent;
        EXPECT_EQ(sheet.isValid(false, silent), c.check == ValidationCheck::None ? 0 : 1);
        EXPECT_TRUE(silent.shown.empty());

        RecordingMessageBoxes boxes;
        EXPECT_EQ(sheet.isValid(true, boxes), c.check == ValidationCheck::None ? 0 : 1);
        if (c.check == ValidationCheck::None) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        const auto& shown = boxes.shown[0];
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.title, "");
        EXPECT_EQ(shown.icon, MessageIcon::Warning);
        EXPECT_EQ(shown.buttons, MessageButtons::OkCancel);
    }
}

// Answering Cancel makes isValid return kLoadingCancelled instead of 1. A valid record shows no
// warning, so the scripted Cancel is never read and the result is kRecordValid.
TEST(ScanSheetValidation, CancelAsksToStopLoading) {
    RecordingMessageBoxes boxes;
    boxes.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(CFCScanSheet("").isValid(true, boxes), kLoadingCancelled);
    RecordingMessageBoxes valid;
    valid.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(CFCScanSheet(ValidRecord()).isValid(true, valid), kRecordValid);
    EXPECT_TRUE(valid.shown.empty());
}

}  // namespace
}  // namespace zorv
