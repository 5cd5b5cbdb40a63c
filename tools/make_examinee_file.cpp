// make_examinee_file COUNT SEED OUTPUT   writes COUNT valid records
// make_examinee_file --sample OUTPUT     writes the bundled sample file: valid
//     examinees with a few records that cannot be scored and one repeated ID.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/examinee_generator.h"

namespace {

using zorv::tools::PutField;
namespace record = zorv::record;

std::vector<std::string> SampleRecords() {
    auto records = zorv::tools::GenerateValidRecords(50, 20121202);
    // An ID with an inner blank.
    PutField(records[6], record::kId, "00012 456");
    // Booklet sheets scanned out of order.
    PutField(records[13], record::kBooklet2, "00000001");
    // A test form that was not marked, and one that does not exist.
    PutField(records[21], record::kTestForm, " ");
    PutField(records[29], record::kTestForm, "3");
    // The same ID on two booklets.
    PutField(records[40], record::kId, std::string(zorv::record::kId.width, ' '));
    PutField(records[40], record::kId, records[4].substr(record::kId.start - 1, 9));
    // Accented names in the scanner's code page (JOSÉ MUÑOZ).
    PutField(records[10], record::kFirstName, "JOS\xC9");
    PutField(records[10], record::kLastName, "MU\xD1OZ");
    // A part left wholly blank, and psychomotor fields with stray marks.
    PutField(records[17], record::kPartResponses[2], "");
    PutField(records[25], record::kPsychomotor[0], "*12");
    PutField(records[25], record::kPsychomotor[3], "A7");
    // A short record the scanner cut off.
    records.push_back(records[33].substr(0, 200));
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> records;
    std::string output;
    if (argc == 3 && std::string(argv[1]) == "--sample") {
        records = SampleRecords();
        output = argv[2];
    } else if (argc == 4) {
        records = zorv::tools::GenerateValidRecords(
            std::strtoul(argv[1], nullptr, 10),
            static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
        output = argv[3];
    } else {
        std::cerr << "usage: make_examinee_file COUNT SEED OUTPUT | --sample OUTPUT\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out << zorv::tools::JoinLines(records);
    out.flush();
    if (!out) {
        std::cerr << "make_examinee_file: cannot write " << output << '\n';
        return 1;
    }
    return 0;
}
