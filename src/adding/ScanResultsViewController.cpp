// The scan results list: rows, marks, the toolbar's counts and the legend. The ways to add and
// the add's reports are in ScanResultsAdding.cpp.
#include "adding/ScanResultsViewController.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "ui/cells/FVScanResultsTableViewCell.h"
#include "adding/ResultMarks.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "sync/FVNetworkManager.h"

namespace {

// Takes the untranslated text as the lookup key, so callers pass plain English and get back what
// the current language shows.
QString resultsText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

} // namespace

ScanResultsViewController::ScanResultsViewController(QObject *parent)
    : TitleResultsViewController(parent), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("ScanResults")))
{
    // One operation at a time, so two refreshes of the records queued here run one after the other
    // and do not overlap.
    m_queue->setMaxConcurrentOperationCount(1);
    m_interactor = instantiateInteractor();
    m_presenter = instantiatePresenter();
}

ScanResultsViewController::~ScanResultsViewController()
{
    // Queued refreshes are cancelled before the members are destroyed.
    m_queue->cancelAllOperations();
}

void ScanResultsViewController::setDiscItems(const CollectionItemList &items)
{
    // An equal list returns early, which spares the table a reload. The view may not be loaded
    // yet, hence the test of the table below; updateUI copes with missing buttons by itself.
    if (items == m_discItems)
        return;
    m_discItems = items;
    if (tableView())
        tableView()->reloadData();
    updateUI();
}

void ScanResultsViewController::viewDidLoad()
{
    TitleResultsViewController::viewDidLoad();
    // The button handlers below hold this guard instead of a bare pointer: it turns null when the
    // screen is destroyed, and a late press then does nothing.
    QPointer<ScanResultsViewController> self(this);
    observeSyncNotifications();
    setTitle(resultsText("Results"));
    navigationItem()->setTitle(title());
    // Only the first screen of a stack gets a Close button; a pushed one has a screen beneath it
    // to go back to.
    if (isModal())
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            resultsText("Close"), platform::BarButtonItem::Style::Plain, [self](platform::BarButtonItem *) {
                if (self)
                    self->closeButtonDidPress();
            }));
    using Item = platform::BarButtonItem;
    // The tag that toggleCheckDidPress reads is not set here. The updateUI call at the end of this
    // method sets it, along with the title that fits the marks.
    m_toggleCheckBarButtonItem = new Item(resultsText("Check All"), Item::Style::Plain, [self](Item *) {
        if (self)
            self->toggleCheckDidPress();
    });
    auto *settings = new Item(platform::Image::named(QStringLiteral("SettingsIcon")), Item::Style::Plain, [self](Item *) {
        if (self)
            self->settingsBarButtonItemDidPress();
    });
    // Without the icon the item would be blank, so it falls back to a text title.
    if (settings->image().isNull())
        settings->setTitle(resultsText("Settings"));
    m_addDiscItemsBarButtonItem = new Item(resultsText("Add"), Item::Style::Done, [self](Item *) {
        if (self)
            self->addDiscItemsDidPress();
    });
    setToolbarItems({m_toggleCheckBarButtonItem, new Item(Item::SystemItem::FlexibleSpace), m_helpBarButton,
                     new Item(Item::SystemItem::FlexibleSpace), settings, new Item(Item::SystemItem::FlexibleSpace),
                     m_addDiscItemsBarButtonItem});
    // Has to follow the creation of the items: a list given before the view loaded was counted
    // then, but there were no buttons to show the result.
    updateUI();
    applicationThemeDidChange();
}

void ScanResultsViewController::viewWillAppear(bool animated)
{
    TitleResultsViewController::viewWillAppear(animated);
    // The toolbar belongs to the navigation controller and is shared by its screens, so it is
    // shown on arrival here and hidden again in viewWillDisappear.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(false, animated);
}

void ScanResultsViewController::viewWillDisappear(bool animated)
{
    TitleResultsViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

TitleResultCell *ScanResultsViewController::makeCell(const QString &reuseIdentifier) const
{
    return new FVScanResultsTableViewCell(reuseIdentifier);
}

void ScanResultsViewController::decorateCell(TitleResultCell *cell, const CollectionItem &item) const
{
    // Busy is worked out anew each time a cell is decorated, so a row shows a change of the queues
    // only after it is reloaded.
    cell->setBusy(isBusy(item));
}

// ---- marks and toolbar

bool ScanResultsViewController::isOpen(const CollectionItem &item) const
{
    // Open means not yet in the database. Only open titles are counted by updateUI and can be
    // ticked one by one.
    return !ResultMarks::flag(item, ResultMarks::isInDatabase);
}

bool ScanResultsViewController::isBusy(const CollectionItem &item) const
{
    // Two queues make a title busy: the interactor's pending adds and the synchroniser's pending
    // removals. Both are asked by service id, so another record of the same title gives the same
    // answer.
    const QString id = item.serviceId();
    return (m_interactor && m_interactor->serviceIDInAddQueue(id))
        || FVNetworkManager::sharedManager().isCollectionItemInQueueWithServiceId(id, removeFromCollectionOperation);
}

platform::Image ScanResultsViewController::imageForDiscItem(const CollectionItem &item) const
{
    return ResultMarks::scanResultsMark(item);
}

void ScanResultsViewController::updateUI()
{
    // Counts the open titles in four groups, by edition and by tick. With three open titles of
    // which two are ticked, the add button reads "Add (2)" and the toggle offers "Check All"; once
    // the third is ticked they read "Add (3)" and "Uncheck All".
    int newChecked = 0;
    int newUnchecked = 0;
    int secondChecked = 0;
    int secondUnchecked = 0;
    for (const CollectionItemPtr &item : std::as_const(m_discItems)) {
        if (!isOpen(*item))
            continue;
        const bool checked = ResultMarks::flag(*item, ResultMarks::isChecked);
        if (ResultMarks::flag(*item, ResultMarks::isSecondEdition))
            ++(checked ? secondChecked : secondUnchecked);
        else
            ++(checked ? newChecked : newUnchecked);
    }
    // setDiscItems can call this before viewDidLoad has made the buttons. The add button is the
    // last one made there, so testing it covers the toggle as well.
    if (!m_addDiscItemsBarButtonItem)
        return;
    // A single ticked second edition is enough to change the tint of both the help and the add
    // button.
    const QColor tint = barTint(secondChecked > 0);
    m_helpBarButton->setTintColor(tint);
    m_addDiscItemsBarButtonItem->setTintColor(tint);
    const int addCount = newChecked + secondChecked;
    m_addDiscItemsBarButtonItem->setTitle(addCount == 0 ? resultsText("Add")
                                                        : QStringLiteral("%1 (%2)").arg(resultsText("Add")).arg(addCount));
    m_addDiscItemsBarButtonItem->setEnabled(addCount > 0);
    const bool anyUnchecked = newUnchecked + secondUnchecked > 0;
    // With no open title both sums are zero, and the toggle is disabled together with the add
    // button.
    m_toggleCheckBarButtonItem->setEnabled(addCount > 0 || anyUnchecked);
    m_toggleCheckBarButtonItem->setTitle(anyUnchecked ? resultsText("Check All") : resultsText("Uncheck All"));
    // The tag carries the meaning of the next press, because the title is translated and cannot be
    // compared.
    m_toggleCheckBarButtonItem->setTag(anyUnchecked ? checkAllTag : uncheckAllTag);
}

void ScanResultsViewController::toggleCheckDidPress()
{
    // The direction is read once, before the loop. updateUI renews the tag only after the marks
    // and the table have been brought up to date.
    const bool check = m_toggleCheckBarButtonItem && m_toggleCheckBarButtonItem->tag() == checkAllTag;
    for (const CollectionItemPtr &item : std::as_const(m_discItems))
        ResultMarks::setFlag(*item, ResultMarks::isChecked, check);
    if (tableView())
        tableView()->reloadData();
    updateUI();
}

void ScanResultsViewController::checkButtonDidPress(const QPointF &pointInTable)
{
    if (!tableView())
        return;
    const platform::IndexPath path = tableView()->indexPathForRowAtPoint(pointInTable);
    // The point may lie outside the rows, and a row must exist in the list before it is used as an
    // index below.
    if (!path.isValid() || path.row() >= m_discItems.size())
        return;
    // A reference to the list's own record, so the new mark is what the later count and the add
    // see.
    CollectionItem &item = *m_discItems.at(path.row());
    if (!isOpen(item))
        return;
    ResultMarks::setFlag(item, ResultMarks::isChecked, !ResultMarks::flag(item, ResultMarks::isChecked));
    // Only the touched row is redrawn, without animation, and then the counts are renewed.
    tableView()->reloadRowsAtIndexPaths({path}, platform::TableView::RowAnimation::None);
    updateUI();
}

// ---- navigation

bool ScanResultsViewController::isModal() const
{
    // Without a navigation controller, or with an empty stack, the answer is false.
    const platform::NavigationController *navigation = navigationController();
    return navigation && !navigation->viewControllers().isEmpty() && navigation->viewControllers().first() == this;
}

void ScanResultsViewController::closeViewController()
{
    // As the root of its stack the screen has nothing to pop to, so the whole stack is dismissed.
    // When pushed, as ScannerFlow::showScanResults does, it returns to the stack's first screen.
    if (isModal())
        dismiss(true);
    else if (platform::NavigationController *navigation = navigationController())
        navigation->popToRootViewController(true);
}

void ScanResultsViewController::closeButtonDidPress()
{
    closeViewController();
}

void ScanResultsViewController::settingsBarButtonItemDidPress()
{
    if (!navigationController())
        return;
    platform::ViewController *settings = makePersonalizationSettingsScreen();
    settings->setTitle(resultsText("Prompt for Personalization"));
    settings->navigationItem()->setTitle(settings->title());
    navigationController()->pushViewController(settings, true);
}
