// The golden corpus: every examinee file in tests/data/examinee scored by the
// real executable with the bundled occupations database, its JSON compared
// whole with the <case>.json beside it.  Each case shows rules of its own
// (rejected records, repeated IDs, missing psychomotor values, an omitted
// part, line ends, Windows-1252 names).  After a deliberate change of the
// output, ZORV_UPDATE_GOLDEN=1 writes the files anew; read their diff.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace zorv {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZORV_SOURCE_DIR) / "tests" / "data" / "examinee";

std::vector<std::string> Cases() {
    std::vector<std::string> cases;
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
        if (entry.path().extension() == ".dat") {
            cases.push_back(entry.path().stem().string());
        }
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Run {
    int status = -1;
    std::string out;
};

// `zorv score <case>.dat --json -` run in the corpus folder, so that the
// document names the file as the corpus does; what it says on standard
// error is not part of the comparison.
Run ScoreInCorpus(const std::string& name) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, kCorpus.c_str());
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string file = name + ".dat";
    std::vector<const char*> argv = {ZORV_BINARY, "score", file.c_str(), "--json", "-", nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, ZORV_BINARY, &actions, nullptr,
                                      const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Run run;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.out.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    EXPECT_EQ(spawned, 0);
    if (spawned == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return run;
}

class GoldenJson : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenJson, ScoresAsRecorded) {
    const auto run = ScoreInCorpus(GetParam());
    EXPECT_EQ(run.status, 0);
    const auto expectedPath = kCorpus / (GetParam() + ".json");
    if (const char* update = std::getenv("ZORV_UPDATE_GOLDEN");
        update != nullptr && *update == '1') {
        std::ofstream(expectedPath, std::ios::binary) << run.out;
    }
    EXPECT_EQ(run.out, ReadAll(expectedPath));
}

INSTANTIATE_TEST_SUITE_P(Corpus, GoldenJson, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& caseInfo) {
                             std::string name = caseInfo.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace zorv
