// The answer keys as the build generates them from scoring/data/answer-keys.txt.
#pragma once

namespace zorv::generated {

struct AnswerKeyEntry {
    int form;
    int part;
    const char* digits;
};

extern const AnswerKeyEntry kAnswerKeyEntries[12];

}  // namespace zorv::generated
