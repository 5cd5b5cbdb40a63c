// libFuzzer target: any bytes as an examinee file go through reading, the
// loading pass with its messages (Cancel included), then the command line's
// scoring: validation with its message lines, the repeated IDs, raw scoring,
// conversion, matching against a small occupation table and the JSON
// document, and the document must come out as valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/file_scoring.h"
#include "app/cli/score_json.h"
#include "app/cli/text_message_boxes.h"
#include "examinee/codepage.h"
#include "examinee/examinee_file.h"
#include "examinee/loading.h"
#include "occupations/occupation_table.h"

namespace {

// Answers OK, or Cancel at the n-th validation message when the input asks
// for it (its first byte), so that both ways through loading are fuzzed.
class ScriptedMessageBoxes : public zorv::MessageBoxes {
  public:
    explicit ScriptedMessageBoxes(int cancelAt) : cancelAt_(cancelAt) {}
    zorv::MessageAnswer Show(const zorv::Message& message) override {
        ++shown_;
        if (message.buttons == zorv::MessageButtons::OkCancel && shown_ == cancelAt_) {
            return zorv::MessageAnswer::Cancel;
        }
        return zorv::MessageAnswer::Ok;
    }

  private:
    int cancelAt_;
    int shown_ = 0;
};

// Thirty occupations over the five zones with estimates that vary by row,
// one of them not a number (read only when FD is present).
const zorv::OccupationTable& Occupations() {
    static const zorv::OccupationTable table = [] {
        std::vector<zorv::OccupationRow> rows;
        for (int r = 0; r < 30; ++r) {
            zorv::OccupationRow row;
            row[0] = static_cast<double>(r % 5 + 1);
            row[1] = "99-" + std::to_string(1000 + r) + ".00";
            row[2] =
                r % 7 == 0 ? std::string("C++ Programmers*") : "Occupation " + std::to_string(r);
            for (int a = 0; a < 9; ++a) {
                row[static_cast<std::size_t>(3 + a)] = 60.0 + (r * 37 + a * 53) % 90;
            }
            rows.push_back(row);
        }
        rows[17][11] = std::string("n/a");
        return zorv::OccupationTable(rows);
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = zorv::SplitExamineeLines(bytes);
    const int cancelAt = size > 0 && data[0] < 8 ? data[0] : -1;
    ScriptedMessageBoxes boxes(cancelAt);
    (void)zorv::ValidateRecords(lines, boxes);
    std::ostringstream err;
    zorv::cli::FileMessageLines messages(err, "exams.dat");
    const auto results = zorv::cli::ScoreFileRecords(lines, messages, Occupations());
    if (results.records.size() != lines.size()) {
        std::abort();
    }
    for (const auto& record : results.records) {
        // Every derived property of every line, accepted or not.
        (void)record.sheet.testdate();
        (void)record.sheet.booknum2();
    }
    const auto document =
        zorv::cli::ScoreResultsJson(std::string(bytes.substr(0, 16)), results, Occupations());
    if (!nlohmann::json::accept(document)) {
        std::abort();
    }
    return 0;
}
