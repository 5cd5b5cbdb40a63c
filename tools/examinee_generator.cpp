/*
 * Builds fixed-column examinee records. PutField writes one field into a record, and MakeRecord
 * lays out every field of an ExamineeFields at the record:: column positions. GenerateValidRecords
 * fills those fields with seeded, plausible random values, drawing each answer against the real
 * answer keys. JoinLines joins the records into one text with CR LF line ends. With the same
 * standard library, the same count and seed always give the same records.
 */
#include "tools/examinee_generator.h"

#include <array>
#include <random>

#include "scoring/answer_keys.h"

namespace zorv::tools {
namespace {

// The names include blanks, apostrophes and hyphens, so the records exercise those characters in
// name fields.
constexpr std::array<const char*, 40> kFirstNames = {
    "MARY",      "JAMES",   "PATRICIA", "ROBERT",    "JENNIFER", "MICHAEL", "LINDA",   "WILLIAM",
    "ELIZABETH", "DAVID",   "BARBARA",  "RICHARD",   "SUSAN",    "JOSEPH",  "JESSICA", "THOMAS",
    "SARAH",     "CHARLES", "KAREN",    "CHRISTOPH", "NANCY",    "DANIEL",  "LISA",    "MATTHEW",
    "BETTY",     "ANTHONY", "MARGARET", "MARK",      "SANDRA",   "DONALD",  "ASHLEY",  "STEVEN",
    "MARY ANN",  "JOSE",    "ROSA",     "KEVIN",     "ANGELA",   "BRIAN",   "MELISSA", "GEORGE"};
constexpr std::array<const char*, 40> kLastNames = {
    "SMITH",      "JOHNSON",   "WILLIAMS", "BROWN",     "JONES",   "GARCIA",      "MILLER",
    "DAVIS",      "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ",   "GONZALEZ",    "WILSON",
    "ANDERSON",   "THOMAS",    "TAYLOR",   "MOORE",     "JACKSON", "MARTIN",      "LEE",
    "PEREZ",      "THOMPSON",  "WHITE",    "HARRIS",    "SANCHEZ", "CLARK",       "RAMIREZ",
    "LEWIS",      "ROBINSON",  "WALKER",   "YOUNG",     "O'NEIL",  "SMITH-JONES", "VAN DER BERG",
    "DE LA ROSA", "NGUYEN",    "HILL",     "FLORES",    "GREEN"};

// Pads with leading zeros up to width; a longer value is kept whole, not cut. For example,
// Digits(7, 3) gives "007".
std::string Digits(unsigned value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return text;
}

}  // namespace

// field.start is a 1-based column. A record too short for the field is first padded with blanks.
// Text longer than the width is cut, and shorter text is padded with blanks; {90, 6} covers
// indices 89 to 94.
void PutField(std::string& record, record::Field field, std::string_view text) {
    const std::size_t end = field.start - 1 + field.width;
    if (record.size() < end) {
        record.resize(end, ' ');
    }
    for (std::size_t i = 0; i < field.width; ++i) {
        record[field.start - 1 + i] = i < text.size() ? text[i] : ' ';
    }
}

std::string MakeRecord(const ExamineeFields& fields) {
    // Starting from a full-length record of blanks leaves every column not set below as blank.
    std::string record(record::kFullRecordLength, ' ');
    PutField(record, {1, 10}, "ZV42SCAN01");  // scanner batch columns, never read
    PutField(record, record::kBooklet1, fields.booklet1);
    PutField(record, record::kLastName, fields.lastname);
    PutField(record, record::kFirstName, fields.firstname);
    PutField(record, record::kMiddleInitial, fields.midinit);
    PutField(record, record::kTestForm, fields.form);
    PutField(record, record::kId, fields.id);
    // The test date goes into columns 90 to 95 by literal position.
    PutField(record, {90, 6}, fields.testdate);
    for (int i = 0; i < 5; ++i) {
        PutField(record, record::kPsychomotor[i], fields.psychomotor[i]);
    }
    for (int part = 0; part < 6; ++part) {
        PutField(record, record::kPartResponses[part], fields.responses[part]);
    }
    PutField(record, record::kBooklet2, fields.booklet2);
    return record;
}

std::vector<std::string> GenerateValidRecords(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&random](unsigned low, unsigned high) {
        return std::uniform_int_distribution<unsigned>(low, high)(random);
    };
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        ExamineeFields fields;
        // % binds tighter than +, so each id lies between 100000000 and 999999999 and always has
        // nine digits. For example, n = 1 gives 100007919.
        fields.id = Digits(static_cast<unsigned>(100000000 + n * 7919 % 900000000), 9);
        fields.firstname = kFirstNames[uniform(0, kFirstNames.size() - 1)];
        fields.lastname = kLastNames[uniform(0, kLastNames.size() - 1)];
        // One examinee in four, on average, has no middle initial.
        fields.midinit =
            uniform(0, 3) == 0 ? "" : std::string(1, static_cast<char>('A' + uniform(0, 25)));
        const int form = static_cast<int>(uniform(1, 2));
        fields.form = std::to_string(form);
        // Both booklet fields always carry the same number.
        fields.booklet1 = fields.booklet2 = Digits(uniform(1, 99999999), 8);
        // Gives MMDD, then "1", then a digit from 0 to 2, six characters in all. Days stop at 28,
        // so every month is valid.
        fields.testdate = Digits(uniform(1, 12), 2) + Digits(uniform(1, 28), 2) + "1" +
                          std::to_string(uniform(0, 2));
        fields.psychomotor[0] = Digits(uniform(18, 130), 3);
        fields.psychomotor[1] = Digits(uniform(1, 144), 3);
        fields.psychomotor[2] = Digits(uniform(1, 144), 3);
        fields.psychomotor[3] = Digits(uniform(1, 50), 2);
        fields.psychomotor[4] = Digits(uniform(1, 50), 2);
        // Each examinee answers right with a probability of their own, leaves
        // some items blank near the end of a part and guesses the rest.
        const double ability = std::uniform_real_distribution<double>(0.3, 0.95)(random);
        for (int part = 1; part <= 6; ++part) {
            const auto key = AnswerKey(part, form);
            std::string answers;
            // Up to a fifth of the items at the end of a part are left unanswered. For example, a
            // 30-item key gives 0 to 6 blanks.
            const std::size_t reached =
                key.size() - uniform(0, static_cast<unsigned>(key.size() / 5));
            for (std::size_t item = 0; item < key.size(); ++item) {
                if (item >= reached) {
                    answers += ' ';
                } else if (std::bernoulli_distribution(ability)(random)) {
                    answers += key[item];
                } else {
                    // A guess that happens to equal the key is moved to the next digit, with '5'
                    // wrapping to '1', so a guess is never right.
                    char guess = static_cast<char>('1' + uniform(0, 4));
                    answers += guess == key[item]
                                   ? (guess == '5' ? '1' : static_cast<char>(guess + 1))
                                   : guess;
                }
            }
            fields.responses[part - 1] = answers;
        }
        records.push_back(MakeRecord(fields));
    }
    return records;
}

// Every line, the last one included, ends with CR LF. An empty vector gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace zorv::tools
