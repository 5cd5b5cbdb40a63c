// The bundled occupation table for the benchmarks: OccData.mdb in the
// program's folder, loaded once through the database steps (the file is
// opened for reading with a shared lock, so other runs may read it too).
#pragma once

#include "occupations/occupation_table.h"

namespace zorv::bench {

// Throws std::runtime_error when the table does not load.
const OccupationTable& BundledOccupationTable();

}  // namespace zorv::bench
