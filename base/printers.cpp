/*
 * Checks a printer name against a PrinterList; the empty name stands for the default printer.
 */
#include "base/printers.h"

#include <algorithm>

namespace zorv {

bool PrinterAvailable(const PrinterList& printers, const std::string& printer) {
    if (printer.empty()) {
        return !printers.DefaultName().empty();
    }
    const auto names = printers.Names();
    return std::find(names.begin(), names.end(), printer) != names.end();
}

}  // namespace zorv
