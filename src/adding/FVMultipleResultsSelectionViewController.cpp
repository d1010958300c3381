/*
 * Keeps at most one title marked in a table of candidates and hands the marked one to a callback.
 * The mark is the isChecked flag on the items themselves, so no selection index is kept here. A
 * press on a row's check button moves the flag, reloads the rows it touched and ends in updateUI,
 * which switches the Select button; selectDidPress then gathers the marked item, calls the
 * callback and leaves the screen.
 */
#include "adding/FVMultipleResultsSelectionViewController.h"

#include "adding/FVMultipleResultsTableViewCell.h"
#include "adding/ResultMarks.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"

void FVMultipleResultsSelectionViewController::viewDidLoad()
{
    TitleResultsViewController::viewDidLoad();
    // The handler holds a QPointer, which turns null once the controller is destroyed, so a late
    // press does nothing.
    QPointer<FVMultipleResultsSelectionViewController> self(this);
    m_selectBarButton = new platform::BarButtonItem(platform::localized(QStringLiteral("Select")), platform::BarButtonItem::Style::Done,
                                                    [self](platform::BarButtonItem *) {
                                                        if (self)
                                                            self->selectDidPress();
                                                    });
    // The button has to exist before updateUI runs below, since updateUI returns early without it
    // and would leave its enabled state unset.
    navigationItem()->setRightBarButtonItems({m_selectBarButton, m_helpBarButton});
    updateUI();
    applicationThemeDidChange();
}

TitleResultCell *FVMultipleResultsSelectionViewController::makeCell(const QString &reuseIdentifier) const
{
    return new FVMultipleResultsTableViewCell(reuseIdentifier);
}

bool FVMultipleResultsSelectionViewController::isAvailable(const CollectionItem &item) const
{
    return !ResultMarks::flag(item, ResultMarks::isInDatabase) && !ResultMarks::flag(item, ResultMarks::isInMultiscanList);
}

platform::Image FVMultipleResultsSelectionViewController::imageForDiscItem(const CollectionItem &item) const
{
    return ResultMarks::multipleResultsMark(item);
}

void FVMultipleResultsSelectionViewController::updateUI()
{
    int plain = 0;
    int secondEditions = 0;
    for (const CollectionItemPtr &item : std::as_const(m_discItems)) {
        // A mark on an unavailable title does not count, just as selectDidPress passes over it.
        // With one marked second edition, plain is 0 and secondEditions is 1, so barTint gets true
        // and Select is enabled.
        if (!isAvailable(*item) || !ResultMarks::flag(*item, ResultMarks::isChecked))
            continue;
        ++(ResultMarks::flag(*item, ResultMarks::isSecondEdition) ? secondEditions : plain);
    }
    if (!m_selectBarButton)
        return;
    const QColor tint = barTint(secondEditions > 0);
    m_selectBarButton->setTintColor(tint);
    m_helpBarButton->setTintColor(tint);
    m_selectBarButton->setEnabled(plain + secondEditions > 0);
}

void FVMultipleResultsSelectionViewController::checkButtonDidPress(const QPointF &pointInTable)
{
    if (!tableView())
        return;
    const platform::IndexPath path = tableView()->indexPathForRowAtPoint(pointInTable);
    if (!path.isValid() || path.row() >= m_discItems.size())
        return;
    CollectionItem &pressed = *m_discItems.at(path.row());
    if (!isAvailable(pressed))
        return;
    // Read before the loop, which clears the pressed item's flag along with the others. Pressing
    // the marked row 2 gives true here and leaves it unmarked; pressing row 2 while row 0 is
    // marked reloads rows 0 and 2.
    const bool wasMarked = ResultMarks::flag(pressed, ResultMarks::isChecked);
    QList<platform::IndexPath> rows;
    for (qsizetype row = 0; row < m_discItems.size(); ++row) {
        CollectionItem &item = *m_discItems.at(row);
        if (ResultMarks::flag(item, ResultMarks::isChecked)) {
            ResultMarks::setFlag(item, ResultMarks::isChecked, false);
            rows.append(platform::IndexPath(0, int(row)));
        }
    }
    ResultMarks::setFlag(pressed, ResultMarks::isChecked, !wasMarked);
    // A pressed row that was marked is already in the list, and must not be reloaded twice.
    if (!rows.contains(path))
        rows.append(path);
    tableView()->reloadRowsAtIndexPaths(rows, platform::TableView::RowAnimation::None);
    updateUI();
}

void FVMultipleResultsSelectionViewController::selectDidPress()
{
    CollectionItemList picked;
    for (const CollectionItemPtr &item : std::as_const(m_discItems))
        if (isAvailable(*item) && ResultMarks::flag(*item, ResultMarks::isChecked))
            picked.append(item);
    // The callback runs before the pop, and an empty pick closes the screen without calling it.
    if (!picked.isEmpty() && m_callback)
        m_callback(picked);
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}
