// The memory left to the program follows the process's limits.
#include "base/system_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zorv {
namespace {

TEST(MemoryAvailableToProgram, FollowsTheAddressSpaceLimit) {
    const auto unlimited = MemoryAvailableToProgram();
    EXPECT_GT(unlimited, 16u << 20);

    // In a child, so that the limit binds nothing else: 64 MiB more than it
    // has mapped now leaves it no more than 64 MiB.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit now{};
        ::getrlimit(RLIMIT_AS, &now);
        const auto before = MemoryAvailableToProgram();
        rlimit limit = now;
        std::uint64_t mapped = 0;
        {
            FILE* status = std::fopen("/proc/self/status", "r");
            char line[256];
            while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
                unsigned long long kilobytes = 0;
                if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1) {
                    mapped = kilobytes * 1024;
                }
            }
            if (status != nullptr) {
                std::fclose(status);
            }
        }
        limit.rlim_cur = mapped + (64u << 20);
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
            std::_Exit(2);
        }
        const auto after = MemoryAvailableToProgram();
        std::_Exit(after <= (64u << 20) && after > (32u << 20) && after < before ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zorv
