#pragma once

#include <QString>

namespace platform {
class TableViewCell;
}

// A Value1 row that leads to another screen: the theme's cell background, the table fonts and a
// disclosure indicator. The text colours follow the theme, so a reused cell sets them again.
namespace DisclosureCell {
platform::TableViewCell *make(const QString &reuseIdentifier, const QString &theme);
void applyTextColors(platform::TableViewCell &cell, const QString &theme);
}
