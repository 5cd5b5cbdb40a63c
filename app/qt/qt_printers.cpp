/*
 * Asks QPrinterInfo for the printer names and the default printer, converting each QString to a
 * UTF-8 std::string.
 */
#include "app/qt/qt_printers.h"

#include <QPrinterInfo>
#include <QString>
#include <QStringList>

namespace zorv {

std::vector<std::string> QtPrinterList::Names() const {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

std::string QtPrinterList::DefaultName() const {
    return QPrinterInfo::defaultPrinterName().toStdString();
}

}  // namespace zorv
