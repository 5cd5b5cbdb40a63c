#include "base/system_memory.h"

#include <sys/resource.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace zorv {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

// The value of `key` (in kB) in a /proc file of "Key:  value kB" lines, in
// bytes; kUnknown when it is not there.
std::uint64_t ProcValue(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            std::istringstream value(line.substr(key.size() + 1));
            std::uint64_t kilobytes = 0;
            if (value >> kilobytes) {
                return kilobytes * 1024;
            }
        }
    }
    return kUnknown;
}

// What the soft limit `resource` leaves beside `used` bytes.
std::uint64_t LeftUnder(int resource, std::uint64_t used) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUnknown;
    }
    const auto max = static_cast<std::uint64_t>(limit.rlim_cur);
    if (used == kUnknown) {
        return max;
    }
    return max > used ? max - used : 0;
}

}  // namespace

std::uint64_t MemoryAvailableToProgram() {
    std::uint64_t available = ProcValue("/proc/meminfo", "MemAvailable");
    const auto addressSpace = LeftUnder(RLIMIT_AS, ProcValue("/proc/self/status", "VmSize"));
    const auto data = LeftUnder(RLIMIT_DATA, ProcValue("/proc/self/status", "VmData"));
    for (const auto left : {addressSpace, data}) {
        if (left < available) {
            available = left;
        }
    }
    return available;
}

}  // namespace zorv
