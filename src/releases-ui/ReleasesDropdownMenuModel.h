#pragma once

#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>

// The release lists' filter menu: release country and disc type, read from the settings store
// at each call.
class ReleasesDropdownMenuModel {
public:
    static inline const QString rowCountry = QStringLiteral("kReleasesDropdownMenuRowCountry");
    static inline const QString rowDiscType = QStringLiteral("kReleasesDropdownMenuRowDiscType");

    static QStringList menuRows();
    static QString titleByRow(const QString &row);
    // The country's flag in its own colours, or the disc type's icon as a template.
    static platform::Image iconByRow(const QString &row);
    static QColor iconTintColorByRow(const QString &row);
    static bool shouldResizeImageByRow(const QString &row) { return row == rowCountry; }
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &)
    {
        return platform::TableViewCell::AccessoryType::DisclosureIndicator;
    }

    // {"name", "icon", "value"} maps; there is no value 2.
    static QVariantList discTypeItems();
    // The icon of a stored view mode; null for an unknown mode.
    static QString iconNameForCollectionViewType(qint64 viewType);
};
