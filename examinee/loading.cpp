#include "examinee/loading.h"

#include <unordered_map>

#include "examinee/codepage.h"
#include "examinee/examinee_text.h"

namespace zorv {

ValidationPass ValidateRecords(const std::vector<std::string>& lines, MessageBoxes& messages) {
    ValidationPass pass;
    CFCScanSheet sheet;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sheet.setValue(lines[i]);
        const int result = sheet.isValid(true, messages);
        if (result == kRecordValid) {
            pass.accepted.push_back(i);
        } else if (result == kLoadingCancelled) {
            pass.accepted.clear();
            pass.cancelled = true;
            break;
        }
    }
    return pass;
}

std::vector<DuplicateId> CountDuplicateIds(const std::vector<std::string>& ids) {
    // Position of each distinct ID's entry in `counted`, so that counting
    // stays linear in the number of records.
    std::unordered_map<std::string_view, std::size_t> firstSeen;
    firstSeen.reserve(ids.size());
    std::vector<DuplicateId> counted;
    for (const auto& id : ids) {
        const auto [it, inserted] = firstSeen.try_emplace(id, counted.size());
        if (inserted) {
            counted.push_back({id, 1});
        } else {
            ++counted[it->second].count;
        }
    }
    std::vector<DuplicateId> duplicates;
    for (auto& entry : counted) {
        if (entry.count > 1) {
            duplicates.push_back(std::move(entry));
        }
    }
    return duplicates;
}

std::string DuplicateIdMessage(const DuplicateId& duplicate) {
    const std::string lineBreaks = "\r\n\r\n";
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
    auto key = UniqueID(sheet.ID(), entries_.size() + 1);
    entries_.push_back({std::move(key), std::move(sheet), line});
    return entries_.back();
}

void ExamineeCollection::Reserve(std::size_t count) {
    entries_.reserve(count);
}

const CFCScanSheet* ExamineeCollection::Find(const std::string& uniqueId) const {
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
    return ":" + DisplayID(sheet.ID()) + ":" + sheet.fullname() + ":" + uniqueId;
}

}  // namespace zorv
