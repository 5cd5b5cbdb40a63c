// The printers the system offers, as the scoring run and the faces see them.
// The desktop's print system stands behind this interface (a Qt adapter in
// app/qt/); tests hand in a fixed list.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zorv {

class PrinterList {
  public:
    virtual ~PrinterList() = default;
    // The names of the printers that can be printed on, in the system's order.
    virtual std::vector<std::string> Names() const = 0;
    // The default printer's name; empty when there is none.
    virtual std::string DefaultName() const = 0;
};

// A list fixed when it is made: for tests, and for a face that has listed the
// printers once.
class FixedPrinterList : public PrinterList {
  public:
    FixedPrinterList(std::vector<std::string> names, std::string defaultName)
        : names_(std::move(names)), defaultName_(std::move(defaultName)) {}
    std::vector<std::string> Names() const override { return names_; }
    std::string DefaultName() const override { return defaultName_; }

  private:
    std::vector<std::string> names_;
    std::string defaultName_;
};

// Whether printing on `printer` (empty: the default printer) can start:
// the default printer must be there, a named one must be in the list.
bool PrinterAvailable(const PrinterList& printers, const std::string& printer);

}  // namespace zorv
