// How `zorv` is called: the short usage text that both faces write after a
// usage error (an unknown subcommand or option).
#pragma once

namespace zorv {

inline constexpr char kProgramUsage[] =
    "Usage: zorv [Qt options]              the desktop program (needs a display)\n"
    "       zorv score [options] FILE.dat  score an examinee file (no display needed)\n"
    "       zorv check-template FILE       check a report template (no display needed)\n"
    "       zorv --help | --version\n";

}  // namespace zorv
