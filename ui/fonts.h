// The fonts the windows were laid out with, and their stand-ins here.
#pragma once

#include <QFont>
#include <QString>

namespace zorv::ui {

inline constexpr char kSansSerifFont[] = "MS Sans Serif";
inline constexpr char kArialFont[] = "Arial";

// `family` at `points`, falling back to metric-compatible free fonts where
// the family is not installed (Liberation Sans stands in for Arial and for
// MS Sans Serif, DejaVu Sans after it).
QFont WindowFont(const QString& family, double points, bool bold = false, bool italic = false);

}  // namespace zorv::ui
