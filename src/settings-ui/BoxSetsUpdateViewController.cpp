/*
 * Scans the collection's box sets for titles the user does not have yet and adds the ticked ones.
 * viewDidLoad() starts the scan, which asks the service for one box set at a time:
 * loadNextBoxSet() sends a request, handleBoxSetTitles() turns the answer into a table section and
 * calls loadNextBoxSet() again, until finishScan() shows the result. The table, the checks and the
 * toolbar all read m_tableContent, while the tick itself is kept in each item's user info. Adding
 * can outlast the screen, because BoxSetsUpdateAnswers holds itself and the interactor until the
 * interactor reports back.
 */
#include "settings-ui/BoxSetsUpdateViewController.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "ui/cells/FVScanResultsTableViewCell.h"
#include "database/CatalogueLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreen.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"
#include "ui/services/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "ui/controls/FVHeaderView.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

class PresentingSegue : public platform::StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override
    {
        // Without both ends there is nothing to present, so the segue then does nothing.
        if (sourceViewController() && destinationViewController())
            sourceViewController()->present(destinationViewController(), true);
    }
};

// The text given here is itself what localized() looks up, so changing the wording at a call also
// changes the lookup.
QString boxSetsText(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}

// Each theme has its own cell identifier. loadView() registers a cell for each of them and
// cellForRowAtIndexPath() asks for the one of the current theme, so both must get the identifier
// from here.
QString boxSetsCellIdentifier(const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
}

constexpr double boxSetsHelpMargin = 10;

} // namespace

// Makes this object own itself and the interactor, so both survive the controller that started the
// adding. The cycle is deliberate and is broken only in addToCollectionDidFinish().
// shared_from_this() needs this object to be held by a shared_ptr, which the controller's
// constructor sees to with make_shared.
void BoxSetsUpdateAnswers::keepUntilFinished(const std::shared_ptr<CollectionActionsInteractor> &interactor)
{
    m_interactor = interactor;
    m_self = shared_from_this();
}

void BoxSetsUpdateAnswers::addToCollectionDidFinish(const QStringList &)
{
    // A failure is reported right after this; let it arrive before letting go.
    std::shared_ptr<BoxSetsUpdateAnswers> self = std::move(m_self);
    // Both members are moved out, which ends the self-ownership. The locals then keep the objects
    // alive until this method returns, and the empty block below keeps them until the main queue
    // has run it.
    std::shared_ptr<CollectionActionsInteractor> interactor = std::move(m_interactor);
    platform::DispatchQueue::main().async([self, interactor] {});
}

void BoxSetsUpdateAnswers::addToCollectionDidFail(const QStringList &, const platform::Error &error)
{
    // The screen is usually gone by now; the user still hears of the failure.
    ErrorAlert::showErrorAlert(error);
}

BoxSetsUpdateViewController::BoxSetsUpdateViewController(QObject *parent) : FVBaseViewController(parent)
{
    // The answers object must exist before the interactor, which takes it as its output.
    m_answers = std::make_shared<BoxSetsUpdateAnswers>(this);
    m_interactor = CollectionActionsInteractor::instantiate(std::static_pointer_cast<CollectionActionsInteractorOutput>(m_answers));
}

BoxSetsUpdateViewController::~BoxSetsUpdateViewController()
{
    // Covers a controller destroyed without close(). lock() gives null when the request is already
    // gone, so there may be nothing to cancel.
    if (const auto request = m_currentRequest.lock())
        request->cancelRequest();
}

void BoxSetsUpdateViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_helpContainerView = new platform::View;
    m_helpLabel = new platform::Label;
    m_helpLineView = new platform::View;
    m_helpContainerView->addSubview(m_helpLabel);
    m_helpContainerView->addSubview(m_helpLineView);
    m_table = new FVMoviesTableView(platform::TableView::Style::Plain);
    m_notFoundLabel = new platform::Label;
    root->addSubview(m_table);
    root->addSubview(m_helpContainerView);
    root->addSubview(m_notFoundLabel);
    setView(root);
    setTableView(m_table);

    // The cells and buttons can call back after the controller is gone. QPointer turns null by
    // itself at that moment, and each callback tests it first.
    QPointer<BoxSetsUpdateViewController> self(this);
    FVMoviesTableView *table = m_table;
    // Cells are registered for both themes up front, so a theme change needs only a reload to
    // switch to the other kind of cell.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        const QString identifier = boxSetsCellIdentifier(theme);
        table->registerCell(identifier, [self, table, identifier]() -> platform::TableViewCell * {
            auto *cell = new FVScanResultsTableViewCell(identifier);
            // The action passes on a point rather than a row, because a cell is reused for
            // different rows. checkButtonDidPress() looks up the row under the point at the time
            // of the press.
            cell->setCheckAction(table, [self](const QPointF &point) {
                if (self)
                    self->checkButtonDidPress(point);
            });
            return cell;
        });
    }
    table->setDataSource(this);
    table->setDelegate(this);

    m_cancelBarButtonItem = new platform::BarButtonItem(boxSetsText("Cancel"), platform::BarButtonItem::Style::Plain,
                                                        [self](platform::BarButtonItem *) {
                                                            if (self)
                                                                self->cancelBarButtonDidPress();
                                                        });
    m_checkAllBarButtonItem = new platform::BarButtonItem(boxSetsText("Check All"), platform::BarButtonItem::Style::Plain,
                                                          [self](platform::BarButtonItem *) {
                                                              if (self)
                                                                  self->checkAllBarButtonItemDidPress();
                                                          });
    m_addBarButtonItem = new platform::BarButtonItem(boxSetsText("Add"), platform::BarButtonItem::Style::Done,
                                                     [self](platform::BarButtonItem *) {
                                                         if (self)
                                                             self->addBarButtonItemDidPress();
                                                     });
    m_helpBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")), platform::BarButtonItem::Style::Plain,
                                                      [self](platform::BarButtonItem *) {
                                                          if (self)
                                                              self->helpBarButtonItemDidPress();
                                                      });
    navigationItem()->setLeftBarButtonItem(m_cancelBarButtonItem);
    navigationItem()->setRightBarButtonItem(m_helpBarButtonItem);
    // Makes a fresh help screen for each showing; both segues share it and differ only in what
    // prepareForSegue() sets.
    const auto makeHelp = [] {
        auto *help = new HelpViewController;
        help->setHelpItems(helpItems());
        return static_cast<platform::ViewController *>(help);
    };
    // Both present the help over the tool, never push it.
    const auto presented = [](const QString &identifier, platform::ViewController *source, platform::ViewController *destination) {
        return static_cast<platform::StoryboardSegue *>(new PresentingSegue(identifier, source, destination));
    };
    registerSegue(helpModalSegueIdentifier, makeHelp, presented);
    registerSegue(helpPopoverSegueIdentifier, makeHelp, presented);
    // The flexible space pushes the check button to the left edge and the add button to the right.
    setToolbarItems({m_checkAllBarButtonItem,
                     new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace),
                     m_addBarButtonItem});
}

QList<HelpItem> BoxSetsUpdateViewController::helpItems()
{
    return {{platform::Image::named(QStringLiteral("ScannerMarkSelected")),
             boxSetsText("A ticked title is added to your collection, in its box set's group, when you press 'Add'.")},
            {platform::Image::named(QStringLiteral("ScannerMarkNotSelected")),
             boxSetsText("An unticked title is left out. 'Check All' ticks or unticks every title at once.")},
            {platform::Image(), boxSetsText("Each section is a box set of your collection; its rows are the titles it holds that "
                                            "are not in your collection yet.")}};
}

void BoxSetsUpdateViewController::helpBarButtonItemDidPress()
{
    // On a tablet the help opens as a popover at the help button, elsewhere as a modal screen that
    // fades in.
    performSegue(platform::Device::isPad() ? helpPopoverSegueIdentifier : helpModalSegueIdentifier, m_helpBarButtonItem);
}

// Sets up the help screen by segue identifier. This has to happen before perform() presents it, as
// the presentation style and the transitioning delegate decide how it appears.
void BoxSetsUpdateViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    platform::ViewController *help = segue->destinationViewController();
    if (!help)
        return;
    if (segue->identifier() == helpModalSegueIdentifier) {
        help->setModalPresentationStyle(ModalPresentationStyle::Custom);
        // With this controller as delegate, the two animationController methods below supply the
        // fade for showing and for closing the help.
        help->setTransitioningDelegate(this);
    } else if (segue->identifier() == helpPopoverSegueIdentifier) {
        help->setModalPresentationStyle(ModalPresentationStyle::Popover);
        help->setPreferredContentSize(QSizeF(320, 320));
        platform::PopoverPresentation *popover = help->popoverPresentationController();
        // Anchors the popover to the button that opened it.
        popover->setBarButtonItem(m_helpBarButtonItem);
        popover->setBackgroundColor(
            FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor, applicationTheme()));
    }
}

platform::ViewControllerAnimatedTransitioning *BoxSetsUpdateViewController::animationControllerForPresentedController(
    platform::ViewController *, platform::ViewController *, platform::ViewController *)
{
    auto *fade = new FVViewControllerTransitionFade;
    // Only the showing direction is marked; the dismissal below uses the fade object as
    // constructed.
    fade->setPresenting(true);
    return fade;
}

platform::ViewControllerAnimatedTransitioning *BoxSetsUpdateViewController::animationControllerForDismissedController(
    platform::ViewController *)
{
    return new FVViewControllerTransitionFade;
}

void BoxSetsUpdateViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    setTitle(boxSetsText("Box Sets"));
    navigationItem()->setTitle(title());
    m_helpLabel->setText(boxSetsText("This tool will scan your collection and find box sets with missing children. You can see these "
                             "box sets and missing children in the list below. If you press the 'Add titles' button all "
                             "children titles that are ticked will be added to your collection."));
    m_helpLabel->setNumberOfLines(0);
    m_helpLabel->setFont(NamedFonts::noticeLabelFont());
    m_notFoundLabel->setFont(NamedFonts::labelFont());
    m_notFoundLabel->setTextAlignment(Qt::AlignCenter);
    m_notFoundLabel->setNumberOfLines(0);
    m_notFoundLabel->setHidden(true);
    // Puts the buttons into their starting state: nothing is found yet, so both adding and
    // checking are disabled until the scan ends.
    updateToolbar();
    // Called by hand because earlier theme changes are ignored while the view is not loaded, so
    // the new views have no colours yet.
    applicationThemeDidChange();
    // Comes last: with no box sets in the collection the scan finishes inside this call, and
    // finishScan() needs the table, the label and the toolbar to be ready.
    loadBoxSets();
}

// Stacks the help text above the table, with heights that follow from the width. For a view 320
// wide the text gets 320 - 2 * 10 = 300; if it needs a height of 60, the help area is 80 high and
// the table starts at 80.
void BoxSetsUpdateViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double textWidth = bounds.width() - 2 * boxSetsHelpMargin;
    const double textHeight = m_helpLabel->sizeThatFits(QSizeF(textWidth, 0)).height();
    const double helpHeight = textHeight + 2 * boxSetsHelpMargin;
    m_helpContainerView->setFrame(QRectF(0, 0, bounds.width(), helpHeight));
    m_helpLabel->setFrame(QRectF(boxSetsHelpMargin, boxSetsHelpMargin, textWidth, textHeight));
    // One device pixel.
    const double hairline = 1.0 / std::max(1.0, platform::Device::scale());
    m_helpLineView->setFrame(QRectF(0, helpHeight - hairline, bounds.width(), hairline));
    // When the help text is taller than the view, the table gets height 0 instead of a negative
    // one.
    m_table->setFrame(QRectF(0, helpHeight, bounds.width(), std::max(0.0, bounds.height() - helpHeight)));
    const double labelHeight = m_notFoundLabel->sizeThatFits(QSizeF(textWidth, 0)).height();
    m_notFoundLabel->setFrame(QRectF(boxSetsHelpMargin, helpHeight + 40, textWidth, labelHeight));
}

void BoxSetsUpdateViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::boxSetsUpdate);
    // The toolbar belongs to the navigation controller, not to this screen, so it is shown on
    // arrival and hidden again in viewWillDisappear(). Without a navigation controller there is
    // none to switch.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(false, animated);
    // A row stays selected while its details are open; coming back clears the selection.
    const platform::IndexPath selected = m_table->indexPathForSelectedRow();
    if (selected.isValid())
        m_table->deselectRowAtIndexPath(selected, animated);
}

void BoxSetsUpdateViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

void BoxSetsUpdateViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can change before loadView() has made the views used below, so until then there is
    // nothing to colour. viewDidLoad() calls this method again.
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    m_helpLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    m_helpContainerView->setBackgroundColor(themes.colorForKey(ThemeKey::NoticeViewBackgroundColor, theme));
    m_helpLineView->setBackgroundColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
    m_addBarButtonItem->setTintColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
    m_notFoundLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
    m_table->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
    m_table->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
    // Done before the reload, so that the section headers are not taken from what the table cached
    // under the previous theme.
    m_table->clearSectionCache();
    // The reload also makes each visible row ask for a cell with the new theme's identifier.
    m_table->reloadData();
}

// Scan ---------------------------------------------------------------------------------------

void BoxSetsUpdateViewController::loadBoxSets()
{
    // The overlay stays up for the whole scan and is taken away in finishScan().
    ProgressView::showInView(view(), boxSetsText("Loading..."));
    m_tableContent.clear();
    m_parentDiscItems = VOVovazuduZeridav::sharedManager().lookups().getAllBoxSets();
    // The list shrinks as the scan goes on, so the total is noted now for the message in
    // updateToolbar().
    m_parentDiscItemsCount = int(m_parentDiscItems.size());
    loadNextBoxSet();
}

// Takes one step of the scan. The box set being asked about stays last in m_parentDiscItems until
// its answer has been handled, so an empty list means that the scan is over.
void BoxSetsUpdateViewController::loadNextBoxSet()
{
    if (m_parentDiscItems.isEmpty()) {
        finishScan();
        return;
    }
    const std::shared_ptr<DiscItem> parent = m_parentDiscItems.constLast();
    // The record's values are needed for the request and later for the comparison. Unlike a failed
    // request, a failed load closes the whole tool.
    if (const platform::Status loaded = parent->loadFromDatabase(); !loaded.ok()) {
        ErrorAlert::showErrorAlert(loaded.error());
        close();
        return;
    }
    // The answer may arrive after the screen is gone, hence the guarded pointer. The box set
    // itself is captured by shared_ptr and so stays alive until the answer.
    QPointer<BoxSetsUpdateViewController> self(this);
    m_currentRequest = ServiceCommands::getTitlesInBoxSet(parent->serviceId(),
                                                          [self, parent](const QVariant &result, const platform::Error &error) {
                                                              if (self)
                                                                  self->handleBoxSetTitles(result, error, parent);
                                                          });
}

// Compares the service's titles with the children stored for the box set and makes a section of
// those not owned. With titles A, B and C from the service and B stored, the section holds A and
// C. A set with nothing missing gets no section. An answer of another type adds nothing either,
// but the scan still moves on.
void BoxSetsUpdateViewController::handleBoxSetTitles(const QVariant &result, const platform::Error &error,
                                                     const std::shared_ptr<DiscItem> &parent)
{
    if (!error.isNull()) {
        // The client has shown the error. The scan ends here as after the last box set, so the
        // overlay goes and what was found so far can still be added.
        m_parentDiscItems.clear();
        m_scanFailed = true;
        finishScan();
        return;
    }
    if (result.canConvert<CollectionItemList>()) {
        const CollectionItemList titles = result.value<CollectionItemList>();
        CollectionItemList missing;
        const QVariant stored = parent->value(QStringLiteral("child_disc_items"));
        if (stored.isValid()) {
            // Titles are matched by service id, not by name; the set avoids searching the stored
            // children again for each title.
            QSet<QString> owned;
            for (const CollectionItemPtr &child : recordList(stored))
                owned.insert(child->serviceId());
            for (const CollectionItemPtr &title : titles)
                if (!owned.contains(title->serviceId()))
                    missing.append(title);
            // The sort is stable, so titles with equal names keep the order in which the service
            // sent them.
            std::stable_sort(missing.begin(), missing.end(), [](const CollectionItemPtr &a, const CollectionItemPtr &b) {
                return a->conclusiveTitle() < b->conclusiveTitle();
            });
        } else {
            // No stored children means that the whole box set is missing. These titles keep the
            // service's order and are not sorted.
            missing = titles;
        }
        // Each title takes over the group of its box set, so that it lands in that group once
        // added. It also starts ticked, which means the user unticks what is not wanted.
        const QVariant group = parent->value(QStringLiteral("group_name_internal"));
        for (const CollectionItemPtr &title : std::as_const(missing)) {
            title->setUserInfoValue(true, isCheckedKey);
            title->setDataValue(group, QStringLiteral("group_name_internal"));
        }
        if (!missing.isEmpty())
            m_tableContent.append({parent->conclusiveTitle(), missing});
    }
    // Drops the box set just handled. Without this step loadNextBoxSet() would ask for the same
    // one again and the scan would never end.
    if (!m_parentDiscItems.isEmpty())
        m_parentDiscItems.removeLast();
    loadNextBoxSet();
}

// The common end of the scan, reached with an empty list or after a failed request. The flag is
// set before updateToolbar(), which shows the "nothing found" message only once the scan is
// finished.
void BoxSetsUpdateViewController::finishScan()
{
    ProgressView::removeFromView(view());
    m_isGenerationFinished = true;
    m_table->reloadData();
    updateToolbar();
}

// Toolbar and checks -------------------------------------------------------------------------

bool BoxSetsUpdateViewController::isChecked(const CollectionItemPtr &item)
{
    // An item without the key counts as unticked, since an invalid QVariant converts to false.
    return item->userInfo().value(isCheckedKey).toBool();
}

int BoxSetsUpdateViewController::checkedCount() const
{
    int count = 0;
    for (const ParentDiscItemInfo &section : m_tableContent)
        count += int(std::count_if(section.childDiscItems.cbegin(), section.childDiscItems.cend(), isChecked));
    return count;
}

// Derives the whole toolbar from the current ticks, so it has to be called after each change to
// them or to m_tableContent. With 3 of 5 titles ticked the buttons read "Add 3" and "Uncheck All";
// with none ticked they read "Add", disabled, and "Check All".
void BoxSetsUpdateViewController::updateToolbar()
{
    const int checked = checkedCount();
    m_addBarButtonItem->setTitle(checked == 0 ? boxSetsText("Add") : boxSetsText("Add") + QLatin1Char(' ') + QString::number(checked));
    m_addBarButtonItem->setEnabled(checked >= 1);
    m_checkAllBarButtonItem->setTitle(checked == 0 ? boxSetsText("Check All") : boxSetsText("Uncheck All"));
    // The tag records what the next press does, so checkAllBarButtonItemDidPress() need not
    // compare translated titles.
    m_checkAllBarButtonItem->setTag(checked == 0 ? checkAllTag : uncheckAllTag);
    m_checkAllBarButtonItem->setEnabled(!m_tableContent.isEmpty());
    // After a failed request the count would claim box sets were checked that were not.
    const bool nothingFound = m_isGenerationFinished && !m_scanFailed && m_tableContent.isEmpty();
    m_notFoundLabel->setHidden(!nothingFound);
    // Reached only when no title is missing, so the second number is a plain 0: 12 scanned box
    // sets give "Found 12 box sets (0 child titles are missing)".
    if (nothingFound)
        m_notFoundLabel->setText(boxSetsText("Found %1 box sets (%2 child titles are missing)").arg(m_parentDiscItemsCount).arg(0));
    // The toolbar draws its buttons when it gets its items: hand them over again so the new
    // titles show.
    setToolbarItems(toolbarItems());
    // The message label gets its height from its text, so new text needs a new layout.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void BoxSetsUpdateViewController::checkAllBarButtonItemDidPress()
{
    // Read before any tick changes and applied to every item, so a partly ticked list becomes
    // fully unticked with one press, and fully ticked with the next.
    const bool check = m_checkAllBarButtonItem->tag() == checkAllTag;
    for (const ParentDiscItemInfo &section : std::as_const(m_tableContent))
        for (const CollectionItemPtr &item : section.childDiscItems)
            item->setUserInfoValue(check, isCheckedKey);
    m_table->reloadData();
    updateToolbar();
}

void BoxSetsUpdateViewController::checkButtonDidPress(const QPointF &pointInTable)
{
    const platform::IndexPath path = m_table->indexPathForRowAtPoint(pointInTable);
    // A point outside the rows yields no item, and the press is then ignored.
    const CollectionItemPtr item = itemAt(path);
    if (!item)
        return;
    item->setUserInfoValue(!isChecked(item), isCheckedKey);
    // Only the pressed row is redrawn, without animation; the toolbar follows because the count
    // has changed.
    m_table->reloadRowsAtIndexPaths({path}, platform::TableView::RowAnimation::None);
    updateToolbar();
}

// Adds the ticked titles once the lock for editing has been passed. The ticks are read inside the
// callback, so they are those that hold at that moment, not at the press. Cancelling leaves the
// screen and its ticks as they were.
void BoxSetsUpdateViewController::addBarButtonItemDidPress()
{
    QPointer<BoxSetsUpdateViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        this,
        [self](int result) {
            if (!self || result == LockForEditing::Cancelled)
                return;
            CollectionItemList checked;
            for (const ParentDiscItemInfo &section : std::as_const(self->m_tableContent))
                for (const CollectionItemPtr &item : section.childDiscItems)
                    if (isChecked(item))
                        checked.append(item);
            // Must come before the adding starts. close() can lead to the end of this controller
            // and its own references, and if the interactor reported its finish before this call,
            // nothing would release the two objects afterwards.
            self->m_answers->keepUntilFinished(self->m_interactor);
            self->m_interactor->addCollectionItems(checked);
            self->close();
        },
        0.6);
}

void BoxSetsUpdateViewController::cancelBarButtonDidPress()
{
    close();
}

// Stops a running scan and dismisses the tool. Used by cancelling, by adding and by a failed
// database load, so it must work with or without a request under way.
void BoxSetsUpdateViewController::close()
{
    if (const auto request = m_currentRequest.lock())
        request->cancelRequest();
    m_currentRequest.reset();
    // When the tool sits in a navigation controller, that controller is the one presented and the
    // one to dismiss. If neither was presented, nothing is dismissed.
    platform::ViewController *shown = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    if (shown->presentingViewController())
        shown->dismiss(true);
}

// Table --------------------------------------------------------------------------------------

CollectionItemPtr BoxSetsUpdateViewController::itemAt(const platform::IndexPath &indexPath) const
{
    if (!indexPath.isValid() || indexPath.section() < 0 || indexPath.section() >= m_tableContent.size())
        return nullptr;
    const CollectionItemList &items = m_tableContent.at(indexPath.section()).childDiscItems;
    if (indexPath.row() < 0 || indexPath.row() >= items.size())
        return nullptr;
    return items.at(indexPath.row());
}

int BoxSetsUpdateViewController::numberOfSections(platform::TableView *)
{
    return int(m_tableContent.size());
}

int BoxSetsUpdateViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // A section past the end has no rows, which matches the null that itemAt() returns for it.
    return section < m_tableContent.size() ? int(m_tableContent.at(section).childDiscItems.size()) : 0;
}

platform::View *BoxSetsUpdateViewController::viewForHeaderInSection(platform::TableView *, int section)
{
    return section < m_tableContent.size() ? m_table->headerViewForSectionTitle(m_tableContent.at(section).title) : nullptr;
}

std::optional<double> BoxSetsUpdateViewController::heightForHeaderInSection(platform::TableView *, int section)
{
    // Asks for the header itself and takes its height, so the two cannot disagree. A section
    // without a header has no height of its own.
    platform::View *header = viewForHeaderInSection(m_table, section);
    return header ? std::optional<double>(header->frame().height()) : std::nullopt;
}

std::optional<double> BoxSetsUpdateViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return TitleResultCell::rowHeight;
}

platform::TableViewCell *BoxSetsUpdateViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                            const platform::IndexPath &indexPath)
{
    // The cast relies on loadView() having registered the cell for this identifier; a cell
    // registered as another type here would break it.
    auto *cell = static_cast<TitleResultCell *>(tableView->dequeueReusableCell(boxSetsCellIdentifier(applicationTheme()), indexPath));
    const CollectionItemPtr item = itemAt(indexPath);
    cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    // The mark is chosen from the item's tick at each call, which is why a changed tick needs its
    // row reloaded.
    if (item)
        cell->showRecord(*item, platform::Image::named(isChecked(item) ? QStringLiteral("ScannerMarkSelected")
                                                                         : QStringLiteral("ScannerMarkNotSelected")));
    return cell;
}

// The thumbnail is requested only when a row is about to be shown, and didEndDisplayingCell()
// stops it again, so rows never scrolled to cost no loading.
void BoxSetsUpdateViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                  const platform::IndexPath &indexPath)
{
    if (const CollectionItemPtr item = itemAt(indexPath))
        TitleResultCell::showThumbnail(item, qobject_cast<TitleResultCell *>(cell));
}

void BoxSetsUpdateViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *,
                                                       const platform::IndexPath &indexPath)
{
    // The position still leads to the same title here, because m_tableContent does not change
    // after the scan; ticking alters only the items' user info.
    if (const CollectionItemPtr item = itemAt(indexPath))
        TitleResultCell::stopThumbnail(item);
}

void BoxSetsUpdateViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const CollectionItemPtr item = itemAt(indexPath);
    if (!item)
        return;
    // The details open for reading only: adding and removing are switched off there, so the choice
    // is made with the ticks on this screen.
    openDetails(*this, {.item = item, .allowAdd = false, .allowRemove = false, .fullScreenOnTablet = true});
}
