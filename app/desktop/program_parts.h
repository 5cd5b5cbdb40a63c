// The real parts of the desktop program: the Qt pointer and settings store,
// the occupations database read through libmdb, LibreOffice in Word's place,
// and the closing routine that ends the process.  `zorv` without a
// subcommand runs the desktop program with these.
#pragma once

#include "app/desktop/desktop_program.h"

namespace zorv::desktop {

// The real parts, made once the application exists.  What they hold lives
// until the process ends (the program ends through the closing routine).
DesktopParts MakeProgramParts(DesktopServices& services);

// Runs the desktop program with its real parts; returns the exit status.
int RunZorvDesktop(int argc, char** argv);

}  // namespace zorv::desktop
