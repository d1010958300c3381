#pragma once

#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QString>
#include <QStringList>

// The trailers screen's menu: the feed's country and the search of the whole service, read
// from the settings store at each call.
class TrailersDropdownMenuModel {
public:
    static inline const QString rowCountry = QStringLiteral("TrailersDropdownMenuRowCountry");
    static inline const QString rowSearchInService = QStringLiteral("SearchInService");

    static QStringList menuRows() { return {rowCountry, rowSearchInService}; }
    static QString titleByRow(const QString &row);
    // The country's flag in its own colours; the search icon as a template.
    static platform::Image iconByRow(const QString &row);
    static QColor iconTintColorByRow(const QString &) { return {}; }
    static bool shouldResizeImageByRow(const QString &) { return false; }
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &)
    {
        return platform::TableViewCell::AccessoryType::None;
    }
};
