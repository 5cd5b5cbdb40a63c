/*
 * Writes the scores CSV of a run: one row per record, in line order, with rejected records placed
 * among the accepted ones. WriteScoresCsv scores, converts and matches each accepted examinee
 * again and hands the result to ScoresCsvWriter. Its constructor writes a UTF-8 byte-order mark
 * and the header before any row. Text fields pass through CsvTextField, which replaces invalid
 * UTF-8, puts an apostrophe before texts starting with =, +, -, @, tab or CR, and quotes where
 * needed. Numbers pass through CsvNumber, rounded to two decimals. Each row ends in CR LF.
 */
#include "reports/scores_csv.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/general_utility.h"
#include "base/progress.h"
#include "examinee/codepage.h"
#include "examinee/examinee_text.h"
#include "occupations/occupation_match.h"
#include "scoring/score_arrays.h"

namespace zorv {

// Accepted pushes its fields in this order, so a change here needs the same change there. A
// rejected row fills only the first four columns.
const std::vector<std::string_view> kScoresCsvColumns = {"line",
                                                         "accepted",
                                                         "reason",
                                                         "id",
                                                         "unique_id",
                                                         "last_name",
                                                         "first_name",
                                                         "middle_initial",
                                                         "full_name",
                                                         "test_date",
                                                         "test_form",
                                                         "raw_1",
                                                         "raw_2",
                                                         "raw_3",
                                                         "raw_4",
                                                         "raw_5",
                                                         "raw_6",
                                                         "raw_7",
                                                         "raw_8",
                                                         "raw_9",
                                                         "raw_10",
                                                         "raw_11",
                                                         "right_4",
                                                         "right_5",
                                                         "right_6",
                                                         "omitted_parts",
                                                         "AR",
                                                         "CO",
                                                         "VA",
                                                         "SA",
                                                         "CP",
                                                         "FP",
                                                         "MC",
                                                         "MD",
                                                         "FD",
                                                         "AR_percentile",
                                                         "CO_percentile",
                                                         "VA_percentile",
                                                         "SA_percentile",
                                                         "CP_percentile",
                                                         "FP_percentile",
                                                         "MC_percentile",
                                                         "MD_percentile",
                                                         "FD_percentile",
                                                         "zone_1",
                                                         "zone_2",
                                                         "zone_3",
                                                         "zone_4",
                                                         "zone_5",
                                                         "repeated_id",
                                                         "report_files"};

namespace {

// Written once, before the header, by the constructor.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// not one (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // `text` must not be empty. ValidUtf8 only calls this while bytes remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 fall to the final branch, as do stray
    // continuation bytes 0x80 to 0xBF. The second byte's range is narrowed after E0 (overlong
    // forms), ED (surrogates), F0 (overlong forms) and F4 (values above U+10FFFF).
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // The size is checked before any byte after the lead is read, so a sequence cut off at the end
    // gives 0. For example, a lone trailing 0xE2 gives 0.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    // Bytes after the second need only be continuation bytes, 0x80 to 0xBF.
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        // Each invalid byte becomes one U+FFFD, and scanning resumes at the next byte. So E2 82 41
        // becomes U+FFFD, U+FFFD and "A".
        if (length == 0) {
            AppendUtf8(valid, U'\uFFFD');
            text.remove_prefix(1);
        } else {
            valid.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return valid;
}

std::string Score(double value) {
    // MissingScore gives an empty field.
    return value == MissingScore ? std::string() : CsvNumber(value);
}

std::string Count(long long value) {
    return std::to_string(value);
}

std::string Text1252(std::string_view windows1252) {
    // Scan-sheet fields are Windows-1252 bytes, converted before the CSV rules apply.
    return CsvTextField(Windows1252ToUtf8(windows1252));
}

}  // namespace

std::string CsvNumber(double value) {
    // NaN and infinities give an empty field.
    if (!std::isfinite(value)) {
        return std::string();
    }
    // With no precision given, to_chars writes the shortest digits that read back to the same
    // value. The largest double needs 309 digits before the point, so 400 chars hold any finite
    // value.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) {
        return std::string();
    }
    std::string digits(buffer, end);
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    std::string whole = digits;
    std::string fraction;
    if (const auto point = digits.find('.'); point != std::string::npos) {
        whole = digits.substr(0, point);
        fraction = digits.substr(point + 1);
    }
    if (fraction.size() > 2) {
        // Rounds half up on the third decimal of those digits, so 2.345 becomes 2.35. For 0.996,
        // the kept digits "099" carry to "100", giving whole "1" and fraction "00".
        const bool up = fraction[2] >= '5';
        fraction.resize(2);
        if (up) {
            // Adds one in the last kept place, carrying leftwards.
            std::string number = whole + fraction;
            std::size_t i = number.size();
            while (i > 0) {
                --i;
                if (number[i] == '9') {
                    number[i] = '0';
                } else {
                    ++number[i];
                    break;
                }
                // When every digit was 9, the carry needs a new leading 1. For 9.995, "999"
                // becomes "1000", so whole is "10".
                if (i == 0) {
                    number.insert(number.begin(), '1');
                }
            }
            // The last two digits are the fraction again, and the whole part may have grown by one
            // digit.
            whole = number.substr(0, number.size() - 2);
            fraction = number.substr(number.size() - 2);
        }
    }
    // Trailing zeros go, so 1.50 prints as "1.5" and 1.00 as "1", with no point.
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string text = whole;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    // The minus sign comes back only when a non-zero digit survives rounding, so -0.001 and -0
    // both print as "0".
    if (negative && text.find_first_not_of("0.") != std::string::npos) {
        text.insert(text.begin(), '-');
    }
    return text;
}

std::string CsvTextField(std::string_view utf8) {
    std::string text = ValidUtf8(utf8);
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        text.insert(text.begin(), '\'');
    }
    // Only texts holding a comma, a quote, CR or LF are quoted, with each inner quote doubled: a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

ScoresCsvWriter::ScoresCsvWriter(std::ostream& out) : out_(out) {
    out_ << kByteOrderMark;
    std::vector<std::string> header(kScoresCsvColumns.begin(), kScoresCsvColumns.end());
    EndRow(header);
}

void ScoresCsvWriter::Rejected(std::size_t line, std::string_view id, std::string_view message) {
    std::string reason;
    reason.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        // A CR LF pair becomes one blank, because the CR is skipped and the LF is replaced. A lone
        // CR or LF also becomes a blank.
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            continue;  // CR LF is one line break
        }
        reason += message[i] == '\r' || message[i] == '\n' ? ' ' : message[i];
    }
    // The vector has one entry per column, so the columns after id stay empty.
    std::vector<std::string> fields(kScoresCsvColumns.size());
    fields[0] = std::to_string(line);
    fields[1] = "no";
    fields[2] = CsvTextField(reason);
    // The rejected row's ID is trimmed; the accepted row's id field is not.
    fields[3] = Text1252(TrimBlanks(DisplayID(id)));
    EndRow(fields);
}

void ScoresCsvWriter::Accepted(std::size_t line, std::string_view uniqueId,
                               const CFCScanSheet& sheet, const ExamineeResult& result,
                               bool repeatedId, const std::vector<std::string>& reportFiles) {
    std::vector<std::string> fields;
    fields.reserve(kScoresCsvColumns.size());
    fields.push_back(std::to_string(line));
    fields.push_back("yes");
    // The reason column stays empty on accepted rows.
    fields.emplace_back();
    fields.push_back(Text1252(DisplayID(sheet.ID())));
    fields.push_back(Text1252(uniqueId));
    fields.push_back(Text1252(sheet.lastname()));
    fields.push_back(Text1252(sheet.firstname()));
    fields.push_back(Text1252(sheet.midinit()));
    fields.push_back(Text1252(sheet.fullname()));
    fields.push_back(Text1252(sheet.testdate()));
    fields.push_back(Text1252(sheet.testform()));
    for (const double raw : result.rawScores) {
        fields.push_back(Score(raw));
    }
    for (const double right : result.uncorrected) {
        fields.push_back(Score(right));
    }
    std::string omitted;
    for (std::size_t part = 0; part < result.partOmitted.size(); ++part) {
        if (result.partOmitted[part]) {
            // Omitted parts are numbered from 1 and separated by blanks, e.g. "2 5", so the field
            // needs no quoting.
            omitted += omitted.empty() ? "" : " ";
            omitted += std::to_string(part + 1);
        }
    }
    fields.push_back(omitted);
    for (const double ability : result.abilityScores) {
        fields.push_back(Score(ability));
    }
    for (const auto percentile : result.percentiles) {
        // A negative percentile leaves its field empty.
        fields.push_back(percentile < 0 ? std::string() : Count(percentile));
    }
    for (const auto count : result.matchCounts) {
        fields.push_back(Count(count));
    }
    fields.push_back(repeatedId ? "yes" : "no");
    std::string files;
    for (const auto& file : reportFiles) {
        // Files are joined with "; " into one field. It is quoted only if some name holds a comma,
        // a quote or a line break.
        files += files.empty() ? "" : "; ";
        files += file;
    }
    fields.push_back(CsvTextField(files));
    EndRow(fields);
}

// Fields are written as given, already quoted by the callers, so only commas and CR LF are added
// here.
void ScoresCsvWriter::EndRow(std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out_ << (i == 0 ? "" : ",") << fields[i];
    }
    out_ << kLineEnd;
}

void WriteScoresCsv(std::ostream& out, const ExamineeCollection& examinees,
                    const std::vector<RejectedRecord>& rejected, const OccupationTable& occupations,
                    const std::unordered_map<std::string, std::vector<std::string>>& reportFiles) {
    // The IDs are gathered only to find the repeated ones. Every accepted row whose sheet ID is
    // among those that CountDuplicateIds returns gets "yes" in repeated_id.
    std::vector<std::string> ids;
    ids.reserve(examinees.size());
    for (const auto& entry : examinees.entries()) {
        ids.push_back(entry.sheet.ID());
    }
    std::unordered_map<std::string, bool> repeated;
    for (const auto& duplicate : CountDuplicateIds(ids)) {
        repeated[duplicate.id] = true;
    }

    ScoresCsvWriter writer(out);
    NoProgress progress;
    // One NoProgress, one ranks table and one empty file list serve every examinee.
    OccupationMatches ranks;
    const std::vector<std::string> noFiles;
    auto nextRejected = rejected.begin();
    // Writes each rejected record whose line is below `line` and advances one shared iterator.
    // This keeps rejected rows in line order only when `rejected` is sorted by line.
    const auto writeRejectedBefore = [&](std::size_t line) {
        for (; nextRejected != rejected.end() && nextRejected->line < line; ++nextRejected) {
            writer.Rejected(nextRejected->line, nextRejected->id, nextRejected->message);
        }
    };
    for (const auto& entry : examinees.entries()) {
        // The CSV shows entry.line + 1, and rejected records are compared against that number.
        const std::size_t line = entry.line + 1;
        writeRejectedBefore(line);
        // Each accepted examinee is scored, converted and matched in that order, each step working
        // on the same result.
        ExamineeResult result = ScoringStep(entry.sheet.value());
        ConversionStep(result);
        MatchingStep(result, occupations, progress, ranks);
        // Report files are keyed by the unique ID. An examinee with no entry gets an empty
        // report_files field.
        const auto files = reportFiles.find(entry.uniqueId);
        writer.Accepted(line, entry.uniqueId, entry.sheet, result,
                        repeated.count(entry.sheet.ID()) > 0,
                        files == reportFiles.end() ? noFiles : files->second);
    }
    // The largest size_t writes every rejected record that follows the last accepted one.
    writeRejectedBefore(static_cast<std::size_t>(-1));
}

}  // namespace zorv
