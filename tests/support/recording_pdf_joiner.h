// A PDF joiner double: notes each join (the parts, what each part's file held
// then, and the target) and writes the parts' texts into the target, one line
// each.  It fails with a chosen error when told to.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "reports/pdf_joiner.h"

namespace zorv::testing {

class RecordingPdfJoiner : public PdfJoiner {
  public:
    struct Join {
        std::vector<PdfPart> parts;
        std::vector<std::string> contents;  // each part's file as it was at the join
        std::string target;
        bool targetThere = false;  // the caller had made the target
    };
    std::vector<Join> joins;
    std::optional<std::string> failure;

    void Join(const std::vector<PdfPart>& parts, const std::string& target) override {
        struct Join join {
            parts, {}, target, std::filesystem::exists(target)
        };
        for (const auto& part : parts) {
            std::ifstream in(part.file, std::ios::binary);
            join.contents.emplace_back(std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>());
        }
        joins.push_back(join);
        if (failure) {
            std::ofstream(target) << "cut short";
            throw ZorvError(kPdfJoinFailed, *failure);
        }
        std::ofstream out(target);
        for (const auto& content : join.contents) {
            out << content << '\n';
        }
    }
};

}  // namespace zorv::testing
