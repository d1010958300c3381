#pragma once

#include "model/CollectionItem.h"
#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QStringList>

// The collection menu while titles are checked: actions on them. Reads the catalogue's checked
// titles at the moment of each call.
class CollectionCheckedDropdownMenuModel {
public:
    static QStringList menuRows();
    static platform::Image iconByRow(const QString &row);
    static bool shouldResizeImageByRow(const QString &) { return false; }
    static QString titleByRow(const QString &row);
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &)
    {
        return platform::TableViewCell::AccessoryType::None;
    }
    static QColor iconTintColorByRow(const QString &row);

    // True when some title is not a stored favourite: the favourites row then adds.
    static bool hasNonFavourite(const CollectionItemList &checked);
};
