// What the command line's tests share: a run's outcome, a folder of the test
// process's own, and its copy of a small occupations database.
#pragma once

#include <stdlib.h>

#include <string>

#include "tests/support/database_fixtures.h"
#include "tests/support/temp_dir.h"

namespace zorv::testing {

// A run of the command line: its exit status and what it wrote.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A folder of this test process's own: its settings store and its copy of an
// occupations database (opening a database takes the file's lock).
inline const TempDir& ProcessFolder() {
    static const TempDir dir;
    static const bool settingsMoved =
        ::setenv("ZORV_SETTINGS_DIR", (dir.path() / "settings").c_str(), 1) == 0;
    EXPECT_TRUE(settingsMoved);
    return dir;
}

// Three occupations, in zones 1, 3 and 5, in the process's folder.
inline const std::string& ThreeOccupations() {
    static const std::string path =
        CopyOccupationsFixture(ProcessFolder(), "three-records", "OccData.mdb");
    return path;
}

}  // namespace zorv::testing
