// The layering check on small trees: one that keeps its layers, one with an
// upward include, and rules that go round in a cycle.
#include "tools/layer_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// kUpward is a fixture tree kept in the source tree's test data, with its own layers.txt, so the
// first test runs on files that are always the same. ZORV_SOURCE_DIR must be defined when the
// tests are built.
const fs::path kUpward = fs::path(ZORV_SOURCE_DIR) / "tests" / "data" / "layers" / "upward";

// Parses rule text given as a string, and fails the calling test without stopping it if the reader
// reports any problem. The message after << is streamed only when the expectation fails, so
// problems.front() is read only when there is at least one problem. The rules are returned either
// way.
tools::LayerRules Rules(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> problems;
    auto rules = tools::ReadLayerRules(in, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return rules;
}

// The fixture tree must give exactly two problems, in this order. First comes the upward include,
// with its file and line. Then comes the cycle between base and examinee that this include makes.
TEST(LayerCheck, AnUpwardIncludeIsNamed) {
    std::ifstream in(kUpward / "layers.txt");
    std::vector<std::string> ruleProblems;
    const auto rules = tools::ReadLayerRules(in, ruleProblems);
    EXPECT_TRUE(ruleProblems.empty());
    const auto problems = tools::CheckLayers(kUpward, rules);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "base/base.cpp:3: includes \"examinee/examinee.h\", but base may not include from "
              "examinee");
    EXPECT_EQ(problems[1], "the folders include each other in a cycle: base -> examinee -> base");
}

TEST(LayerCheck, ATreeThatKeepsItsLayersPasses) {
    testing::TempDir dir;
    fs::create_directories(dir.path() / "base");
    fs::create_directories(dir.path() / "examinee" / "io");
    dir.Write("base/base.h", "#pragma once\n#include <string>\n");
    dir.Write("examinee/examinee.cpp", "#include \"base/base.h\"\n#include \"examinee/io/io.h\"\n");
    dir.Write("examinee/io/io.h", "#pragma once\n#include \"base/base.h\"\n");
    dir.Write("tests/test.cpp", "#include \"examinee/io/io.h\"\n");
    // Each rule line reads "folder: folders it may include from", and "#" starts a comment. base
    // has an empty list, yet base.h includes <string> and passes, so angle-bracket includes are
    // not judged. "tests: *" lets tests/test.cpp include from examinee/io.
    const auto rules =
        Rules("base:\nexaminee: base examinee/io\nexaminee/io: base\ntests: *  # anything\n");
    EXPECT_TRUE(tools::CheckLayers(dir.path(), rules).empty());

    // The nested folder is a layer of its own: it may not include its parent.
    dir.Write("examinee/io/io.cpp",
              "#include \"examinee/io/io.h\"\n  #  include \"examinee/x.h\"\n");
    const auto problems = tools::CheckLayers(dir.path(), rules);
    // The layer check finds two problems here; only the first is checked.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "examinee/io/io.cpp:2: includes \"examinee/x.h\", but examinee/io may not include "
              "from examinee");
}

TEST(LayerCheck, RulesMustBeWellFormedAndWithoutCycles) {
    std::istringstream in("base:\nexaminee base\nscoring: base reports\n");
    std::vector<std::string> problems;
    tools::ReadLayerRules(in, problems);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "rules line 2: not of the form \"folder: folders it may include from\"",
                            "rules: scoring may include from reports, which has no rule"}));

    testing::TempDir dir;
    // A cycle in the rules alone is reported even on an empty tree, and its message starts with
    // "rules:".
    const auto cycle = tools::CheckLayers(dir.path(), Rules("a: b\nb: c\nc: a\n"));
    ASSERT_EQ(cycle.size(), 1u);
    EXPECT_EQ(cycle[0], "rules: the folders may include each other in a cycle: a -> b -> c -> a");
}

}  // namespace
}  // namespace zorv
