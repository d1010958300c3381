#pragma once

#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>

// The persons browser's filter menu: which kind of credit and which kind of title the list
// covers. Every answer reads the settings store at the moment of the call.
class PersonsDropdownMenuModel {
public:
    static inline const QString rowPersonsType = QStringLiteral("kPersonsDropdownMenuRowPersonsType");
    static inline const QString rowCollectionItemType = QStringLiteral("kPersonsDropdownMenuRowCollectionItemType");

    static QStringList menuRows();
    // The "name" of the row's item whose "value" is the row's setting; null when none matches.
    static QString titleByRow(const QString &row);
    static platform::Image iconByRow(const QString &row);
    // Green while the row's setting is not 0, else invalid (no tint of its own).
    static QColor iconTintColorByRow(const QString &row);
    static bool shouldResizeImageByRow(const QString &) { return false; }
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &)
    {
        return platform::TableViewCell::AccessoryType::DisclosureIndicator;
    }

    // {"name", "value"} maps, in menu order.
    static QVariantList personTypeItems();
    static QVariantList colectionItemItems();
};
