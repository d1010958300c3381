/*
 * Shows a list of found disc titles as a plain table, while virtual hooks leave the pictures, the
 * marks and the check handling to subclasses. viewDidLoad registers one cell kind per theme; the
 * table then asks this object for row count, heights and cells, which come from m_discItems.
 * Thumbnails are started when a row comes on screen and stopped when it leaves, apart from the
 * texts. Nothing here fills m_discItems: that is left to subclasses, which also have to reload the
 * table, as rows are found by index.
 */
#include "adding/TitleResultsViewController.h"

#include "adding/FVScannerHelpViewController.h"
#include "adding/ResultMarks.h"
#include "details/DetailsScreen.h"
#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"

namespace {

// Registration and dequeuing both go through this lookup, so a row is asked for under the
// identifier it was registered with.
QString resultCellIdentifier(const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
}

} // namespace

TitleResultsViewController::TitleResultsViewController(QObject *parent) : FVBaseViewController(parent)
{
}

void TitleResultsViewController::loadView()
{
    setView(new platform::View(QRectF(QPointF(), platform::Device::screenSize())));
}

void TitleResultsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    auto *table = new platform::TableView(view()->bounds(), platform::TableView::Style::Plain);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // The closures below outlive this call, so the controller is held weakly, and the check and
    // help actions do nothing once it is gone.
    QPointer<TitleResultsViewController> self(this);
    // Both themes' rows are registered, so the rows follow a theme change.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        const QString identifier = resultCellIdentifier(theme);
        table->registerCell(identifier, [self, table, identifier]() -> platform::TableViewCell * {
            TitleResultCell *cell = self->makeCell(identifier);
            // The cell passes on a point and not a row, because a reused cell may stand for
            // another row by the time it is pressed.
            cell->setCheckAction(table, [self](const QPointF &point) {
                if (self)
                    self->checkButtonDidPress(point);
            });
            return cell;
        });
    }
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    setTableView(table);
    m_helpBarButton = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")),
                                                  platform::BarButtonItem::Style::Plain, [self](platform::BarButtonItem *) {
                                                      if (self)
                                                          self->helpBarButtonItemDidPress();
                                                  });
}

void TitleResultsViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // A tapped row is still selected when the user comes back from its details, so the selection
    // is cleared here.
    if (tableView()) {
        const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
        if (selected.isValid())
            tableView()->deselectRowAtIndexPath(selected, animated);
    }
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void TitleResultsViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can change before the view is loaded, when there is no table to colour and the
    // help item is not made yet.
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    if (platform::TableView *table = tableView()) {
        table->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
        table->setSeparatorColor(screenThemeColor(ThemeKey::LineSeparatorColor));
        // Reloading runs cellForRowAtIndexPath again, which dequeues under the new theme's
        // identifier. Recolouring alone would leave the visible rows in the old theme's cells.
        table->reloadData();
    }
    updateUI();
}

QColor TitleResultsViewController::barTint(bool warn) const
{
    return warn ? ResultMarks::warningColor() : screenThemeColor(ThemeKey::MainTintColor);
}

void TitleResultsViewController::helpBarButtonItemDidPress()
{
    auto *legend = new FVScannerHelpViewController;
    legend->setModalPresentationStyle(ModalPresentationStyle::Custom);
    // The custom style together with this delegate routes showing and closing the legend to the
    // two fade animators below.
    legend->setTransitioningDelegate(this);
    present(legend, true);
}

platform::ViewControllerAnimatedTransitioning *TitleResultsViewController::animationControllerForPresentedController(
    platform::ViewController *, platform::ViewController *, platform::ViewController *)
{
    // The transition owns and deletes the animator it is handed.
    auto *fade = new FVViewControllerTransitionFade;
    // This flag tells the directions apart: the dismissal hands out the same class without setting
    // it.
    fade->setPresenting(true);
    return fade;
}

platform::ViewControllerAnimatedTransitioning *TitleResultsViewController::animationControllerForDismissedController(
    platform::ViewController *)
{
    return new FVViewControllerTransitionFade;
}

int TitleResultsViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_discItems.size());
}

std::optional<double> TitleResultsViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return TitleResultCell::rowHeight;
}

// Runs last in cellForRowAtIndexPath, so an override can change what showRecord has set.
void TitleResultsViewController::decorateCell(TitleResultCell *, const CollectionItem &) const {}

platform::TableViewCell *TitleResultsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                           const platform::IndexPath &indexPath)
{
    // The cast holds because both registered identifiers make their cells through makeCell, which
    // returns a TitleResultCell.
    auto *cell = static_cast<TitleResultCell *>(tableView->dequeueReusableCell(resultCellIdentifier(applicationTheme()), indexPath));
    const CollectionItem &item = *m_discItems.at(indexPath.row());
    cell->setBackgroundColor(screenThemeColor(ThemeKey::TableViewCellBackgroundColor));
    cell->showRecord(item, imageForDiscItem(item));
    decorateCell(cell, item);
    return cell;
}

void TitleResultsViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                 const platform::IndexPath &indexPath)
{
    // The list may have shrunk since the table laid out its rows. With three items left, row 3 is
    // past the end and starts no thumbnail.
    if (indexPath.row() < m_discItems.size())
        TitleResultCell::showThumbnail(m_discItems.at(indexPath.row()), qobject_cast<TitleResultCell *>(cell));
}

void TitleResultsViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *,
                                                      const platform::IndexPath &indexPath)
{
    // Stopping goes by the item at this index, not by the cell, and a row past the end of a
    // shortened list is skipped.
    if (indexPath.row() < m_discItems.size())
        TitleResultCell::stopThumbnail(m_discItems.at(indexPath.row()));
}

void TitleResultsViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (indexPath.row() >= m_discItems.size() || !navigationController())
        return;
    // One subclass answer sets both flags, so the details offer adding and removing together or
    // not at all.
    openDetails(*this, {.item = m_discItems.at(indexPath.row()), .allowAdd = allowsDetailsActions(),
                        .allowRemove = allowsDetailsActions()});
}
