// The printers of this computer as Qt's print support lists them (on Linux,
// the print system's destinations through CUPS).
#pragma once

#include <string>
#include <vector>

#include "base/printers.h"

namespace zorv {

class QtPrinterList final : public PrinterList {
  public:
    // Asked anew on each call: a printer set up or removed while the program
    // runs is seen at the next look.
    std::vector<std::string> Names() const override;
    std::string DefaultName() const override;
};

}  // namespace zorv
