// Turning the record lines of an examinee file into the examinees that can be
// scored: the validation pass, the report of repeated IDs, and the collection
// keyed by UniqueID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/message_box.h"
#include "examinee/scan_sheet.h"

namespace zorv {

struct ValidationPass {
    // Indexes into the record lines of the records that passed, in file order.
    std::vector<std::size_t> accepted;
    // The user chose Cancel in a validation message: nothing is loaded.
    bool cancelled = false;
};

// Validates every line in file order, showing a message for each record that
// fails (OK ignores it, Cancel stops the pass at once).
ValidationPass ValidateRecords(const std::vector<std::string>& lines, MessageBoxes& messages);

struct DuplicateId {
    std::string id;
    std::size_t count = 0;
};

// Counts IDs as they come and names those that occur more than once, in
// little memory: an ID of nine digits (the form every accepted record's ID
// has) takes four bytes, so a file of millions of examinees can be counted
// as it is read.  IDs are compared exactly.
class IdCounter {
  public:
    void Add(const std::string& id);
    // The IDs added more than once, in the order of their first addition,
    // with the number of times each was added.
    std::vector<DuplicateId> Duplicates() const;

  private:
    // One entry per ID added: a nine-digit ID as its number, any other as
    // kFirstOtherCode plus its place in `others_`.
    std::vector<std::uint32_t> added_;
    std::vector<std::string> others_;
    std::unordered_map<std::string, std::uint32_t> otherCodes_;
};

// The IDs that occur more than once, in the order of their first occurrence,
// with the number of times each occurs.  IDs are compared exactly.
std::vector<DuplicateId> CountDuplicateIds(const std::vector<std::string>& ids);

// The text (UTF-8) of the message that reports a repeated ID.
std::string DuplicateIdMessage(const DuplicateId& duplicate);

// Shows one message (OK only, no icon, no title) for each repeated ID.
void ReportDuplicateIds(const std::vector<DuplicateId>& duplicates, MessageBoxes& messages);

// The key of an accepted examinee: its ID, "-" and its running number among
// the accepted records of the file (counted from 1).
std::string UniqueID(const std::string& id, std::size_t runningNumber);

// The accepted examinees of the file last opened, in file order, keyed by
// UniqueID.  The running number in a key is the examinee's position, so a key
// finds its examinee without a hash table.
class ExamineeCollection {
  public:
    struct Entry {
        std::string uniqueId;
        CFCScanSheet sheet;
        std::size_t line = 0;  // index of the record among the file's lines
    };

    // Adds an examinee at the end under the key UniqueID(its ID, its position
    // counted from 1); `line` is the index of its record among the file's lines.
    const Entry& Add(CFCScanSheet sheet, std::size_t line);
    void Reserve(std::size_t count);
    // The examinee stored under `uniqueId`, or nullptr.
    const CFCScanSheet* Find(const std::string& uniqueId) const;

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<Entry> entries_;
};

// The second pass: one examinee for each accepted line, numbered in file order.
ExamineeCollection BuildExamineeCollection(const std::vector<std::string>& lines,
                                           const std::vector<std::size_t>& accepted);

// A row of the examinee list: ":" ID ":" full name ":" UniqueID (Windows-1252).
std::string ExamineeListRow(const CFCScanSheet& sheet, const std::string& uniqueId);

}  // namespace zorv
