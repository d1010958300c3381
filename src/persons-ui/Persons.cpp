/*
 * Lists persons in sections, sorted, filtered and searched, and opens the chosen one. A load
 * queries the database on the screen's own queue, then hands the result to the main queue, where
 * applyLoadedContent stores it, narrows it by the search text and refreshes the table, section
 * strip and selection. The table callbacks read the narrowed copy through shown(), so that copy
 * must be in place before reloadData. A change of sort or display settings is stored first and
 * then followed by a fresh load, which cancels the earlier ones. A tablet passes the choice to the
 * details beside the list, a phone pushes a details screen.
 */
#include "persons-ui/Persons.h"

#include "collection/PersonsOrdering.h"
#include "database/VOVovazuduZeridav.h"
#include "persons-ui/FVPersonsTableViewCell.h"
#include "persons-ui/PersonScreens.h"
#include "persons-ui/PersonsDropdownMenuModel.h"
#include "persons-ui/PersonDetails.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Application.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "settings/PersonsSettings.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/controls/FVHeaderView.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/ImageUtilities.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"

#include <QMarginsF>
#include <algorithm>
#include <typeinfo>

namespace {

const QString personsCellIdentifierKey = ThemeKey::CellIdentifier;
// In points. The strip lies over the table's right edge, so the row separators are shortened by
// the same width while it shows.
constexpr double personsIndexWidth = 22;

PersonsSettings &personsSettings()
{
    return PersonsSettings::shared();
}

QColor personsThemeColor(const QString &key)
{
    return FVThemeManager::sharedManager().colorForKey(key);
}

// The content without the persons whose name does not contain the text, ignoring case;
// sections keep their order and an emptied one goes.
PersonsContent personsMatching(const PersonsContent &content, const QString &text)
{
    // Builds a new content instead of trimming the given one, because the full list is needed
    // again when the search text changes.
    PersonsContent result;
    for (const QString &title : content.sections) {
        QList<PersonModel> matches;
        for (const PersonModel &person : content.persons.value(title))
            if (person.name().contains(text, Qt::CaseInsensitive))
                matches.append(person);
        if (matches.isEmpty())
            continue;
        // Title and persons go in together, so each title in the result has its entry in persons.
        result.sections.append(title);
        result.persons.insert(title, matches);
    }
    return result;
}

} // namespace

Persons::Persons(QObject *parent)
    : FVBaseViewController(parent), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("Persons"))),
      m_sortPersonsByLastName(personsSettings().sortPersonsByLastName()),
      m_displayPersonsFirstLastName(personsSettings().displayPersonsFirstLastName())
{
    // With a limit of one, a newer load waits until the cancelled one has returned from its query.
    m_queue->setMaxConcurrentOperationCount(1);
    // The menu gets the filter button through a function, because loadView makes the button later
    // and m_filterBBI is still null here. On a change the icons and tint are brought up to date at
    // once, while the new list is still loading.
    m_filterMenu = std::make_unique<PersonsFilterMenu>(PersonsFilterMenu::Host{
        this, [this] { return m_filterBBI.data(); },
        [this] {
            updateUI();
            loadMainContentWithFilter(std::nullopt, true);
        }});
    // Passes no search text: applyLoadedContent narrows the new list by m_currentSearchFilter, so
    // a search in progress survives the reload.
    const auto reload = [this] { loadMainContentWithFilter(std::nullopt, false); };
    m_tokens.append(observeOnMainWhileAlive(databaseSyncActivityChanged, this, [reload] {
        // Only once the synchroniser is idle again.
        if (FVNetworkManager::sharedManager().runValues().activity().isEmpty())
            reload();
    }));
    m_tokens.append(observeOnMainWhileAlive(PersonScreens::onDiscSettingsDidChange, this, reload));
    m_tokens.append(observeOnMainWhileAlive(PersonsSettings::personsSortSettingsDidChangeNotification, this, [this, reload] {
        // The load copies this member when it is set up, so the new value has to be read before
        // reload.
        m_sortPersonsByLastName = personsSettings().sortPersonsByLastName();
        reload();
    }));
    m_tokens.append(observeOnMainWhileAlive(PersonsSettings::personsDisplaySettingsDidChangeNotification, this, [this, reload] {
        // The flag plays no part in the query. The cells read it in cellForRowAtIndexPath, so the
        // table has to be refilled to show the change.
        m_displayPersonsFirstLastName = personsSettings().displayPersonsFirstLastName();
        reload();
    }));
    m_tokens.append(observeOnMainWhileAlive(platform::Application::didReceiveMemoryWarningNotification, this,
                                            [this] { didReceiveMemoryWarning(); }));
}

Persons::~Persons()
{
    // The order matters: without the tokens no notification can start another load, then the
    // pending loads are cancelled, and the wait ends once a running one has returned. A block
    // already sent to the main queue finds its guarded pointer null and does nothing.
    m_tokens.clear();
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}

FVMoviesTableView *Persons::personsTableView() const
{
    // The cast is unchecked. It holds because loadView sets an FVMoviesTableView as the table
    // view, and the two must change together.
    return static_cast<FVMoviesTableView *>(tableView());
}

// ---- view

void Persons::loadView()
{
    // The screen size is just a starting value; layoutPersonsViews places the subviews from the
    // real bounds.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_segmentedControlContainerView = new platform::View(root);
    m_sortOptionsSegmentedControl = new FVSegmentedControl({}, m_segmentedControlContainerView);
    m_segmentedControlLineView = new platform::View(m_segmentedControlContainerView);
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain);
    root->addSubview(table);
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);
    m_sectionIndexView = new FVSectionIndexView(root);

    // The callbacks hold a guarded pointer, so one that fires after the screen is gone does
    // nothing.
    QPointer<Persons> self(this);
    m_searchBBI = new platform::BarButtonItem(platform::Image::named(QStringLiteral("NavigationSearchIcon")),
                                              platform::BarButtonItem::Style::Plain, [self](platform::BarButtonItem *) {
                                                  if (self)
                                                      self->searchButtonDidPress();
                                              },
                                              this);
    // Drawn as a template, so the icon takes the tint with which updateUI marks an active filter.
    m_filterBBI = new platform::BarButtonItem(
        platform::Image::named(QStringLiteral("FilterByIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
        platform::BarButtonItem::Style::Plain,
        [self](platform::BarButtonItem *) {
            if (self)
                self->actionButtonDidPress();
        },
        this);
    m_mainMenuButton = new platform::BarButtonItem(platform::Image::named(QStringLiteral("NavigationMenuIcon")),
                                                   platform::BarButtonItem::Style::Plain,
                                                   [self](platform::BarButtonItem *) {
                                                       if (self)
                                                           self->menuButtonDidPress();
                                                   },
                                                   this);
    m_sortOptionsSegmentedControl->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->sortOptionsSegmentedControlValueDidChange();
    });
    setView(root);
}

void Persons::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
        navigation->removeShadowLine();
    // The option number doubles as the segment index: 0 is the name, 1 the credits. The stored
    // sort option can therefore be used directly as the selected segment, and the segment as the
    // new option.
    for (qint64 option : {0, 1})
        m_sortOptionsSegmentedControl->insertSegment(sortOptionsControlTitleForSortOption(option), int(option));
    m_sortOptionsSegmentedControl->setSelectedSegmentIndex(int(personsSettings().personsSortOption()));

    QPointer<Persons> self(this);
    m_sectionIndexView->setCallback([self](int index) {
        if (!self)
            return;
        // The strip is filled with the section titles in order, so its index is a section number.
        // The checks keep the table from being asked to scroll to a row it does not have.
        platform::TableView *table = self->tableView();
        if (index < table->numberOfSections() && table->numberOfRowsInSection(index) > 0)
            table->scrollToRowAtIndexPath(platform::IndexPath(index, 0), platform::TableView::ScrollPosition::Top, false);
    });
    // Nothing is loaded yet, so this hides the strip and sets the separator inset to 0 until the
    // first load arrives.
    updateSectionIndexViewIfNeeded();
    updateUI();
    hideSearchBarAnimated(false);
    applicationThemeDidChange();
    layoutPersonsViews();
    loadMainContentWithFilter(std::nullopt, false);
}

void Persons::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    layoutPersonsViews();
}

void Persons::layoutPersonsViews()
{
    const QRectF bounds = view()->bounds();
    m_segmentedControlContainerView->setFrame(QRectF(0, 0, bounds.width(), segmentsHeight));
    // Keeps 15 points free on each side and stops growing at 300: in a view 320 wide the control
    // is 290 wide at x 15, in one 568 wide it is 300 wide at x 134.
    const double controlWidth = std::min(bounds.width() - 30, 300.0);
    m_sortOptionsSegmentedControl->setFrame(QRectF((bounds.width() - controlWidth) / 2, 8, controlWidth, 29));
    // One device pixel in points. At scale 2 that is 0.5, so the line starts at 43.5 and fills the
    // last pixel row of the 44-point bar.
    const double pixel = 1.0 / platform::Device::scale();
    m_segmentedControlLineView->setFrame(QRectF(0, segmentsHeight - pixel, bounds.width(), pixel));
    const QRectF tableFrame(0, segmentsHeight, bounds.width(), bounds.height() - segmentsHeight);
    tableView()->setFrame(tableFrame);
    // Beside the centred sort control the strip runs up past the bar: a phone in landscape
    // has the height for a whole alphabet only from the navigation bar down.
    const double indexLeft = bounds.width() - personsIndexWidth;
    // In a view 320 wide the control ends at 305, past the strip's left edge at 298, so the strip
    // starts below the bar at 44. In one 568 wide it ends at 434, well before 546, and the strip
    // starts at 0. The change comes just above a width of 344.
    const double indexTop = m_sortOptionsSegmentedControl->frame().right() < indexLeft ? 0 : tableFrame.top();
    m_sectionIndexView->setFrame(QRectF(indexLeft, indexTop, personsIndexWidth, bounds.height() - indexTop));
}

void Persons::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // Gives the keyboard back to a search that had it when a row was tapped;
    // didSelectRowAtIndexPath stored the flag before the details were pushed.
    if (m_titleSearchBar.isActive() && m_isSearchBarFirstResponder && m_titleSearchBar.searchBar())
        m_titleSearchBar.searchBar()->textField()->becomeFirstResponder();
    // On a phone the mark on the tapped row goes when the user comes back. On a tablet it stays,
    // because it shows whose details stand beside the list.
    if (!platform::Device::isPad()) {
        const QList<platform::IndexPath> selected = tableView()->indexPathsForSelectedRows();
        if (!selected.isEmpty())
            tableView()->deselectRowAtIndexPath(selected.last(), animated);
    }
}

void Persons::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent();
}

// The leading :: in the body is needed: this member hides the free function of the same name.
void Persons::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::persons);
}

void Persons::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The views coloured below exist only after loadView. viewDidLoad calls this method again, so
    // a theme change that comes earlier is not lost.
    if (!isViewLoaded())
        return;
    m_segmentedControlContainerView->setBackgroundColor(personsThemeColor(ThemeKey::AdditionalMainBackgroundColor));
    m_segmentedControlLineView->setBackgroundColor(personsThemeColor(ThemeKey::LineShadowColor));
    const QColor background = personsThemeColor(ThemeKey::MainBackgroundColor);
    view()->setBackgroundColor(background);
    tableView()->setBackgroundColor(background);
    tableView()->setSeparatorColor(personsThemeColor(ThemeKey::LineSeparatorColor));
    // Cleared before reloadData, so that the headers it asks for are not taken from those cached
    // under the old theme.
    personsTableView()->clearSectionCache();
    tableView()->reloadData();
    m_sectionIndexView->setupThemeColors();
    if (platform::View *header = tableView()->tableHeaderView())
        header->setTintColor(personsThemeColor(ThemeKey::MainTintColor));
    if (platform::View *container = m_titleSearchBar.container())
        container->setBackgroundColor(Qt::transparent);
}

// ---- loading

void Persons::loadMainContentWithFilter(const std::optional<QString> &filter, bool animated)
{
    m_queue->cancelAllOperations();
    // Inside a navigation controller the overlay covers the bar as well. The same view is kept as
    // host, so the overlay is taken off where it was put even if the screen has left that
    // controller by then.
    platform::View *overlayHost = navigationController() ? navigationController()->view() : view();
    ProgressView::showInView(overlayHost, platform::localized(QStringLiteral("Loading...")));

    // The block must ask whether its own operation was cancelled, but it is written before that
    // operation exists. The shared holder is filled afterwards, and it holds a weak pointer
    // because a strong one would make the operation keep itself alive through its block.
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    // Copied here on the calling thread, so the worker does not touch the screen's members.
    const bool byLastName = m_sortPersonsByLastName;
    QPointer<Persons> self(this);
    QPointer<platform::View> host(overlayHost);
    auto operation = platform::Operation::fromBlock([holder, byLastName, filter, self, host, animated] {
        // Sort option, direction and kinds are read when the operation runs, not when it is
        // queued, so a load that had to wait uses the settings of that later moment.
        const PersonsSettings &settings = personsSettings();
        const qint64 sortOption = settings.personsSortOption();
        const bool ascending = isCurrentSortAscending();
        PersonsContent content = VOVovazuduZeridav::sharedManager().persons().personsWithPersonsType(
            quint64(settings.personsPersonType()), quint64(settings.personsCollectionItemType()),
            filter.value_or(QString()), quint64(sortOption), ascending);
        // Held while the result travels, so the main queue can still ask whether a newer load
        // cancelled this one.
        const std::shared_ptr<platform::Operation> running = holder->lock();
        if (!running || running->isCancelled())
            return; // the newer load shows and removes its own overlay
        // Rearranged here on the worker, so a long list does not hold up the main queue.
        if (byLastName)
            content = PersonsOrdering::orderByLastNameWithPersonsByNames(content, int(sortOption), ascending);
        // Views and the screen's content are touched on the main queue only. The captured content
        // and operation live on in this block after the worker has returned.
        platform::DispatchQueue::main().async([self, host, content, running, animated] {
            if (host)
                ProgressView::removeFromView(host);
            // Asked a second time, because a newer load may have cancelled this one between the
            // worker's check and this block. Without it an outdated list could replace the state
            // the newer load expects.
            if (!self || running->isCancelled())
                return;
            self->applyLoadedContent(content, animated);
        });
    });
    *holder = operation;
    // Queued after the holder is filled; otherwise the block could start, find the holder empty
    // and return without a result.
    m_queue->addOperation(operation);
}

void Persons::applyLoadedContent(const PersonsContent &content, bool animated)
{
    // Both copies are replaced before the table is touched, since the refresh below reads row
    // counts and cells from the narrowed one. Without a loaded view the content is still kept,
    // ready for the table callbacks.
    m_mainContent = content;
    generateFilteredContentWithSearchFilter(m_currentSearchFilter);
    ++m_appliedLoads;
    if (!isViewLoaded())
        return;
    // The steps build on each other: the reload brings in the new rows, the strip update corrects
    // the cells now visible, the selection may settle on another person, and the scroll then goes
    // to that person.
    const auto refresh = [this](bool animatedScroll) {
        tableView()->reloadData();
        updateSectionIndexViewIfNeeded();
        updatePersonSelectionIfNeededWithPersonName(std::nullopt, false);
        scrollToCurrentPersonAnimated(animatedScroll);
    };
    if (!animated) {
        refresh(false);
        return;
    }
    platform::View::transition(tableView(), 0.3, platform::View::Transition::CrossDissolve, [refresh] { refresh(true); });
}

void Persons::generateFilteredContentWithSearchFilter(const std::optional<QString> &searchFilter)
{
    // With no search text the narrowed copy equals the main one, including when nothing is loaded:
    // both are then unset and shown() falls back to its empty content.
    if (!searchFilter || searchFilter->isEmpty()) {
        m_filteredContent = m_mainContent;
        return;
    }
    m_filteredContent = personsMatching(m_mainContent.value_or(PersonsContent()), *searchFilter);
}

void Persons::didReceiveMemoryWarning()
{
    // Only while the list is off screen.
    if (!isViewLoaded() || appearanceState() != AppearanceState::Disappeared)
        return;
    // A load cancelled before its check returns without reaching the step that takes the overlay
    // off, so that is done here.
    m_queue->cancelAllOperations();
    ProgressView::removeFromView(navigationController() ? navigationController()->view() : view());
    m_mainContent.reset();
    tableView()->reloadData();
}

// ---- content lookups

const PersonsContent &Persons::shown() const
{
    // Static, so the returned reference stays valid when there is no content yet.
    static const PersonsContent empty;
    return m_filteredContent ? *m_filteredContent : empty;
}

const PersonModel *Persons::personAt(const platform::IndexPath &indexPath) const
{
    const PersonsContent &content = shown();
    // Returns null for an invalid or outdated path instead of reading past the lists. The pointer
    // leads into the narrowed content and is good only until that is next replaced, so callers
    // copy the name they need.
    if (indexPath.section() < 0 || indexPath.section() >= content.sections.size())
        return nullptr;
    const auto it = content.persons.constFind(content.sections.at(indexPath.section()));
    if (it == content.persons.constEnd() || indexPath.row() < 0 || indexPath.row() >= it->size())
        return nullptr;
    return &it->at(indexPath.row());
}

platform::IndexPath Persons::indexPathForPersonName(const QString &name) const
{
    // Compares exactly, case included, and takes the first match, so of two persons with the same
    // name the upper row is found. When there is no match the path is invalid, which callers test
    // with isValid.
    const PersonsContent &content = shown();
    for (int section = 0; section < content.sections.size(); ++section) {
        const QList<PersonModel> persons = content.persons.value(content.sections.at(section));
        for (int row = 0; row < persons.size(); ++row)
            if (persons.at(row).name() == name)
                return platform::IndexPath(section, row);
    }
    return {};
}

platform::IndexPath Persons::indexPathForCurrentPersonName() const
{
    return m_currentPersonName ? indexPathForPersonName(*m_currentPersonName) : platform::IndexPath();
}

void Persons::scrollToCurrentPersonAnimated(bool animated)
{
    // Without a current person the list goes back to its top. With one that the list no longer
    // contains, it stays where it is.
    if (!m_currentPersonName) {
        tableView()->scrollRectToVisible(QRectF(0, 0, 1, 1), animated);
        return;
    }
    const platform::IndexPath path = indexPathForCurrentPersonName();
    if (path.isValid())
        tableView()->scrollToRowAtIndexPath(path, platform::TableView::ScrollPosition::None, animated);
}

// ---- settings-derived texts

QString Persons::countStringWithCount(qint64 count, qint64 collectionItemType)
{
    // The singular is used for exactly 1, so 0 takes the plural. Count 1 with type 1 gives "1 Disc
    // Title", count 5 with type 3 gives "5 Episodes", and an unlisted type such as 0 counts
    // "Items". The noun is looked up in the translations by its English text.
    QString plural, singular;
    switch (collectionItemType) {
    case 1: plural = QStringLiteral("Disc Titles"); singular = QStringLiteral("Disc Title"); break;
    case 2: plural = QStringLiteral("TV Series"); singular = QStringLiteral("TV Serie"); break;
    case 3: plural = QStringLiteral("Episodes"); singular = QStringLiteral("Episode"); break;
    case 4: plural = QStringLiteral("Movie Titles"); singular = QStringLiteral("Movie Title"); break;
    default: plural = QStringLiteral("Items"); singular = QStringLiteral("Item"); break;
    }
    return QStringLiteral("%1 %2").arg(count).arg(platform::localized(count == 1 ? singular : plural));
}

QString Persons::sortOptionsControlTitleForSortOption(qint64 option)
{
    if (option == 0)
        return platform::localized(QStringLiteral("Name"));
    if (option == 1)
        return platform::localized(QStringLiteral("Credits"));
    return {};
}

bool Persons::isAscendingSortDirectionForSortOption(qint64 option)
{
    if (option == 0)
        return personsSettings().isPersonsNameSortAscending();
    if (option == 1)
        return personsSettings().isPersonsCreditsSortAscending();
    return false;
}

bool Persons::isCurrentSortAscending()
{
    const qint64 option = personsSettings().personsSortOption();
    // An option other than 0 or 1 counts as ascending here, whereas
    // isAscendingSortDirectionForSortOption answers false for it. The setter below ignores such an
    // option.
    return option == 0 || option == 1 ? isAscendingSortDirectionForSortOption(option) : true;
}

void Persons::setIsCurrentSortAscending(bool ascending)
{
    const qint64 option = personsSettings().personsSortOption();
    if (option == 0)
        personsSettings().setIsPersonsNameSortAscending(ascending);
    else if (option == 1)
        personsSettings().setIsPersonsCreditsSortAscending(ascending);
}

QFont Persons::geLastNameFont(const QFont &font)
{
    // Made once from the first font passed in and then kept, so filling a row builds no new font.
    if (!m_lastNameBoldFont) {
        QFont bold = font;
        bold.setBold(true);
        m_lastNameBoldFont = bold;
    }
    return *m_lastNameBoldFont;
}

void Persons::updateUI()
{
    if (!isViewLoaded())
        return;
    // Each option keeps its own direction, so both segments are redrawn, each with its own arrow
    // beside the title.
    for (int segment = 0; segment < 2; ++segment) {
        const QString arrow = isAscendingSortDirectionForSortOption(segment) ? QStringLiteral("PersonsSortAscendingIcon")
                                                                             : QStringLiteral("PersonsSortDescendingIcon");
        m_sortOptionsSegmentedControl->setImageForSegment(
            ImageUtilities::imageFromImage(platform::Image::named(arrow), sortOptionsControlTitleForSortOption(segment))
                .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
            segment);
    }
    // The button has one tint for two filters: the credit kind's colour wins, and the title kind's
    // is asked for only when the first is invalid. With neither, the button's own tint is cleared.
    QColor tint = PersonsDropdownMenuModel::iconTintColorByRow(PersonsDropdownMenuModel::rowPersonsType);
    if (!tint.isValid())
        tint = PersonsDropdownMenuModel::iconTintColorByRow(PersonsDropdownMenuModel::rowCollectionItemType);
    m_filterBBI->setTintColor(tint.isValid() ? std::optional<QColor>(tint) : std::nullopt);
}

void Persons::sortOptionsSegmentedControlValueDidChange()
{
    const int selected = m_sortOptionsSegmentedControl->selectedSegmentIndex();
    // Choosing the segment that is already the stored option turns its direction round: with
    // option 0 stored, another tap on segment 0 switches the name order between ascending and
    // descending. This relies on the control reporting a tap on the selected segment too.
    if (selected == personsSettings().personsSortOption()) {
        setIsCurrentSortAscending(!isCurrentSortAscending());
        updateUI();
    } else {
        // The direction stored for the other option is used as it stands. Neither arrow changes,
        // so updateUI is not needed.
        personsSettings().setPersonsSortOption(selected);
    }
    loadMainContentWithFilter(std::nullopt, true);
}

// ---- section index and selection

void Persons::updateSectionIndexViewIfNeeded()
{
    if (!isViewLoaded())
        return;
    const QStringList sections = shown().sections;
    // A strip with a single title would offer nowhere to jump, so it shows from two sections on.
    const bool several = sections.size() > 1;
    if (several)
        m_sectionIndexView->setIndexes(sections);
    m_sectionIndexView->setHidden(!several);
    m_separatorRightInset = several ? m_sectionIndexView->frame().width() : 0;
    // Visible cells may have been filled with the previous inset, so they are corrected here;
    // later ones get the new inset in cellForRowAtIndexPath.
    for (platform::TableViewCell *cell : tableView()->visibleCells()) {
        const QMarginsF inset = cell->separatorInset();
        cell->setSeparatorInset(QMarginsF(inset.left(), inset.top(), m_separatorRightInset, inset.bottom()));
    }
}

PersonDetails *Persons::personDetailsInSplitView() const
{
    platform::SplitViewController *split = splitViewController();
    if (!split || !split->masterViewController() || !split->detailViewController())
        return nullptr;
    // The details may be the detail controller itself or the first one in its navigation stack. An
    // empty stack gives null, which the cast passes on.
    platform::ViewController *detail = split->detailViewController();
    if (auto *navigation = dynamic_cast<platform::NavigationController *>(detail))
        detail = navigation->viewControllers().value(0);
    return dynamic_cast<PersonDetails *>(detail);
}

namespace {

// Takes the top controller, not the first, since the bar shows the item of whichever screen is on
// top. Null when there is no split view, no navigation controller or an empty stack.
platform::NavigationItem *detailTopNavigationItem(platform::SplitViewController *split)
{
    auto *navigation = split ? dynamic_cast<platform::NavigationController *>(split->detailViewController()) : nullptr;
    platform::ViewController *top = navigation ? navigation->topViewController() : nullptr;
    return top ? top->navigationItem() : nullptr;
}

} // namespace

void Persons::splitViewControllerWillHideViewController(platform::SplitViewController *split, platform::ViewController *,
                                                        platform::BarButtonItem *item)
{
    item->setTitle(navigationItem()->title());
    if (platform::NavigationItem *top = detailTopNavigationItem(split))
        top->setLeftBarButtonItem(item);
}

void Persons::splitViewControllerWillShowViewController(platform::SplitViewController *split, platform::ViewController *,
                                                        platform::BarButtonItem *item)
{
    platform::NavigationItem *top = detailTopNavigationItem(split);
    // Compared first, so a button that another screen has put there in the meantime is left alone.
    if (top && top->leftBarButtonItem() == item)
        top->setLeftBarButtonItem(nullptr);
}

void Persons::updatePersonSelectionIfNeededWithPersonName(const std::optional<QString> &name, bool animated)
{
    // A phone has no details beside the list to keep in step, so nothing is selected there.
    if (!platform::Device::isPad())
        return;
    PersonDetails *details = personDetailsInSplitView();
    if (!details)
        return;
    // A name means the user chose a person. The details change even if the list has no row for
    // that name; just the row selection is skipped.
    if (name) {
        m_currentPersonName = name;
        details->setPersonName(name);
        const platform::IndexPath path = indexPathForPersonName(*name);
        if (path.isValid())
            tableView()->selectRowAtIndexPath(path, animated, platform::TableView::ScrollPosition::None);
        return;
    }
    const PersonsContent &content = shown();
    if (!content.sections.isEmpty()) {
        platform::IndexPath path = indexPathForCurrentPersonName();
        // Without a name the current person is kept while the list still has them, and the details
        // are not touched. If a filter or search has removed them, the first row takes over and
        // the details follow.
        if (!path.isValid()) {
            path = platform::IndexPath(0, 0);
            const PersonModel *first = personAt(path);
            m_currentPersonName = first ? std::optional<QString>(first->name()) : std::nullopt;
            details->setPersonName(m_currentPersonName);
        }
        tableView()->selectRowAtIndexPath(path, animated, platform::TableView::ScrollPosition::None);
        return;
    }
    // An empty list leaves nobody to show, so the current person, the details and the row
    // selection are all cleared.
    m_currentPersonName.reset();
    details->setPersonName(std::nullopt);
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

// ---- table

int Persons::numberOfSections(platform::TableView *)
{
    return int(shown().sections.size());
}

int Persons::numberOfRowsInSection(platform::TableView *, int section)
{
    const PersonsContent &content = shown();
    return int(content.persons.value(content.sections.value(section)).size());
}

platform::TableViewCell *Persons::cellForRowAtIndexPath(platform::TableView *tableView,
                                                        const platform::IndexPath &indexPath)
{
    // The identifier comes from the theme, so a theme with an identifier of its own does not reuse
    // cells coloured for another one.
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(personsCellIdentifierKey);
    auto *cell = dynamic_cast<FVPersonsTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        // Colours and position flags are set just once, when the cell is made; what differs from
        // row to row is set below for reused cells too.
        cell = FVPersonsTableViewCell::personCellWithIdentifier(identifier);
        cell->setBackgroundColor(personsThemeColor(ThemeKey::TableViewCellBackgroundColor));
        cell->setIsFirstInTableViewSection(false);
        cell->setIsLastInTableViewSection(true);
        cell->setIsLastInTableView(false);
    }
    const QMarginsF inset = cell->separatorInset();
    cell->setSeparatorInset(QMarginsF(inset.left(), inset.top(), m_separatorRightInset, inset.bottom()));
    if (const PersonModel *person = personAt(indexPath)) {
        cell->mainLabel()->setAttributedText(PersonsOrdering::attributedLastNameWithPerson(
            *person, geLastNameFont(cell->mainLabel()->font()), m_displayPersonsFirstLastName));
        // The count shows only when sorting by credits. Otherwise the text is emptied, or a reused
        // cell would keep the count of an earlier row.
        cell->secondaryLabel()->setText(personsSettings().personsSortOption() == 1
                                            ? countStringWithCount(person->count(), personsSettings().personsCollectionItemType())
                                            : QString());
    }
    cell->setNeedsLayout();
    return cell;
}

platform::View *Persons::viewForHeaderInSection(platform::TableView *, int section)
{
    FVMoviesTableView *table = personsTableView();
    const QString title = shown().sections.value(section);
    return table->headerViewForSectionTitle(title);
}

std::optional<double> Persons::heightForHeaderInSection(platform::TableView *, int)
{
    return 24;
}

void Persons::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const PersonModel *person = personAt(indexPath);
    if (!person)
        return;
    if (platform::Device::isPad()) {
        updatePersonSelectionIfNeededWithPersonName(person->name(), true);
        return;
    }
    if (platform::SearchBar *bar = m_titleSearchBar.isActive() ? m_titleSearchBar.searchBar() : nullptr) {
        // Read before the focus is given up, because afterwards the answer would be no.
        // viewWillAppear uses it to bring the keyboard back.
        m_isSearchBarFirstResponder = bar->textField()->isFirstResponder();
        bar->textField()->resignFirstResponder();
    }
    // Has to be set before the segue, which takes the person from this member.
    m_currentPersonName = person->name();
    performSegueWithIdentifier(PersonDetails::segueIdentifier, this);
}

void Persons::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier != PersonDetails::segueIdentifier || !navigationController())
        return;
    auto *details = new PersonDetails;
    // The person is handed over before the push, so the details know whom to show by the time they
    // appear.
    prepareForSegue(identifier, details);
    navigationController()->pushViewController(details, true);
}

void Persons::prepareForSegue(const QString &identifier, platform::ViewController *destination)
{
    if (identifier != PersonDetails::segueIdentifier)
        return;
    if (auto *details = dynamic_cast<PersonDetails *>(destination))
        details->setPersonName(m_currentPersonName);
    // The pushed details now have the name. Clearing it means that a later reload on a phone
    // scrolls to the top instead of to the person visited last.
    m_currentPersonName.reset();
}

// ---- side menu, gestures, transitions

void Persons::menuButtonDidPress()
{
    SideMenu::open();
}

bool Persons::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    // Compares the exact type, so a recognizer derived from the pan one is refused like any other
    // kind. The null check comes first because typeid throws on a null pointer. While a search is
    // active the pan is refused as well.
    if (recognizer && typeid(*recognizer) == typeid(platform::PanGestureRecognizer))
        return !m_titleSearchBar.isActive();
    return false;
}

platform::ViewControllerAnimatedTransitioning *
Persons::animationControllerForPresentedController(platform::ViewController *, platform::ViewController *,
                                                   platform::ViewController *)
{
    // Made on first use and kept by the screen: callers get a plain pointer that is valid as long
    // as the screen lives.
    if (!m_presentFade) {
        m_presentFade = std::make_unique<FVViewControllerTransitionFade>();
        m_presentFade->setPresenting(true);
    }
    return m_presentFade.get();
}

platform::ViewControllerAnimatedTransitioning *Persons::animationControllerForDismissedController(platform::ViewController *)
{
    if (!m_dismissFade)
        m_dismissFade = std::make_unique<FVViewControllerTransitionFade>();
    return m_dismissFade.get();
}
