/*
 * Finds a menu entry by number, scanning to the end so that a later duplicate wins.
 */
#include "ui/services/DropdownMenuItems.h"

#include <QString>
#include <QVariantMap>

QVariant dropdownItemWithValue(const QVariantList &items, qint64 value)
{
    QVariant found;
    for (const QVariant &entry : items)
        if (entry.toMap().value(QStringLiteral("value")).toLongLong() == value)
            found = entry;
    return found;
}
