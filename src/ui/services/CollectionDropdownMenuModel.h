#pragma once

#include "platform/views/Image.h"
#include "platform/views/TableViewCell.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>

// Row identifiers of the collection screen's two menus; "Select All" belongs to both.
namespace CollectionDropdownMenuRow {
inline const QString collectionViewType = QStringLiteral("kCollectionDropdownMenuRowCollectionViewType");
inline const QString group = QStringLiteral("kCollectionDropdownMenuRowGroup");
inline const QString filters = QStringLiteral("kCollectionDropdownMenuRowFilters");
inline const QString sortByType = QStringLiteral("kCollectionDropdownMenuRowSortByType");
inline const QString sortDirection = QStringLiteral("kCollectionDropdownMenuRowSortDirection");
inline const QString resetCollectionNumbers = QStringLiteral("kCollectionDropdownMenuRowResetCollectionNumbers");
inline const QString createPDFReport = QStringLiteral("kCollectionDropdownMenuRowCreatePDFReport");
inline const QString favouritesFilter = QStringLiteral("kCollectionDropdownMenuRowFavouritesFilter");
inline const QString selectAll = QStringLiteral("kCollectionDropdownMenuRowSelectAll");
inline const QString favourites = QStringLiteral("kCollectionDropdownMenuRowFavourites");
inline const QString loan = QStringLiteral("kCollectionDropdownMenuRowLoan");
inline const QString watched = QStringLiteral("kCollectionDropdownMenuRowWatched");
inline const QString editPersonalData = QStringLiteral("kCollectionDropdownMenuRowEditPersonalData");
inline const QString createPDFReportOfSelectedItems = QStringLiteral("kCollectionDropdownMenuRowCreatePDFReportOfSelectedItems");
inline const QString deleteChecked = QStringLiteral("kCollectionDropdownMenuRowDelete");
} // namespace CollectionDropdownMenuRow

// The collection menu while nothing is checked: view mode, group, filters, sort order, the
// collection-wide actions. Every answer reads the catalogue's list settings and the settings
// store at the moment of the call. Also names the sort types, directions and view modes for
// the choosers, the report and the tablet's bar buttons.
class CollectionDropdownMenuModel {
public:
    static constexpr qint64 sortByTypeCount = 18;

    static QStringList menuRows();
    static platform::Image iconByRow(const QString &row);
    static bool shouldResizeImageByRow(const QString &) { return false; }
    static QString titleByRow(const QString &row);
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &row);
    static QColor iconTintColorByRow(const QString &row);

    // Localized; null outside the tables.
    static QString sortByTitleForSortByType(quint64 type);
    static QString sortDirectionTitleForSortDirection(quint64 direction);
    // Image names; null outside the tables.
    static QString iconNameForSortDirection(quint64 direction);
    static QString iconNameForCollectionViewType(quint64 type);
    // What the report site calls the sort type; empty outside the table.
    static QString reportCodeForSortByType(quint64 type);

    // {"title", "sortByType"} for types 0 to 17.
    static QVariantList sortByItems();
    // {"title", "icon", "sortDirection"} for 0 and 1.
    static QVariantList sortDirectionsItems();

    // The theme's colour under a key, for the tints of both menus and the bar buttons.
    static QColor themeColor(const QString &key);
    // A bundle image drawn as a template; no image for an empty name.
    static platform::Image templateIcon(const QString &name);
};
