/*
 * Reads the answer-key data file into a map keyed by form and part, then checks that AnswerKey
 * matches it for forms 1-2 and parts 1-6, and that part 0 or form 3 give an empty key.
 */
#include "scoring/answer_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace zorv {
namespace {

// The data file and the keys compiled from it agree, and every key has one
// digit 1-5 per item of its part.
TEST(AnswerKeys, EveryKeyHasOneDigitPerItem) {
    std::ifstream file(ZORV_SOURCE_DIR "/scoring/data/answer-keys.txt");
    ASSERT_TRUE(file) << "answer-keys.txt not found";
    // Keying on (form, part) makes emplace return false for a repeated pair, so a duplicated line
    // fails the test.
    std::map<std::pair<int, int>, std::string> fromFile;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int form = 0;
        int part = 0;
        std::string digits;
        ASSERT_TRUE(fields >> form >> part >> digits) << line;
        EXPECT_TRUE(fromFile.emplace(std::pair{form, part}, digits).second) << line;
    }
    // Two forms times six parts gives 12 lines.
    EXPECT_EQ(fromFile.size(), 12u);
    for (int form = 1; form <= 2; ++form) {
        for (int part = 1; part <= 6; ++part) {
            SCOPED_TRACE("form " + std::to_string(form) + " part " + std::to_string(part));
            // AnswerKey takes the part first, then the form.
            const auto key = AnswerKey(part, form);
            EXPECT_EQ(key.size(), static_cast<std::size_t>(kPartItemCounts[part - 1]));
            EXPECT_EQ(key.find_first_not_of("12345"), std::string_view::npos);
            // operator[] yields an empty string for any pair absent from the file.
            EXPECT_EQ(key, (fromFile[{form, part}]));
        }
    }
    EXPECT_EQ(AnswerKey(0, 1), "");
    EXPECT_EQ(AnswerKey(1, 3), "");
}

}  // namespace
}  // namespace zorv
