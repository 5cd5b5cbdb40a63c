// The occupations databases the test build writes (tests/CMakeLists.txt).
// Each test opens a copy of its own: opening a database takes its lock.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorv::testing {

inline std::filesystem::path OccupationsFixture(const std::string& name) {
    return std::filesystem::path(ZORV_OCCUPATIONS_FIXTURES) / (name + ".mdb");
}

// Copies fixture `name` into `dir` as `as` (default: the fixture's file name).
inline std::string CopyOccupationsFixture(const TempDir& dir, const std::string& name,
                                          const std::string& as = "") {
    const auto target = dir.path() / (as.empty() ? name + ".mdb" : as);
    std::filesystem::copy_file(OccupationsFixture(name), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zorv::testing
