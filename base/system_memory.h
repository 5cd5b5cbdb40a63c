// How much more memory the program may take: the least of what the system
// has available and what the process's limits (ulimit -v, -d) leave.
#pragma once

#include <cstdint>

namespace zorv {

// Bytes the program may still allocate, as far as the system tells;
// UINT64_MAX when it tells nothing.
std::uint64_t MemoryAvailableToProgram();

}  // namespace zorv
