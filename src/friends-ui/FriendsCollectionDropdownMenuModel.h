#pragma once

#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>

namespace FriendsCollectionDropdownMenuRow {
inline const QString collectionViewType = QStringLiteral("kFriendsCollectionDropdownMenuRowCollectionViewType");
inline const QString sortByType = QStringLiteral("kFriendsCollectionDropdownMenuRowSortByType");
inline const QString sortDirection = QStringLiteral("kFriendsCollectionDropdownMenuRowSortDirection");
} // namespace FriendsCollectionDropdownMenuRow

// The friend collection screen's menu: the view mode (phone only) and, for the Collection feed,
// sort type and direction. Every answer reads the stored friend collection settings.
class FriendsCollectionDropdownMenuModel {
public:
    static QStringList menuRows();
    static QString titleByRow(const QString &row);
    static platform::Image iconByRow(const QString &row);
    static QColor iconTintColorByRow(const QString &row);
    static bool shouldResizeImageByRow(const QString &) { return false; }
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &row);

    // Localized; null outside the tables.
    static QString sortByTitleForSortByType(quint64 type);
    static QString sortDirectionTitleForSortDirection(quint64 direction);
    static QString iconNameForSortDirection(quint64 direction);
    static QString iconNameForCollectionViewType(quint64 type);
    // {"title", "sortByType"} for the sort types a friend's collection offers.
    static QVariantList sortByItems();
    // {"title", "icon", "sortDirection"} for 0 and 1.
    static QVariantList sortDirectionsItems();
};
