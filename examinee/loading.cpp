/*
 * Turns record lines into scorable examinees in separate passes. ValidateRecords picks the indexes
 * of passing records. CountDuplicateIds, through IdCounter, finds repeated IDs among them for
 * ReportDuplicateIds. BuildExamineeCollection numbers the accepted records so that each key is its
 * ID, "-" and its position, which lets Find reach an entry by arithmetic alone.
 */
#include "examinee/loading.h"

#include <algorithm>
#include <unordered_map>

#include "base/general_utility.h"
#include "examinee/codepage.h"
#include "examinee/examinee_text.h"

namespace zorv {

ValidationPass ValidateRecords(const std::vector<std::string>& lines, MessageBoxes& messages) {
    ValidationPass pass;
    CFCScanSheet sheet;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // One sheet is reused for every line. A result that is neither valid nor cancelled leaves
        // that line out, and the pass goes on.
        sheet.setValue(lines[i]);
        const int result = sheet.isValid(true, messages);
        if (result == kRecordValid) {
            pass.accepted.push_back(i);
        } else if (result == kLoadingCancelled) {
            // A cancel discards every index gathered so far, so nothing is accepted.
            pass.accepted.clear();
            pass.cancelled = true;
            break;
        }
    }
    return pass;
}

namespace {

constexpr std::size_t kNumericIdLength = 9;
// Nine digits make numbers below 10^9; other IDs get codes from there on.
constexpr std::uint32_t kFirstOtherCode = 1000000000;

bool IsNumericId(const std::string& id) {
    return id.size() == kNumericIdLength && IsAllDigits(id);
}

}  // namespace

void IdCounter::Add(const std::string& id) {
    if (IsNumericId(id)) {
        // Nine digits stay below 10^9, which fits in 32 bits, so the number itself serves as the
        // code.
        added_.push_back(static_cast<std::uint32_t>(std::stoul(id)));
        return;
    }
    // try_emplace keeps the first code of an ID already seen, so a repeated non-numeric ID gets
    // the same code each time. The first such ID is coded 1000000000, the second 1000000001.
    const auto [it, inserted] =
        otherCodes_.try_emplace(id, kFirstOtherCode + static_cast<std::uint32_t>(others_.size()));
    if (inserted) {
        others_.push_back(id);
    }
    added_.push_back(it->second);
}

std::vector<DuplicateId> IdCounter::Duplicates() const {
    // The places of the entries, in the order of their IDs and, for one ID,
    // of their places: each ID's entries stand together, its first first.
    std::vector<std::uint32_t> order(added_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint32_t>(i);
    }
    // Ties are broken by place, so each group of equal codes starts with its first occurrence.
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return added_[a] != added_[b] ? added_[a] < added_[b] : a < b;
    });
    struct Repeated {
        std::uint32_t first;
        std::uint32_t code;
        std::size_t count;
    };
    std::vector<Repeated> repeated;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && added_[order[j]] == added_[order[i]]) {
            ++j;
        }
        if (j - i > 1) {
            repeated.push_back({order[i], added_[order[i]], j - i});
        }
        i = j;
    }
    // Sorting by first place gives the order in which the IDs first appeared.
    std::sort(repeated.begin(), repeated.end(),
              [](const Repeated& a, const Repeated& b) { return a.first < b.first; });
    std::vector<DuplicateId> duplicates;
    duplicates.reserve(repeated.size());
    for (const auto& entry : repeated) {
        if (entry.code >= kFirstOtherCode) {
            duplicates.push_back({others_[entry.code - kFirstOtherCode], entry.count});
        } else {
            std::string id = std::to_string(entry.code);
            // The zeros lost in the number are restored: code 42 gives "42", then "000000042".
            id.insert(0, kNumericIdLength - id.size(), '0');
            duplicates.push_back({std::move(id), entry.count});
        }
    }
    return duplicates;
}

std::vector<DuplicateId> CountDuplicateIds(const std::vector<std::string>& ids) {
    IdCounter counter;
    for (const auto& id : ids) {
        counter.Add(id);
    }
    return counter.Duplicates();
}

std::string DuplicateIdMessage(const DuplicateId& duplicate) {
    const std::string lineBreaks = "\r\n\r\n";
    // The ID stays in Windows-1252 until here, so it is converted to keep the whole message in
    // UTF-8.
    return "The Examinee Information File you selected has " + std::to_string(duplicate.count) +
           " test booklets with the ID number " + Windows1252ToUtf8(DisplayID(duplicate.id)) + "." +
           lineBreaks +
           "You can stop the application at this point and edit the Examinee Information "
           "File so that the IDs are unique or you can continue." +
           lineBreaks +
           "If you elect to continue and elect "
           "to have the application save the reports it generates to the folder you specify, "
           "it will save the first report to the file name containing only the ID number (if "
           "that file name has "
           "not already been used to save a report for a different batch of examinees).  "
           "Each subsequent report will be saved to a unique file name using the ID followed by "
           "a dash "
           "and then a unique number.  The unique number will start at 1.  The application will "
           "take the "
           "first ID-unique number combination which has not yet been used to save reports in "
           "the folder you select.";
}

void ReportDuplicateIds(const std::vector<DuplicateId>& duplicates, MessageBoxes& messages) {
    for (const auto& duplicate : duplicates) {
        messages.Show(Message{MessageIcon::None, "", DuplicateIdMessage(duplicate),
                              MessageButtons::Ok, MessageAnswer::Ok});
    }
}

std::string UniqueID(const std::string& id, std::size_t runningNumber) {
    return id + "-" + std::to_string(runningNumber);
}

const ExamineeCollection::Entry& ExamineeCollection::Add(CFCScanSheet sheet, std::size_t line) {
    // The running number is the size before the push plus one, so the third entry is keyed, for
    // example, "123456789-3".
    auto key = UniqueID(sheet.ID(), entries_.size() + 1);
    entries_.push_back({std::move(key), std::move(sheet), line});
    return entries_.back();
}

void ExamineeCollection::Reserve(std::size_t count) {
    entries_.reserve(count);
}

const CFCScanSheet* ExamineeCollection::Find(const std::string& uniqueId) const {
    // The last "-" is taken, so an ID containing "-" still yields its running number. An empty,
    // non-digit or over-18-digit suffix finds nothing.
    const auto dash = uniqueId.rfind('-');
    if (dash == std::string::npos || dash + 1 == uniqueId.size() ||
        uniqueId.size() - dash - 1 > 18) {
        return nullptr;
    }
    std::size_t position = 0;
    for (std::size_t i = dash + 1; i < uniqueId.size(); ++i) {
        const char c = uniqueId[i];
        if (c < '0' || c > '9') {
            return nullptr;
        }
        position = position * 10 + static_cast<std::size_t>(c - '0');
    }
    // The number picks the entry directly, and the full key must then match. So "999999999-3"
    // finds nothing when entry 3 holds another ID, and so do 0 and numbers past the end.
    if (position == 0 || position > entries_.size() ||
        entries_[position - 1].uniqueId != uniqueId) {
        return nullptr;
    }
    return &entries_[position - 1].sheet;
}

ExamineeCollection BuildExamineeCollection(const std::vector<std::string>& lines,
                                           const std::vector<std::size_t>& accepted) {
    ExamineeCollection collection;
    collection.Reserve(accepted.size());
    for (const auto line : accepted) {
        collection.Add(CFCScanSheet(lines[line]), line);
    }
    return collection;
}

std::string ExamineeListRow(const CFCScanSheet& sheet, const std::string& uniqueId) {
    // The row starts with ":", so its mark column is empty and it is not marked for scoring.
    return ":" + DisplayID(sheet.ID()) + ":" + sheet.fullname() + ":" + uniqueId;
}

}  // namespace zorv
