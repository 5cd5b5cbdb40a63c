// Makes examinee records and files for tests, benchmarks and the sample data:
// realistic names, answers that follow each examinee's ability, psychomotor
// values in their ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "examinee/record_layout.h"

namespace zorv::tools {

// Writes `text` into `record` at `field`, cut or padded with blanks to the
// field's width; the record grows with blanks when it is too short.
void PutField(std::string& record, record::Field field, std::string_view text);

struct ExamineeFields {
    std::string id = "000123456";
    std::string lastname = "SMITH";
    std::string firstname = "MARY";
    std::string midinit = "J";
    std::string form = "1";
    std::string booklet1 = "00004711";
    std::string booklet2 = "00004711";
    std::string testdate = "030709";  // columns 90-95: month, day, year digits
    std::string psychomotor[5] = {"075", "060", "070", "25", "30"};
    std::string responses[6];  // one character per item; missing items are blank
};

// A full record (361 characters) holding `fields`.
std::string MakeRecord(const ExamineeFields& fields);

// `count` valid records with distinct IDs, made from `seed`.
std::vector<std::string> GenerateValidRecords(std::size_t count, std::uint32_t seed);

// The lines joined with CR LF, each line ended, as a scanner writes them.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace zorv::tools
