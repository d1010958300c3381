/*
 * Runs the sliding main menu: a table of destinations below a header that shows the user and the
 * state of the synchronisation. The rows are built as a list of maps in m_tableContent, and the
 * table callbacks, the highlight and the taps look up their row there and act on its type.
 * Notifications keep it current: changes of counts, downloads or the remote setting rebuild the
 * rows, while synchroniser activity and the last synchronisation date redraw the header. The
 * highlighted row follows the screen on top of the sliding container, so it is worked out again
 * after a reload and after a flow that leaves that screen unchanged.
 */
#include "shell/FVMainMenuViewController.h"

#include "account/LoginManager.h"
#include "account-ui/AccountScreens.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Application.h"
#include "platform/views/Button.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "homeserver/DownloadsManager.h"
#include "service/User.h"
#include "settings/RemoteControlSettings.h"
#include "settings/SyncSettings.h"
#include "ui/services/LockForEditing.h"
#include "settings/DateCustoms.h"
#include "settings/NotificationName.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/controls/AvatarImageView.h"
#include "shell/RemoteScreens.h"
#include "statistics/StatisticsScreens.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/services/TabBarItemBadge.h"
#include "ui/cells/FVMainMenuTableViewCell.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/ViewHelpers.h"

#include <initializer_list>
#include <memory>

namespace {

const QString countSettingsDidChangeNotification = QStringLiteral("nCollectionItemsAndPersonsCountSettingsDidChange");
const QString cellIdentifierKey = ThemeKey::CellIdentifier;
constexpr double headerHeight = 150;
// Serves both as the frame of the avatar and as the size asked for when the user's picture is
// resized; the two have to agree for the picture to fit.
constexpr QSizeF avatarSize(56, 56);

} // namespace

// The list is built at the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList &FVMainMenuViewController::topControllerIdentifiers()
{
    static const QStringList identifiers{
        QStringLiteral("FVCollectionNCStoryboardIdentifier"), QStringLiteral("FVPersonsNCStoryboardIdentifier"),
        QStringLiteral("FVPersonsSCStoryboardIdentifier"),    QStringLiteral("FVReleasesNCStoryboardIdentifier"),
        QStringLiteral("FVTrailersNCStoryboardIdentifier"),   QStringLiteral("FVRemoteNCStoryboardIdentifier"),
        QStringLiteral("FVServerNCStoryboardIdentifier"),     QStringLiteral("FVServerSCStoryboardIdentifier"),
        QStringLiteral("FVSettingsNCStoryboardIdentifier"),   QStringLiteral("FVFriendsNCStoryboardIdentifier"),
        QStringLiteral("FVFriendsSCStoryboardIdentifier"),
    };
    return identifiers;
}

// The help helper receives the menu as its host and a callback that puts the highlight back on the
// row of the screen on top, since opening help does not change that screen.
FVMainMenuViewController::FVMainMenuViewController(QObject *parent)
    : FVBaseViewController(parent), m_helpAndSupport({this, [this] { updateSelectedIndexPath(); }})
{
}

FVMainMenuViewController::~FVMainMenuViewController()
{
    // A top screen the menu made but that is not on show has no parent: the menu alone keeps it,
    // so it goes with the menu rather than live on, reacting to notifications.
    for (QPointer<platform::ViewController> *slot :
         {&m_collectionNC, &m_personsNC, &m_personsSC, &m_releasesNC, &m_trailersNC, &m_remoteNC, &m_serverNC,
          &m_serverSC, &m_settingsNC, &m_friendsNC, &m_friendsSC}) {
        // A slot is null when its screen was never made or has already been destroyed, as QPointer
        // clears itself. A screen that has a parent is left for that parent to delete; deleting it
        // here as well would pull it from under its owner.
        if (*slot && !(*slot)->parent())
            delete slot->data();
    }
}

void FVMainMenuViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_avatarImageView = new platform::ImageView;
    m_avatarImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    // Lets the avatar take part in touch handling, which the tap recogniser attached in
    // viewDidLoad depends on.
    m_avatarImageView->setUserInteractionEnabled(true);
    // Stands in until viewWillAppear receives a picture of the user, and stays when there is none.
    AvatarImageView::addAvatarPlaceholderWithAvatarType(m_avatarImageView, 0);
    m_headerLabel = new platform::Label;
    m_toolbarView = new platform::View;
    m_synchronizeImageView = new platform::ImageView;
    m_synchronizeImageView->setContentMode(platform::ImageView::ContentMode::Center);
    m_synchronizedLabel = new platform::Label;
    m_synchronizedLabel->setNumberOfLines(2);
    m_synchronizeButton = new platform::Button(platform::Button::Type::Custom);
    m_progressView = new platform::ProgressBar;
    m_separator = new platform::View;
    auto *table = new platform::TableView(platform::TableView::Style::Plain);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // The braces need one element type, hence the casts of the raw pointers to the base class and
    // data() for the members that are already held as plain views.
    for (platform::View *view : {static_cast<platform::View *>(m_avatarImageView), static_cast<platform::View *>(m_headerLabel),
                                 m_toolbarView.data(), static_cast<platform::View *>(table), m_separator.data()})
        root->addSubview(view);
    m_toolbarView->addSubview(m_synchronizeImageView);
    m_toolbarView->addSubview(m_synchronizedLabel);
    m_toolbarView->addSubview(m_progressView);
    // Added last so that it lies above the icon, the label and the bar. Its frame covers the whole
    // toolbar, which makes the entire strip one button.
    m_toolbarView->addSubview(m_synchronizeButton);
    setTableView(table);
    setView(root);
}

void FVMainMenuViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    platform::TableView *table = tableView();
    table->setScrollsToTop(false);
    table->setDataSource(this);
    table->setDelegate(this);
    // Each theme has its own cell identifier, so cells made under one theme are not reused under
    // the other. The factory copies the identifier because it is called long after the loop
    // variable has gone.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        const QString cellIdentifier = FVThemeManager::sharedManager().identifierForKey(cellIdentifierKey, theme);
        table->registerCell(cellIdentifier, [cellIdentifier] { return new FVMainMenuTableViewCell(cellIdentifier); });
    }

    QPointer<FVMainMenuViewController> self(this);
    // Ties a notification to a method without arguments and delivers it on the main queue, so the
    // handlers may touch views whichever thread has posted. The guarded pointer drops a delivery
    // that arrives after the menu has been destroyed; the tokens are kept in m_observers for as
    // long as the menu lives.
    const auto observe = [this, self](const QString &name, void (FVMainMenuViewController::*handler)()) {
        m_observers.append(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [self, handler](const platform::Notification &) {
                if (self)
                    ((*self).*handler)();
            }, &platform::DispatchQueue::main()));
    };
    observe(FVNetworkManager::activityChangedNotification, &FVMainMenuViewController::updateUI);
    // This notification and the four after it can change which rows exist or a number shown in
    // them, so they share the handler that rebuilds the whole list.
    observe(CollectionList::loadingDidStopNotification, &FVMainMenuViewController::countsOrRowsDidChange);
    observe(countSettingsDidChangeNotification, &FVMainMenuViewController::countsOrRowsDidChange);
    observe(RemoteControlSettings::remoteEnabledDidChangeNotification, &FVMainMenuViewController::countsOrRowsDidChange);
    observe(DownloadsManager::connectionDidChangeNotification, &FVMainMenuViewController::countsOrRowsDidChange);
    observe(TabBarItemBadge::didChangeNotification, &FVMainMenuViewController::countsOrRowsDidChange);
    // Registered by hand because this handler takes an argument, which the method pointer accepted
    // by observe has no place for. The true passed here sets it apart from the plain check at the
    // end of viewDidLoad.
    m_observers.append(platform::NotificationCenter::defaultCenter().addObserver(
        FVExternalLaunchManager::handledOpenURLNotification, nullptr, [self](const platform::Notification &) {
            if (self)
                self->openDestinationForCurrentHost(true);
        }));
    observe(NotificationName::readBeginnersGuideDidPress, &FVMainMenuViewController::showBeginnersGuide);
    observe(NotificationName::contactSupportDidPress, &FVMainMenuViewController::contactSupport);
    if (auto *application = platform::Application::shared())
        connect(application, &platform::Application::willEnterForeground, this, &FVMainMenuViewController::updateUI);
    m_lastSynchronizedDateDidChangeToken = platform::NotificationCenter::defaultCenter().addObserver(
        SyncSettings::lastSynchronizedDateDidChangeNotification, nullptr,
        [self](const platform::Notification &) {
            if (self)
                self->updateUI();
        },
        &platform::DispatchQueue::main());

    AvatarImageView::addAvatarMaskWithAvatarType(m_avatarImageView, 0);
    auto *tap = new platform::TapGestureRecognizer(
        [self](platform::GestureRecognizer *) {
            if (self)
                self->openUserProfileDidTap(self->m_avatarImageView);
        },
        m_avatarImageView);
    m_avatarImageView->addGestureRecognizer(tap);
    m_synchronizeButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->synchronizeButtonDidPress();
    });
    if (auto user = LoginManager::sharedManager().loggedInUser())
        m_headerLabel->setText(user->conclusiveTitle());

    // The rows must exist before applicationThemeDidChange, which reloads the table and searches
    // m_tableContent for the row to highlight. The destination for the current host is opened
    // last, when the menu is fully set up.
    updateTableContent();
    updateUI();
    applicationThemeDidChange();
    openDestinationForCurrentHost(false);
}

// Brings up to date what may have changed while the menu was covered: the highlight, the user's
// title and the avatar. With nobody logged in, the header keeps what it showed before.
void FVMainMenuViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    updateSelectedIndexPath();
    auto user = LoginManager::sharedManager().loggedInUser();
    if (!user)
        return;
    m_headerLabel->setText(user->conclusiveTitle());
    QPointer<FVMainMenuViewController> self(this);
    // The answer may come after the menu has gone, hence the guarded pointer. A missing or null
    // image leaves the placeholder or the earlier picture in place.
    user->resizeAvatarIfNeededWithSize(avatarSize, [self](const std::optional<QImage> &image) {
        if (self && image && !image->isNull())
            self->m_avatarImageView->setImage(platform::Image(*image, platform::Device::scale()));
    });
}

// Everything is placed by hand from the visible width. A phone 375 wide gives 331 to the menu,
// while a pad gives at most 320 however wide the view is.
void FVMainMenuViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // Only the part the container reveals is seen; the header keeps within it.
    const double width = platform::Device::isPad() ? qMin(320.0, bounds.width()) : qMax(0.0, bounds.width() - 44);
    const double top = 24;
    m_avatarImageView->setFrame(QRectF(QPointF(16, top + 12), avatarSize));
    m_headerLabel->setFrame(QRectF(84, top + 12, width - 100, 56));
    // With top at 24 the toolbar starts at 104 and is 150 - 80 - 24 + 24 = 70 high. The separator
    // therefore lies at 174, and the table starts at 175 and takes the rest of the height.
    const double toolbarTop = top + 80;
    const double toolbarHeight = headerHeight - 80 - top + 24;
    m_toolbarView->setFrame(QRectF(0, toolbarTop, width, toolbarHeight));
    m_synchronizeImageView->setFrame(QRectF(12, 8, 32, 32));
    // A progress height above 0 means that updateUI is showing a running synchronisation: the
    // label then spans the strip. When idle it starts at 52, clear of the icon that ends at 44.
    // For a width of 331 the label is 315 or 267 wide.
    const bool centred = m_progressHeightConstraint > 0;
    m_synchronizedLabel->setFrame(QRectF(centred ? 8 : 52, 4, centred ? width - 16 : width - 64, 40));
    // When idle the height is 0, so the bar takes no space without having to be hidden.
    m_progressView->setFrame(QRectF(16, 44 + m_progressTopOffsetConstraint - 8, width - 32, m_progressHeightConstraint));
    m_synchronizeButton->setFrame(QRectF(0, 0, width, toolbarHeight));
    m_separator->setFrame(QRectF(0, toolbarTop + toolbarHeight, width, 1));
    tableView()->setFrame(QRectF(0, toolbarTop + toolbarHeight + 1, width, bounds.height() - toolbarTop - toolbarHeight - 1));
}

void FVMainMenuViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The colours go to views that loadView creates. A theme change that arrives earlier can be
    // skipped, because viewDidLoad calls this method itself.
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const auto color = [&](const QString &key) { return themes.colorForKey(key, theme); };
    m_avatarImageView->setBackgroundColor(color(ThemeKey::AdditionalMainBackgroundColor));
    m_headerLabel->setTextColor(color(ThemeKey::MainTintColor));
    m_synchronizedLabel->setTextColor(color(ThemeKey::MainTintColor));
    m_synchronizeImageView->setTintColor(color(ThemeKey::MainTintColor));
    m_progressView->setProgressTintColor(color(ThemeKey::MainTintColor));
    m_progressView->setTrackTintColor(color(ThemeKey::LineSeparatorColor));
    m_toolbarView->setBackgroundColor(Qt::transparent);
    view()->setBackgroundColor(color(ThemeKey::MainMenuBackgroundColor));
    tableView()->setBackgroundColor(color(ThemeKey::MainMenuBackgroundColor));
    m_separator->setBackgroundColor(color(ThemeKey::MainMenuLineShadowColor));
    // Cells are dequeued by an identifier that depends on the theme, so only a reload swaps the
    // visible ones. The highlight is set anew afterwards.
    tableView()->reloadData();
    updateSelectedIndexPath();
}

// Rows ------------------------------------------------------------------------------------

void FVMainMenuViewController::updateTableContent()
{
    // Both counts stay at -1 unless the database writes a value. cellForRowAtIndexPath hides the
    // count for -1, so an unknown number shows nothing rather than 0.
    qint64 itemsCount = -1;
    qint64 personsCount = -1;
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    database.counts().getItemsCount(&itemsCount, &personsCount);
    // An unknown item count makes the total unknown as well; the two are then equal, and no "count
    // (total)" text is built from them.
    const qint64 totalCount = itemsCount == -1 ? -1 : database.counts().getCollectionItemsCount();
    const auto row = [](const QString &title, RowType type, const char *icon, qint64 count) {
        return QVariantMap{{mainLabelTitleKey, title},
                           {rowTypeKey, qint64(type)},
                           {iconNameKey, QString::fromLatin1(icon)},
                           {countKey, count}};
    };
    const auto tr = [](const char *text) { return platform::localized(QString::fromLatin1(text)); };
    QVariantMap collection = row(tr("Collection"), Collection, "MainMenuCollectionIcon", itemsCount);
    // Only the collection row carries a total, and the presence of this key is what makes the cell
    // compare the two. With 120 items of 150 the cell reads "120 (150)"; with 150 of 150 it reads
    // "150".
    collection.insert(totalCountKey, totalCount);
    QVariantList rows{collection,
                      row(tr("Persons"), Persons, "MainMenuFriendsIcon", personsCount),
                      row(tr("Releases"), Releases, "MainMenuReleasesIcon", -1),
                      row(tr("Trailers"), Trailers, "MainMenuTrailersIcon", -1),
                      row(tr("Friends"), Friends, "MainMenuPersonsIcon", -1),
                      row(QStringLiteral("Statistics"), Statistics, "MainMenuStatisticsIcon", -1)};
    // The Remote and Server rows come and go with their features, which shifts the rows below
    // them. Settings is at index 6 without them and at 8 with both, so code has to find a row by
    // its type, not by a fixed index.
    if (RemoteControlSettings::shared().isRemoteEnabled())
        rows.append(row(tr("Remote"), Remote, "MainMenuRemoteIcon", -1));
    if (DownloadsManager::sharedManager().enabled()) {
        // The server screens' badge (their download count) in the row's count pill.
        const QString badge = TabBarItemBadge::badgeValue(platform::Device::isPad() ? m_serverSC.data() : m_serverNC.data());
        // No badge becomes -1 and hides the count. A badge text that is not a number would be read
        // as 0.
        rows.append(row(tr("Server"), Server, "MainMenuServerIcon", badge.isEmpty() ? -1 : badge.toLongLong()));
    }
    rows.append(row(tr("Settings"), Settings, "MainMenuSettingsIcon", -1));
    rows.append(row(tr("Help and Support"), HelpAndSupport, "MainMenuHelpAndSupportIcon", -1));
    m_tableContent = rows;
}

// The rows are rebuilt before the table is reloaded, so the row count and the cells come from the
// same list. An index path kept from before this call may point at a different row afterwards.
void FVMainMenuViewController::countsOrRowsDidChange()
{
    updateTableContent();
    if (!isViewLoaded())
        return;
    tableView()->reloadData();
    updateSelectedIndexPath();
}

int FVMainMenuViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_tableContent.size());
}

std::optional<double> FVMainMenuViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return FVMainMenuTableViewCell::rowHeight;
}

platform::TableViewCell *FVMainMenuViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                         const platform::IndexPath &indexPath)
{
    const QString cellIdentifier =
        FVThemeManager::sharedManager().identifierForKey(cellIdentifierKey, applicationTheme());
    auto *cell = ViewHelpers::dequeueReusableCell<FVMainMenuTableViewCell>(tableView, indexPath, cellIdentifier);
    // value() gives an empty map for an index beyond the list, so a stale index path yields a cell
    // without title or icon instead of an invalid access.
    const QVariantMap row = m_tableContent.value(indexPath.row()).toMap();
    cell->setBackgroundColor(Qt::transparent);
    cell->mainLabel()->setText(row.value(mainLabelTitleKey).toString());
    cell->mainImageView()->setImage(platform::Image::named(row.value(iconNameKey).toString())
                                        .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    const qint64 count = row.value(countKey).toLongLong();
    // The explanation is of the title counts; the Server row's pill is the download count.
    cell->countInfoButtonContainer()->setHidden(row.value(rowTypeKey).toLongLong() == Server || Toolbox::isIPhone5Model()
                                                || UserDefaultsManager::sharedManager().countInfoButtonShownInMainMenu());
    cell->setNeedsLayout();
    // For a row without a count the label below still receives the text "-1"; hiding its container
    // is what keeps that out of sight. Both this state and the text are set on every pass because
    // a reused cell carries those of its former row.
    cell->setRightContainerViewHidden(count == -1);
    if (row.contains(totalCountKey) && row.value(totalCountKey).toLongLong() != count)
        cell->countLabel()->setText(QStringLiteral("%1 (%2)").arg(count).arg(row.value(totalCountKey).toLongLong()));
    else
        cell->countLabel()->setText(QString::number(count));
    return cell;
}

// The rows lie on the menu's own background, whatever the cells' theme colours say.
void FVMainMenuViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                               const platform::IndexPath &)
{
    cell->setBackgroundColor(Qt::transparent);
    cell->contentView()->setBackgroundColor(Qt::transparent);
    if (platform::View *background = cell->backgroundView())
        background->setBackgroundColor(Qt::transparent);
}

// Compares the screen on top of the sliding container with the screen belonging to each row and
// selects the first match, without scrolling to it. If there is no container or no row matches,
// the selection stays as it is.
void FVMainMenuViewController::updateSelectedIndexPath()
{
    if (!isViewLoaded())
        return;
    platform::SlidingViewController *sliding = container();
    platform::ViewController *top = sliding ? sliding->topViewController() : nullptr;
    for (int index = 0; index < m_tableContent.size(); ++index) {
        const qint64 type = m_tableContent.at(index).toMap().value(rowTypeKey).toLongLong();
        // These two rows open a menu or a sheet over the current screen, so they have no screen of
        // their own that could be on top.
        if (type == HelpAndSupport || type == Statistics)
            continue;
        if (top && viewControllerForRowType(type) == top) {
            tableView()->selectRowAtIndexPath(platform::IndexPath(0, index), true,
                                              platform::TableView::ScrollPosition::None);
            return;
        }
    }
}

// Statistics and help open over the menu, settings have to pass the pincode check first, and the
// remaining types exchange the screen on top of the container.
void FVMainMenuViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                       const platform::IndexPath &indexPath)
{
    const qint64 type = m_tableContent.value(indexPath.row()).toMap().value(rowTypeKey).toLongLong();
    switch (type) {
    case Statistics:
        // On a tablet the kind menu hangs from the row that asked for it.
        startStatisticFlow(tableView->convertRectTo(tableView->rectForRowAtIndexPath(indexPath), view()));
        return;
    case HelpAndSupport:
        showHelpAndSupportSheet();
        return;
    case Settings: {
        QPointer<FVMainMenuViewController> self(this);
        QPointer<platform::TableView> table(tableView);
        // The answer may come much later, after the user has dealt with the pincode screen. The
        // menu and the table are therefore watched through guarded pointers, and the index path is
        // copied.
        LockForEditing::showPincodeCheckerIfLockedSettingsWithCallback(this, [self, table, indexPath](int answer) {
            if (!self)
                return;
            // An answer of 0 means that the settings stay closed: the tapped row is deselected and
            // the highlight returns to the row of the screen still on top. Any other answer opens
            // them.
            if (answer != 0) {
                self->showOnTop(self->settingsNC());
            } else if (table) {
                table->deselectRowAtIndexPath(indexPath, true);
                self->updateSelectedIndexPath();
            }
        }, 0);
        return;
    }
    default:
        if (platform::ViewController *controller = viewControllerForRowType(type)) {
            if (platform::SlidingViewController *sliding = container()) {
                // The new screen is put in place first and then brought back over the menu, so the
                // old one is not seen sliding in.
                sliding->setTopViewController(controller);
                sliding->resetTopViewAnimated(true);
            }
        }
    }
}

// Synchronisation header ---------------------------------------------------------------------

void FVMainMenuViewController::updateUI()
{
    // Notifications and the return to the foreground can call this at any time, whereas the header
    // views exist only once the view is loaded.
    if (!isViewLoaded())
        return;
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    const QString activity = network.runValues().activity();
    const auto icon = [](const char *name) {
        return platform::Image::named(QString::fromLatin1(name))
            .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    };
    // The header has two states, told apart by m_progressHeightConstraint: 0 when idle, above 0
    // during a run. Icon, alignment and layout are switched only on the change between them, so
    // the frequent progress notifications touch just the text and the bar.
    if (!activity.isEmpty()) {
        if (m_progressHeightConstraint == 0) {
            // The size moves between the stored pair and the pair used by the layout, and the idle
            // branch below moves it back. A stored height of 2 and offset of 8 become the layout's
            // 2 and 8 with 0 and 0 left in store. The test for 0 above prevents a second move,
            // which would overwrite the size with 0.
            m_progressHeightConstraint = m_progressViewHeight;
            m_progressTopOffsetConstraint = m_progressViewTopOffset;
            m_progressViewHeight = 0;
            m_progressViewTopOffset = 0;
            m_synchronizeImageView->setImage(icon("MainMenuSinchronizeCancelIcon"));
            m_synchronizedLabel->setTextAlignment(Qt::AlignCenter);
            view()->setNeedsLayout();
        }
        const qint64 item = network.runValues().item();
        const qint64 ofItems = network.runValues().ofItems();
        m_synchronizedLabel->setText(ofItems != 0
                                         ? platform::localized(QStringLiteral("%@ %ld of %ld"))
                                               .replace(QStringLiteral("%@"), activity)
                                               .replace(QStringLiteral("%ld of %ld"),
                                                        QStringLiteral("%1 of %2").arg(item).arg(ofItems))
                                         : activity);
        // 30 of 120 puts the bar at 0.25. Without a total it stays at 0, as there is nothing to
        // divide by.
        m_progressView->setProgress(ofItems != 0 ? double(float(item) / float(ofItems)) : 0.0);
        return;
    }
    if (m_progressHeightConstraint != 0) {
        m_progressViewHeight = m_progressHeightConstraint;
        m_progressViewTopOffset = m_progressTopOffsetConstraint;
        m_progressHeightConstraint = 0;
        m_progressTopOffsetConstraint = 0;
        m_synchronizeImageView->setImage(icon("MainMenuSinchronizeIcon"));
        m_synchronizedLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        view()->setNeedsLayout();
    }
    // An invalid date means that no synchronisation has been recorded. Otherwise the date goes on
    // a second line, for which loadView allows the label two lines.
    const QDateTime last = SyncSettings::shared().lastSynchronizedDate();
    m_synchronizedLabel->setText(last.isValid() ? platform::localized(QStringLiteral("Synchronized")) + QLatin1Char('\n')
                                                      + DateCustoms::mediumDateAndTime(last)
                                                : platform::localized(QStringLiteral("Not Synchronized")));
}

// One button both starts and cancels. The choice rests on the same activity text by which updateUI
// shows the cancel icon, so the action matches what the user sees.
void FVMainMenuViewController::synchronizeButtonDidPress()
{
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    if (!network.runValues().activity().isEmpty()) {
        // This only raises a flag; the header returns to its idle state when updateUI next finds
        // the activity empty.
        network.setIsCancelled(true);
        return;
    }
    // Written before the start, so the run that follows can already read the request for a full
    // synchronisation.
    UserDefaultsManager::sharedManager().defs().setValue(FVNetworkManager::needFullSyncKey, true);
    network.fullSynchronization().synchronizeCollection();
}

// Profile, statistics, remote ------------------------------------------------------------------

platform::ViewController *FVMainMenuViewController::profileViewControllerNavigationController()
{
    return makeProfileNavigation(Storyboard::mainForDevice().name());
}

// The profile hangs from the tapped view as a popover only on a pad; a phone, or a call without a
// view, gets the full screen. The choice is made before the set-up, because the profile screen is
// told about it as well.
void FVMainMenuViewController::openUserProfileDidTap(platform::View *tappedView)
{
    auto *navigation = dynamic_cast<platform::NavigationController *>(profileViewControllerNavigationController());
    if (!navigation)
        return;
    const bool inPopover = platform::Device::isPad() && tappedView;
    setUpProfileScreen(navigation, {.user = LoginManager::sharedManager().loggedInUser(), .inPopover = inPopover});
    if (inPopover) {
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setSourceView(tappedView);
        popover->setSourceRect(tappedView->bounds());
        popover->setBackgroundColor(
            FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
    } else {
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    }
    // A controller that is already presenting something cannot present a second screen, so the one
    // at the end of the chain is asked to do it.
    topmostPresentedViewController()->present(navigation, true);
}

// Only the segue to the edit form needs data handed over; others pass without preparation. The
// user is looked up at this moment, so the form gets whoever is logged in now.
void FVMainMenuViewController::prepareForSegue(const QString &segueIdentifier, platform::ViewController *destination)
{
    if (segueIdentifier != editProfileSegueIdentifier)
        return;
    setUpEditProfileForm(destination, LoginManager::sharedManager().loggedInUser());
}

// The method has the same name as the free function it ends in. The leading :: on that call is
// needed, since an unqualified name would find this method instead.
void FVMainMenuViewController::startStatisticFlow(const QRectF &sourceRect)
{
    // The menu object is made at the first use and then kept, so that the accessors below can ask
    // it what is on show. Its callback restores the highlight, which the Statistics row must not
    // keep.
    if (!m_statisticsMenu) {
        QPointer<FVMainMenuViewController> self(this);
        m_statisticsMenu = makeStatisticsMenu(this, [self] {
            if (self)
                self->updateSelectedIndexPath();
        }, this);
    }
    ::startStatisticFlow(*m_statisticsMenu, sourceRect);
}

// Null until startStatisticFlow has run for the first time; statisticViewController and
// currentActionSheet check for that before they use the menu.
StatisticsMenu *FVMainMenuViewController::statisticsMenu() const
{
    return m_statisticsMenu;
}

platform::ViewController *FVMainMenuViewController::statisticViewController() const
{
    return m_statisticsMenu ? shownStatistic(*m_statisticsMenu) : nullptr;
}

void FVMainMenuViewController::selectRemoteTabBarItem()
{
    // The row itself serves as the test: updateTableContent adds it only while the remote is
    // enabled, so with the remote off, or before the rows are built, this call has no effect.
    for (const QVariant &row : std::as_const(m_tableContent)) {
        if (row.toMap().value(rowTypeKey).toLongLong() == Remote) {
            showOnTop(remoteNC());
            return;
        }
    }
}

// The work sits in the callback because the settings may first have to be unlocked. The menu could
// be gone by then, so it is checked again.
void FVMainMenuViewController::openRemoteConfiguration()
{
    QPointer<FVMainMenuViewController> self(this);
    showSettingsAfterLock([self] {
        if (!self)
            return;
        auto *navigation = dynamic_cast<platform::NavigationController *>(self->settingsNC());
        // value(0) gives null for an empty stack, and the cast below turns null, or a screen that
        // cannot open the remote settings, into null too. In those cases the settings stay at
        // their first page.
        platform::ViewController *first = navigation ? navigation->viewControllers().value(0) : nullptr;
        if (auto *settings = dynamic_cast<RemoteSettingsOpening *>(first))
            settings->openRemoteSettingsAnimated(false);
    });
}

// Help and Support ---------------------------------------------------------------------------

FVActionSheetViewController *FVMainMenuViewController::currentActionSheet() const
{
    // An open help sheet takes precedence; the statistics menu is asked only when there is none
    // and that menu has been made.
    if (!m_helpAndSupport.currentActionSheet() && m_statisticsMenu)
        return statisticsActionSheet(*m_statisticsMenu);
    return m_helpAndSupport.currentActionSheet();
}
