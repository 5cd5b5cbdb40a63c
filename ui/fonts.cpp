/*
 * Builds a QFont for a family, point size and style, listing Liberation Sans then DejaVu Sans as
 * fallback families.
 */
#include "ui/fonts.h"

#include <QStringList>

namespace zorv::ui {

QFont WindowFont(const QString& family, double points, bool bold, bool italic) {
    QFont font;
    font.setFamilies(
        QStringList{family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace zorv::ui
