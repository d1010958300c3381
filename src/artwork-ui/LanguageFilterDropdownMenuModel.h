#pragma once

#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QString>
#include <QStringList>

// The language menu of the posters selection: the title's language, or all languages. Its rows
// stand for the values 0 and 1 of the setting "PostersLanguageFilterDefaultsKey".
class LanguageFilterDropdownMenuModel {
public:
    static inline const QString defaultRow = QStringLiteral("LanguageFilterDropdownMenuRowDefault");
    static inline const QString allRow = QStringLiteral("LanguageFilterDropdownMenuRowAll");

    static QStringList menuRows() { return {defaultRow, allRow}; }
    // Empty for a row of another menu.
    static QString titleByRow(const QString &row);
    static platform::Image iconByRow(const QString &row);
    static bool shouldResizeImageByRow(const QString &) { return false; }
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &row);
    // Invalid (the menu's own tint) except for the chosen "All Languages" row.
    static QColor iconTintColorByRow(const QString &row);
};
