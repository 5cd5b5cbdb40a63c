/*
 * Checks the loading pass over the lines of an examinee file. ValidateRecords shows a message for
 * each invalid line and returns the indices it accepts. CountDuplicateIds and ReportDuplicateIds
 * warn about repeated IDs. BuildExamineeCollection turns accepted lines into entries with running
 * unique IDs that Find looks up. The message boxes are a recording double that keeps what was
 * shown and hands back queued answers, so the tests can check exact texts and a Cancel.
 */
#include "examinee/loading.h"

#include <gtest/gtest.h>

#include "examinee/record_layout.h"
#include "tests/support/recording_message_boxes.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

using testing::RecordingMessageBoxes;
using tools::PutField;

// The fixed end of every duplicate-ID message. It follows the ID directly, so the message reads
// '... the ID number X' followed by this text.
const char* const kDuplicateTail =
    ".\r\n\r\nYou can stop the application at this point and edit the Examinee Information File "
    "so that the IDs are unique or you can continue.\r\n\r\nIf you elect to continue and elect to "
    "have the application save the reports it generates to the folder you specify, it will save "
    "the first report to the file name containing only the ID number (if that file name has not "
    "already been used to save a report for a different batch of examinees).  Each subsequent "
    "report will be saved to a unique file name using the ID followed by a dash and then a "
    "unique number.  The unique number will start at 1.  The application will take the first "
    "ID-unique number combination which has not yet been used to save reports in the folder "
    "you select.";

// Builds a full record with the given ID and names and an empty middle initial; the generator
// fills the other fields.
std::string Record(const char* id, const char* first, const char* last) {
    tools::ExamineeFields fields;
    fields.id = id;
    fields.firstname = first;
    fields.lastname = last;
    fields.midinit = "";
    return tools::MakeRecord(fields);
}

// A record with test form 9, which validation refuses as a bad form.
std::string Invalid(const char* id) {
    auto record = Record(id, "BAD", "FORM");
    PutField(record, record::kTestForm, "9");
    return record;
}

TEST(ValidateRecords, AcceptsValidLinesAndReportsEachInvalidOneOnce) {
    // The empty line is invalid too and yields a message with a blank ID. Each invalid line gets
    // exactly one message, and the accepted indices skip both bad lines.
    const std::vector<std::string> lines = {Record("111111111", "ANN", "ONE"), Invalid("222222222"),
                                            "", Record("333333333", "BOB", "THREE")};
    RecordingMessageBoxes boxes;
    const auto pass = ValidateRecords(lines, boxes);
    EXPECT_FALSE(pass.cancelled);
    EXPECT_EQ(pass.accepted, (std::vector<std::size_t>{0, 3}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[0].text.find("Bad Form (ID:  222222222)"), std::string::npos);
    EXPECT_EQ(boxes.shown[1].text,
              "The ID number for examinee  (ID:  ) is invalid. The examinee will be ignored.");
}

TEST(ValidateRecords, CancelInTheThirdMessageLoadsNothing) {
    const std::vector<std::string> lines = {Invalid("000000001"), Record("000000002", "A", "B"),
                                            Invalid("000000003"), Invalid("000000004"),
                                            Record("000000005", "C", "D")};
    RecordingMessageBoxes boxes;
    // Answers are used in order. Cancel on the third message ends the pass there, and it accepts
    // nothing, not even the valid record before it.
    boxes.answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Cancel};
    const auto pass = ValidateRecords(lines, boxes);
    EXPECT_TRUE(pass.cancelled);
    EXPECT_TRUE(pass.accepted.empty());
    EXPECT_EQ(boxes.shown.size(), 3u);
}

TEST(DuplicateIds, CountsInOrderOfFirstOccurrenceWithTheExactMessage) {
    // The last ID differs from 000000001 only by its trailing space, so it is not counted with it.
    const std::vector<std::string> ids = {"000000007", "000000001", "000000007", "000000002",
                                          "000000001", "000000007", "00000001 "};
    const auto duplicates = CountDuplicateIds(ids);
    ASSERT_EQ(duplicates.size(), 2u);
    EXPECT_EQ(duplicates[0].id, "000000007");
    EXPECT_EQ(duplicates[0].count, 3u);
    EXPECT_EQ(duplicates[1].id, "000000001");
    EXPECT_EQ(duplicates[1].count, 2u);

    RecordingMessageBoxes boxes;
    ReportDuplicateIds(duplicates, boxes);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text,
              std::string("The Examinee Information File you selected has 3 test booklets with "
                          "the ID number 000000007") +
                  kDuplicateTail);
    EXPECT_EQ(boxes.shown[1].text,
              std::string("The Examinee Information File you selected has 2 test booklets with "
                          "the ID number 000000001") +
                  kDuplicateTail);
    for (const auto& shown : boxes.shown) {
        EXPECT_EQ(shown.title, "");
        EXPECT_EQ(shown.icon, MessageIcon::None);
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    }
    // IDs that are all unique, and an empty list, give no duplicates.
    EXPECT_TRUE(CountDuplicateIds({"1", "2", "3"}).empty());
    EXPECT_TRUE(CountDuplicateIds({}).empty());
}

// Nine-digit IDs are counted as numbers, any other as text; either way the
// order is that of the first occurrence and the IDs come back as they were.
TEST(DuplicateIds, NineDigitsAndOtherIdsTogether) {
    // 0000000005 has ten digits and 000000005 nine, so they are counted apart. 0000000005 appears
    // twice, while 000000005 appears once and is not reported.
    const auto duplicates =
        CountDuplicateIds({"12345678X", "999999999", "000000000", "0000000005", "12345678X",
                           "000000000", "999999999", "0000000005", "000000005", "999999999"});
    ASSERT_EQ(duplicates.size(), 4u);
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"12345678X", 2}, {"999999999", 3}, {"000000000", 2}, {"0000000005", 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(duplicates[i].id, expected[i].first);
        EXPECT_EQ(duplicates[i].count, expected[i].second);
    }
}

TEST(BuildExamineeCollection, RunningNumbersCountAcceptedRecordsOverTheFile) {
    const std::vector<std::string> lines = {
        Record("000123456", "MARY", "SMITH"), Invalid("000555555"),
        Record("000987654", "JOHN", "DOE"), Record("000123456", "", "LEE")};
    RecordingMessageBoxes boxes;
    const auto pass = ValidateRecords(lines, boxes);
    const auto collection = BuildExamineeCollection(lines, pass.accepted);

    ASSERT_EQ(collection.size(), 3u);
    const auto& entries = collection.entries();
    EXPECT_EQ(entries[0].uniqueId, "000123456-1");
    EXPECT_EQ(entries[1].uniqueId, "000987654-2");
    EXPECT_EQ(entries[2].uniqueId, "000123456-3");
    EXPECT_EQ(entries[2].line, 3u);
    // A list row is ':ID:First Last:uniqueId' with the names in title case. An empty first name
    // leaves a leading space before the last name.
    EXPECT_EQ(ExamineeListRow(entries[0].sheet, entries[0].uniqueId),
              ":000123456:Mary Smith:000123456-1");
    EXPECT_EQ(ExamineeListRow(entries[2].sheet, entries[2].uniqueId),
              ":000123456: Lee:000123456-3");

    ASSERT_NE(collection.Find("000987654-2"), nullptr);
    EXPECT_EQ(collection.Find("000987654-2")->value(), lines[2]);
    // Find matches only a whole unique ID. Wrong or zero numbers, a missing number, a leading
    // zero, a bare number and the empty text all miss.
    for (const char* unknown : {"000987654-1", "000987654-4", "000987654-0", "000987654-", "2",
                                "000987654-02", "-2", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(collection.Find(unknown), nullptr);
    }
    // UniqueID joins the ID, a dash and the number in decimal.
    EXPECT_EQ(UniqueID("000000001", 12), "000000001-12");
}

}  // namespace
}  // namespace zorv
