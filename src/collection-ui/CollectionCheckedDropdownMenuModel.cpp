/*
 * Builds the menu of actions on the checked titles as a list of row keys, and answers for each key
 * its caption, icon and tint. The checked items decide which rows are offered, and they also
 * choose between the two captions of the loan and favourites rows. Nothing is kept between calls,
 * so a menu that stays open while the checks change must ask again for both rows and captions. A
 * key that is not known here gets an empty caption and an empty icon name.
 */
#include "collection-ui/CollectionCheckedDropdownMenuModel.h"

#include "collection/WholeCollectionList.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "database/VOVovazuduZeridav.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "ui/theme/ThemeKeys.h"

#include <QSet>

namespace {

namespace Row = CollectionDropdownMenuRow;

// An empty list gives false, as does one made up of series alone; the menu then leaves out the
// loan and watched rows. One title of another kind among many series is enough to bring them back.
bool hasNonSeries(const CollectionItemList &checked)
{
    for (const CollectionItemPtr &item : checked)
        if (!std::dynamic_pointer_cast<SerieItem>(item))
            return true;
    return false;
}

// One lent title is enough: with three checked and one of them lent out, the loan row reads as a
// return for the whole selection.
bool hasLentOut(const CollectionItemList &checked)
{
    for (const CollectionItemPtr &item : checked)
        if (item->isLentOut())
            return true;
    return false;
}

// Titles of the shown list, each once: sorting by genre lists a title under several sections.
qsizetype distinctTitleCount(const CollectionItemList &queue)
{
    // Compares by address, since a title listed under several sections is the same object each
    // time. Three titles with one of them under two genres make a queue of 4 but a count of 3,
    // which is what the number of checked items must be measured against.
    QSet<const CollectionItem *> seen;
    for (const CollectionItemPtr &item : queue)
        seen.insert(item.get());
    return seen.size();
}

QString checkedRowIconName(const QString &row)
{
    if (row == Row::loan)
        return QStringLiteral("CollectionLentIcon");
    if (row == Row::watched)
        return QStringLiteral("CollectionWatchedIcon");
    if (row == Row::editPersonalData)
        return QStringLiteral("CollectionEditCheckedIcon");
    if (row == Row::createPDFReportOfSelectedItems)
        return QStringLiteral("CollectionPDFIcon");
    if (row == Row::deleteChecked)
        return QStringLiteral("CollectionDeleteCheckedIcon");
    if (row == Row::favourites)
        return QStringLiteral("CollectionFavouritesIcon");
    if (row == Row::selectAll)
        return QStringLiteral("CollectionSelectAllIcon");
    return {};
}

} // namespace

// A missing value converts to 0 and counts as not being a favourite. An empty list gives false, so
// the caption would then offer removal. With two favourites and one other title checked the answer
// is true, and the row adds.
bool CollectionCheckedDropdownMenuModel::hasNonFavourite(const CollectionItemList &checked)
{
    for (const CollectionItemPtr &item : checked)
        if (item->value(QStringLiteral("_checked")).toLongLong() != 1)
            return true;
    return false;
}

QStringList CollectionCheckedDropdownMenuModel::menuRows()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // Read once, so the row tests below all judge the same selection.
    const CollectionItemList checked = db.favourites().checkedItems();
    QStringList rows;
    // The start of a list shown while the rest is read is never all of it.
    if (!WholeCollectionList::isWhole() || distinctTitleCount(db.collectionList().collectionItemsQueue()) != checked.size())
        rows << Row::selectAll;
    rows << Row::favourites;
    if (hasNonSeries(checked))
        rows << Row::loan << Row::watched;
    // These rows do not depend on the kind of titles checked, and deletion stays last.
    rows << Row::editPersonalData << Row::createPDFReportOfSelectedItems << Row::deleteChecked;
    return rows;
}

platform::Image CollectionCheckedDropdownMenuModel::iconByRow(const QString &row)
{
    return CollectionDropdownMenuModel::templateIcon(checkedRowIconName(row));
}

QString CollectionCheckedDropdownMenuModel::titleByRow(const QString &row)
{
    if (row == Row::loan)
        return platform::localized(hasLentOut(VOVovazuduZeridav::sharedManager().favourites().checkedItems())
                                       ? QStringLiteral("Lent Returned")
                                       : QStringLiteral("Loan To"));
    if (row == Row::watched)
        return platform::localized(QStringLiteral("Watched"));
    if (row == Row::editPersonalData)
        return platform::localized(QStringLiteral("Edit Personal Data"));
    if (row == Row::createPDFReportOfSelectedItems)
        return platform::localized(QStringLiteral("Create PDF Report"));
    if (row == Row::deleteChecked)
        return platform::localized(QStringLiteral("Delete"));
    if (row == Row::favourites)
        return platform::localized(hasNonFavourite(VOVovazuduZeridav::sharedManager().favourites().checkedItems())
                                       ? QStringLiteral("Add to Favorites")
                                       : QStringLiteral("Remove from Favorites"));
    if (row == Row::selectAll)
        return platform::localized(QStringLiteral("Select All"));
    return {};
}

// Only deletion gets the red; every other key, known or not, takes the main tint.
QColor CollectionCheckedDropdownMenuModel::iconTintColorByRow(const QString &row)
{
    return CollectionDropdownMenuModel::themeColor(row == Row::deleteChecked ? ThemeKey::MainRedColor : ThemeKey::MainTintColor);
}
