#include "details/FVCollectionItemDetailsViewController.h"

#include "database/ParentalControl.h"
#include "details/DetailsActionAnswers.h"
#include "details/DetailsBackgroundWork.h"
#include "details/DetailsCollectionAdding.h"
#include "details/DetailsCompletenessCollectionViewCell.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsOpeners.h"
#include "details/DetailsPersonalEditors.h"
#include "details/DetailsReporting.h"
#include "details/DetailsScreenKinds.h"
#include "details/DetailsTexts.h"
#include "details/DetailsToolbar.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/SectionsGeneratorResult.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Toolbar.h"
#include "homeserver/DownloadsManager.h"
#include "servers-ui/ServerScreens.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "settings/NotificationName.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/MotionWindow.h"

#include <QPointer>
#include <QVariantMap>
#include <utility>

namespace {

const QString preferOriginalTitleChanged = QStringLiteral("PreferOriginalTitleSettingsChanged");
const QString castMediaInformationChanged = QStringLiteral("nChromecastManagerMediaInformationDidChange");
const QString castControlVisibleChanged = QStringLiteral("nChromecastManagerControlVisibleDidChange");
const QString castDevicesChanged = QStringLiteral("nChromecastManagerDevicesDidChange");
constexpr double chromecastBarHeight = 44;

QStringList serviceIds(const CollectionItemList &items)
{
    QStringList ids;
    for (const CollectionItemPtr &item : items)
        if (item)
            ids.append(item->serviceId());
    return ids;
}

} // namespace

FVCollectionItemDetailsViewController *FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController()
{
    auto *controller = platform::Registry::shared().make<FVCollectionItemDetailsViewController>(storyboardIdentifier,
                                                                                               QStringLiteral("Main"));
    if (!controller)
        qFatal("FVCollectionItemDetailsViewController - makeCollectionItemDetailsViewController(): can't create details.");
    return controller;
}

FVCollectionItemDetailsViewController::FVCollectionItemDetailsViewController(QObject *parent) : FVBaseViewController(parent)
{
    initialSetup();
}

FVCollectionItemDetailsViewController::~FVCollectionItemDetailsViewController()
{
    m_observers.clear();
    if (platform::NavigationController *navigation = navigationController())
        if (navigation->delegate() == this)
            navigation->setDelegate(nullptr);
    m_media->cancelAll();
    if (m_itemObj)
        m_itemObj->turnIntoFaultHard(false);
}

void FVCollectionItemDetailsViewController::initialSetup()
{
    m_adding = makeCollectionAdding();
    DetailsMediaLoader::Host host;
    host.item = [this] { return itemObj(); };
    host.storedInCatalogue = [this] { return m_isInCollection && ownerSupports(UserPermissionManage); };
    host.ownerSupports = [this](qint64 permission) { return ownerSupports(permission); };
    host.collectionView = [this] { return collectionView(); };
    host.topCell = [this] { return m_content->findDetailsTopViewCollectionViewCell(); };
    host.isScrolling = [this] { return m_content->isCollectionViewScrolling(); };
    host.friendsFound = [this](bool any) { m_toolbar->inFriendsCollectionBarButtonItem()->setEnabled(any); };
    host.ratingChanged = [this] { fillWithTitleData(); };
    m_media = std::make_unique<DetailsMediaLoader>(std::move(host));
    m_toolbar = makeToolbar();
    m_fieldsEditMode = makeFieldsEditMode();
    m_personalEditors = makePersonalEditors();
    m_reporting = makeReporting();
    m_openers = makeOpeners();
    m_content = makeCollectionContent();
}

std::unique_ptr<DetailsCollectionContent> FVCollectionItemDetailsViewController::makeCollectionContent()
{
    using Action = DetailsCollectionContent::Action;
    DetailsCollectionContent::Host host;
    host.item = [this] { return itemObj(); };
    host.collectionView = [this] { return collectionView(); };
    host.contentMode = [this] { return m_contentMode; };
    host.configureTopCell = [this](DetailsTopViewCollectionViewCell *top) { m_media->configureTopCell(top); };
    host.fieldsEditMode = [this]() -> DetailsFieldsEditMode & { return *m_fieldsEditMode; };
    host.openRow = [this](const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath) { openRow(row, indexPath); };
    host.perform = [this](Action action) {
        switch (action) {
        case Action::tapCoverFront:
            handleCoverTapAction();
            break;
        case Action::doubleTapCoverFront:
            handleCoverDoubleTapAction();
            break;
        case Action::tapCoverBack:
            handleBackCoverTapAction();
            break;
        case Action::reportData:
            reportIncorrectData();
            break;
        case Action::addMissingData:
            addMissingData();
            break;
        }
    };
    host.play = [this](int tag) { startPlaybackWithTag(tag); };
    host.rate = [this](const QRectF &rect) { presentRatingViewFromRect(rect); };
    host.personalDataExpanding = [this] { showCollapsePersonalDataHint(); };
    host.scrollingEnded = [this] { m_media->startNextAnimation(); };
    return std::make_unique<DetailsCollectionContent>(m_detailsContentProvider, std::move(host));
}

std::unique_ptr<DetailsToolbar> FVCollectionItemDetailsViewController::makeToolbar()
{
    using Action = DetailsToolbar::Action;
    DetailsToolbar::Host host;
    host.state = [this] {
        DetailsToolbar::State state;
        state.item = itemObj();
        state.modal = m_modal;
        state.embedded = m_embededMode;
        state.inCollection = m_isInCollection;
        state.allowPersonalData = m_allowPersonalData;
        state.allowRemove = m_allowRemove;
        state.allowAdd = m_allowAdd;
        state.allowAddWhenInCollection = m_allowAddWhenInCollection;
        state.editingFields = m_contentMode == 1;
        return state;
    };
    host.ownerSupports = [this](qint64 permission) { return ownerSupports(permission); };
    host.navigationController = [this] { return navigationController(); };
    host.perform = [this](Action action, platform::BarButtonItem *sender) {
        switch (action) {
        case Action::back:
            getBack();
            break;
        case Action::editTitle:
            editTitleDidPress(sender);
            break;
        case Action::contribute:
            m_reporting->contributeToService();
            break;
        case Action::watched:
            m_personalEditors->changeWatchedEvents();
            break;
        case Action::lent:
            m_personalEditors->changeLentFromButton();
            break;
        case Action::lentFromMenu:
            m_personalEditors->changeLentFromMenu();
            break;
        case Action::remove:
            if (sender)
                deleteButtonDidPress(sender);
            else
                m_reporting->deleteCollectionItemIfNeeded();
            break;
        case Action::add:
            removeCurrentSheets();
            m_adding->addToCollectionBarButtonDidPress();
            break;
        case Action::help:
            m_fieldsEditMode->helpBarButtonItemDidPress(sender);
            break;
        case Action::done:
            m_fieldsEditMode->saveDetailsFieldsConfiguration();
            break;
        case Action::fieldsOrder:
            m_fieldsEditMode->showDetailsFieldsEditMode();
            break;
        case Action::sectionsOrder:
            m_fieldsEditMode->showDetailsSectionEditMode();
            break;
        }
    };
    host.showSheet = [this](const QString &title, const QString &destructive, const QStringList &entries, platform::BarButtonItem *anchor,
                            std::function<void(qint64, FVActionSheetViewController *)> chosen) {
        return showActionSheet(title, destructive, entries, anchor, std::move(chosen));
    };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.showProgress = [this](const QString &text) { showProgressWithText(text); };
    host.hideProgress = [this] { hideProgress(); };
    return std::make_unique<DetailsToolbar>(this, std::move(host));
}

std::unique_ptr<DetailsCollectionAdding> FVCollectionItemDetailsViewController::makeCollectionAdding()
{
    DetailsCollectionAdding::Host host;
    host.item = [this] { return itemObj(); };
    host.inCollection = [this] { return m_isInCollection; };
    host.withEditingLock = [this](std::function<void(const CollectionItemPtr &)> granted) {
        withEditingLock([granted](int, const CollectionItemPtr &item) { granted(item); });
    };
    host.presentEditor = [this](platform::ViewController *editor) {
        const QList<platform::BarButtonItem *> toolbar = m_toolbar->currentToolbarItems();
        presentEditor(editor, {}, true, toolbar.isEmpty() ? nullptr : toolbar.last());
    };
    host.closeChooser = [this] {
        if (Toolbox::isIPad())
            dismiss(true);
        else if (platform::NavigationController *navigation = navigationController())
            navigation->popViewController(false);
        getBack();
    };
    host.getBack = [this] { getBack(); };
    host.leaveEditor = [this] {
        if (!Toolbox::isIPad())
            if (platform::NavigationController *navigation = navigationController())
                navigation->popViewController(true);
    };
    host.editorDelegate = [this] {
        actionAnswers();
        return std::static_pointer_cast<PersonalDataEditorViewControllerDelegate>(m_actionAnswers);
    };
    host.interactorOutput = [this] {
        actionAnswers();
        return std::static_pointer_cast<CollectionActionsInteractorOutput>(m_actionAnswers);
    };
    return std::make_unique<DetailsCollectionAdding>(std::move(host));
}

std::unique_ptr<DetailsFieldsEditMode> FVCollectionItemDetailsViewController::makeFieldsEditMode()
{
    DetailsFieldsEditMode::Host host;
    host.content = &m_detailsContentProvider;
    host.navigationController = [this] { return navigationController(); };
    host.isEditing = [this] { return m_contentMode == 1; };
    host.setEditing = [this](bool editing) { m_contentMode = editing ? 1 : 0; };
    host.updateContent = [this] { updateDetailsContent(); };
    host.createButtons = [this] { m_toolbar->createButtons(); };
    host.isFillerItem = [this](const platform::IndexPath &indexPath) { return m_content->isFillerItem(indexPath); };
    host.numberOfItemsInSection = [this](int section) { return m_content->numberOfItemsInSection(collectionView(), section); };
    host.item = [this] { return itemObj(); };
    host.configureButton = [this] { return m_toolbar->buttonWithTag(DetailsBarButton::configure); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.setCurrentSheet = [this](FVActionSheetViewController *sheet) { m_currentActionSheet = sheet; };
    host.currentSheet = [this] { return currentActionSheet(); };
    return std::make_unique<DetailsFieldsEditMode>(this, std::move(host));
}

std::unique_ptr<DetailsPersonalEditors> FVCollectionItemDetailsViewController::makePersonalEditors()
{
    DetailsPersonalEditors::Host host;
    host.item = [this] { return itemObj(); };
    host.storedInCatalogue = [this] { return m_isInCollection && ownerSupports(UserPermissionManage); };
    host.collectionView = [this] { return collectionView(); };
    host.presentEditor = [this](platform::ViewController *editor, const QRectF &rect, bool wrap, platform::BarButtonItem *anchor) {
        presentEditor(editor, rect, wrap, anchor);
    };
    host.closeEditor = [this] { closeEditor(); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.setCurrentSheet = [this](FVActionSheetViewController *sheet) { m_currentActionSheet = sheet; };
    host.withEditingLock = [this](std::function<void(const CollectionItemPtr &)> granted) {
        withEditingLock([granted](int, const CollectionItemPtr &item) { granted(item); });
    };
    host.barButton = [this](int tag) { return m_toolbar->buttonWithTag(tag); };
    host.showProgress = [this](const QString &text) { showProgressWithText(text); };
    host.hideProgress = [this] { hideProgress(); };
    host.reload = [this](bool covers) {
        loadItemData();
        if (covers)
            m_media->loadCoversData();
    };
    host.editorDelegate = [this] {
        actionAnswers();
        return std::static_pointer_cast<PersonalDataEditorViewControllerDelegate>(m_actionAnswers);
    };
    return std::make_unique<DetailsPersonalEditors>(this, std::move(host));
}

void FVCollectionItemDetailsViewController::changeGroup(const QRectF &rect)
{
    m_personalEditors->changeGroup(rect);
}

void FVCollectionItemDetailsViewController::changeStringValue(const QString &value, const QString &title, const QString &placeholder,
                                                              const QString &key, bool isNumeric, bool isMultiline, const QRectF &rect)
{
    m_personalEditors->changeStringValue(value, title, placeholder, key, isNumeric, isMultiline, rect);
}

void FVCollectionItemDetailsViewController::changePurchaseData(const QRectF &rect)
{
    m_personalEditors->changePurchaseData(rect);
}

std::unique_ptr<DetailsReporting> FVCollectionItemDetailsViewController::makeReporting()
{
    DetailsReporting::Host host;
    host.item = [this] { return itemObj(); };
    host.storedInCatalogue = [this] { return m_isInCollection && ownerSupports(UserPermissionManage); };
    host.queue = [this]() -> platform::OperationQueue & { return m_media->queue(); };
    host.reload = [this] { loadItemData(); };
    host.contentView = [this] { return contentView(); };
    host.footerCell = [this] { return m_content->findDetailsFooterCollectionViewCell(); };
    host.topCell = [this] { return m_content->findDetailsTopViewCollectionViewCell(); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.presentEditor = [this](platform::ViewController *editor, const QRectF &rect) { presentEditor(editor, rect, false); };
    host.closeEditor = [this] { closeEditor(); };
    host.showProgress = [this](const QString &text) { showProgressWithText(text); };
    host.hideProgress = [this] { hideProgress(); };
    host.withEditingLock = [this](std::function<void(int, const CollectionItemPtr &)> granted) { withEditingLock(std::move(granted)); };
    host.askToDelete = [this](const QString &question, std::function<void()> confirmed) {
        const QList<platform::BarButtonItem *> toolbar = m_toolbar->currentToolbarItems();
        showActionSheet(question, detailsText("Delete"), {}, toolbar.isEmpty() ? nullptr : toolbar.last(),
                        [confirmed](qint64 index, FVActionSheetViewController *sheet) {
                            if (index == sheet->destructiveButtonIndex())
                                confirmed();
                        },
                        detailsText("No"));
    };
    host.getBack = [this](bool afterDeletion) { getBack(afterDeletion); };
    return std::make_unique<DetailsReporting>(this, std::move(host));
}

void FVCollectionItemDetailsViewController::reportIncorrectData()
{
    m_reporting->reportIncorrectData();
}

void FVCollectionItemDetailsViewController::addMissingData()
{
    m_reporting->addMissingData();
}

void FVCollectionItemDetailsViewController::startPlaybackWithTag(int tag)
{
    m_reporting->startPlaybackWithTag(tag);
}

std::unique_ptr<DetailsOpeners> FVCollectionItemDetailsViewController::makeOpeners()
{
    DetailsOpeners::Host host;
    host.item = [this] { return itemObj(); };
    host.allowSelectConnectedItems = [this] { return m_allowSelectConnectedItems; };
    host.allowSelectPersons = [this] { return m_allowSelectPersons; };
    host.dontAllowOpenTitles = [this] { return m_dontAllowOpenTitles; };
    host.navigationController = [this] { return navigationController(); };
    host.collectionView = [this] { return collectionView(); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.setCurrentSheet = [this](FVActionSheetViewController *sheet) { m_currentActionSheet = sheet; };
    host.presentEditor = [this](platform::ViewController *editor, const QRectF &rect) { presentEditor(editor, rect, false); };
    host.warnedAboutSeriesStructure = [this] { return m_reporting->showDoesntWorkAsTVSeriesWarningIfNeeded(); };
    return std::make_unique<DetailsOpeners>(this, std::move(host));
}

void FVCollectionItemDetailsViewController::openTruncatedText(const QString &text, const QRectF &rect)
{
    m_openers->openTruncatedText(text, rect);
}

void FVCollectionItemDetailsViewController::openIMDB(const QString &imdbId)
{
    m_openers->openIMDB(imdbId);
}

platform::NavigationController *FVCollectionItemDetailsViewController::navigationController() const
{
    if (m_customNavigationController)
        return m_customNavigationController;
    return FVBaseViewController::navigationController();
}

CollectionItemPtr FVCollectionItemDetailsViewController::itemObj() const
{
    QMutexLocker lock(&m_lock);
    return m_itemObj;
}

bool FVCollectionItemDetailsViewController::ownerSupports(qint64 permission) const
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return false;
    const std::shared_ptr<User> owner = item->user();
    // Nobody signed in: the device's own catalogue, which the user owns.
    return !owner || owner->isSupportPermission(permission);
}

// ---- view life cycle

void FVCollectionItemDetailsViewController::loadView()
{
    auto *view = new platform::View;
    m_layout = new SeparatorCollectionViewFlowLayout;
    m_layout->setMinimumInteritemSpacing(0);
    m_layout->setMinimumLineSpacing(0);
    auto *collection = new platform::CollectionView(m_layout, view);
    collection->setAlwaysBounceVertical(true);
    setCollectionView(collection);
    m_chromecastBarContainer = new platform::View(view);
    m_coverActivityIndicator = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, view);
    m_coverActivityIndicator->setHidesWhenStopped(true);
    m_media->setCoverActivityIndicator(m_coverActivityIndicator);
    setView(view);
}

void FVCollectionItemDetailsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    performInitialSetup();
    m_content->registerNibs();
    collectionView()->setDataSource(m_content.get());
    collectionView()->setDelegate(m_content.get());
    m_chromecastBarContainer->setAlpha(0);
    m_chromecastBarTopOffset = -chromecastBarHeight;
    if (Toolbox::isIPad() && m_modal)
        m_toolbar->createButtons();
    observeNotifications();
    addGroupsConfigurationsObserverToNotificationCenter();
    installActionGestures();
    if (!(Toolbox::isIPad() && m_embededMode)) {
        m_chromecastBarController = makeCastBar(this);
        addChildViewController(m_chromecastBarController);
        m_chromecastBarContainer->addSubview(m_chromecastBarController->view());
        m_chromecastBarController->didMoveToParentViewController(this);
    }
    if (m_itemObjToLoad) {
        const CollectionItemPtr item = std::exchange(m_itemObjToLoad, nullptr);
        setItemObj(item);
    }
    m_toolbar->inFriendsCollectionBarButtonItem()->setAction([this](platform::BarButtonItem *) { inFriendsCollectionBarButtonItemDidClick(); });
    applicationThemeDidChange();
}

void FVCollectionItemDetailsViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    platform::Toolbar *ownToolbar = m_toolbar->embeddedToolbar();
    const double toolbarHeight = ownToolbar ? ownToolbar->frame().height() : 0;
    if (ownToolbar)
        ownToolbar->setFrame(QRectF(0, 0, bounds.width(), toolbarHeight));
    const bool widthChanged = collectionView()->frame().width() != bounds.width();
    collectionView()->setFrame(bounds);
    m_chromecastBarContainer->setFrame(QRectF(0, toolbarHeight + m_chromecastBarTopOffset, bounds.width(), chromecastBarHeight));
    if (m_chromecastBarController && m_chromecastBarController->isViewLoaded())
        m_chromecastBarController->view()->setFrame(m_chromecastBarContainer->bounds());
    m_coverActivityIndicator->setFrame(QRectF(bounds.width() / 2 - 10, 80, 20, 20));
    if (widthChanged)
        m_layout->invalidateLayout();
}

void FVCollectionItemDetailsViewController::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    if (isViewLoaded() && collectionView())
        m_layout->invalidateLayout();
}

void FVCollectionItemDetailsViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor);
    view()->setBackgroundColor(background);
    collectionView()->setBackgroundColor(background);
    m_layout->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor));
    m_media->retintBackdrop();
}

void FVCollectionItemDetailsViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        if (!(Toolbox::isIPad() && m_embededMode))
            navigation->setNavigationBarHidden(false, animated);
    navigationItem()->setLeftItemsSupplementBackButton(true);
    m_viewOnScreen = true;
    for (const platform::IndexPath &path : collectionView()->indexPathsForSelectedItems())
        collectionView()->deselectItemAtIndexPath(path, animated);
    updateChromecastBarAnimated(false);
}

void FVCollectionItemDetailsViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    // The delegate while shown: it picks the backdrop viewer's transition.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setDelegate(this);
    sendScreenPresentedAnalyticsEvent();
}

void FVCollectionItemDetailsViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    platform::NavigationController *navigation = navigationController();
    if (navigation && navigation->delegate() == this)
        navigation->setDelegate(nullptr);
    // Leaving in the fields edit mode keeps the layout the user made.
    if (m_contentMode == 1 && navigation && !navigation->viewControllers().contains(this))
        m_fieldsEditMode->saveDetailsFieldsConfiguration();
}

void FVCollectionItemDetailsViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    m_viewOnScreen = false;
}

void FVCollectionItemDetailsViewController::observeNotifications()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Handlers run on the main queue whatever thread posted.
    const auto observe = [this, &center](const QString &name, std::function<void(const QVariantMap &)> handler) {
        QPointer<FVCollectionItemDetailsViewController> guard(this);
        m_observers.push_back(center.addObserver(name, nullptr, [guard, handler](const platform::Notification &n) {
            const QVariantMap userInfo = n.userInfo;
            const auto run = [guard, handler, userInfo] {
                if (guard)
                    handler(userInfo);
            };
            if (platform::DispatchQueue::isMainThread())
                run();
            else
                platform::DispatchQueue::main().async(run);
        }));
    };
    observe(ParentalControl::parentalLockChangedNotification, [this](const QVariantMap &) {
        m_toolbar->createButtons();
        collectionView()->reloadData();
    });
    observe(MotionWindow::deviceShakenNotification, [this](const QVariantMap &) { deviceShaken(); });
    observe(FVNetworkManager::syncOperationDidStartNotification,
            [this](const QVariantMap &info) { collectionItemSyncOperationDidStart(info); });
    observe(FVNetworkManager::syncOperationDidStopNotification,
            [this](const QVariantMap &info) { collectionItemSyncOperationDidStop(info); });
    observe(preferOriginalTitleChanged, [this](const QVariantMap &) { loadItemData(); });
    const auto remoteOrDownloadsChanged = [this](const QVariantMap &) {
        if (Toolbox::isIPad())
            m_toolbar->createButtons();
        m_media->updateTrailerButtonAnimated(false);
    };
    observe(UserDefaultsManager::remoteEnabledDidChangeNotification, remoteOrDownloadsChanged);
    observe(DownloadsManager::connectionDidChangeNotification, remoteOrDownloadsChanged);
    observe(castMediaInformationChanged, [this](const QVariantMap &) { updateChromecastBarAnimated(true); });
    observe(castControlVisibleChanged, [this](const QVariantMap &) { updateChromecastBarAnimated(true); });
    observe(castDevicesChanged, [this](const QVariantMap &) {
        updateChromecastBarAnimated(true);
        m_media->updateTrailerButtonAnimated(true);
    });
}

// ---- the record

void FVCollectionItemDetailsViewController::setItemObj(const CollectionItemPtr &item)
{
    if (!isViewLoaded()) {
        m_itemObjToLoad = item;
        return;
    }
    platform::logLine(QStringLiteral("Opening details for item with service id: %1").arg(item ? item->serviceId() : QString()));
    QMutexLocker lock(&m_lock);
    if (item == m_itemObj)
        return;
    m_media->reset();
    m_itemObj = item;
    m_detailsContentProvider.setItem(item);

    m_content->reset(UserDefaultsManager::sharedManager().hidePersonal());

    // One serial queue: the record's data comes before its media.
    m_media->loadFriendTileListIfNeeded();
    loadItemData();
    m_media->loadCoversData();
    m_media->loadTrailerIfNeeded();
    m_media->loadBackdropIfNeeded();
    m_media->updateRatingIfNeeded();
}

void FVCollectionItemDetailsViewController::loadItemData()
{
    const CollectionItemPtr item = itemObj();
    if (!item) {
        m_detailsContentProvider.generateDetailsTableContentWithMode(int(m_contentMode), !m_allowPersonalData, !m_showOnDiscConnected);
        fillWithTitleData();
        m_toolbar->createButtons();
        return;
    }
    m_isInCollection = !item->serviceId().isEmpty() && item->isInDatabase();
    item->setIsCloud(!m_isInCollection);
    showProgressWithText(platform::localized(QStringLiteral("Loading...")));

    // Decided here, on the main thread; the background step reads only the record.
    const bool fromCatalogue = m_isInCollection && ownerSupports(UserPermissionManage);
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    DetailsBackgroundWork::enqueue(m_media->queue(), [guard, item, fromCatalogue](const DetailsBackgroundWork::Cancelled &cancelled) {
        platform::Status status;
        if (fromCatalogue) {
            status = item->loadFromDatabase();
            if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
                if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem())
                    (void)movie->loadFromDatabase();
        } else {
            status = item->loadDataFromServer({{QStringLiteral("LoadDataKey"), true},
                                               {QStringLiteral("LoadPersonalKey"), true},
                                               {QStringLiteral("FVLoadCoversURLs"), true},
                                               {QStringLiteral("LoadEpisodesKey"), true}},
                                              LoadDataSource::OnlineTitle);
        }
        if (cancelled())
            return;
        platform::DispatchQueue::main().async([guard, item, status, cancelled] {
            if (!guard || cancelled())
                return;
            FVCollectionItemDetailsViewController &screen = *guard;
            if (screen.m_disablePersonalDataForNonStandalone && !item->isStandalone())
                screen.m_allowPersonalData = false;
            const bool skipPersonal =
                !(screen.m_allowPersonalData && screen.m_isInCollection && screen.ownerSupports(UserPermissionPersonalData));
            screen.m_detailsContentProvider.generateDetailsTableContentWithMode(int(screen.m_contentMode), skipPersonal,
                                                                               !screen.m_showOnDiscConnected);
            screen.hideProgress();
            if (!status.ok())
                ErrorAlert::showInAlertView(status.error());
            screen.resetTopCell();
            screen.fillWithTitleData();
            screen.m_toolbar->createButtons();
            screen.m_adding->addToCollectionConnectedMovieItemIfNeeded();
        });
    });
}

void FVCollectionItemDetailsViewController::resetTopCell()
{
    DetailsTopViewCollectionViewCell *top = m_content->findDetailsTopViewCollectionViewCell();
    if (!top)
        return;
    top->playButton()->setAlpha(0);
    top->playButtonContainerHeightConstraint().setConstant(0);
    top->coverBackBoxedImageView()->setAlpha(0);
    top->topContainerBottomOffsetConstraint().setConstant(0);
}

void FVCollectionItemDetailsViewController::collectionItemSyncOperationDidStart(const QVariantMap &userInfo)
{
    const CollectionItemPtr item = itemObj();
    if (item && userInfo.value(QStringLiteral("id")).toString() == item->serviceId())
        showProgressWithText(FVNetworkManager::sharedManager().runValues().activity());
}

void FVCollectionItemDetailsViewController::collectionItemSyncOperationDidStop(const QVariantMap &userInfo)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    const QString stopped = userInfo.value(QStringLiteral("id")).toString();
    if (stopped == item->serviceId())
        hideProgress();
    bool concerns = stopped == item->serviceId() || serviceIds(item->episodesList()).contains(stopped)
        || serviceIds(item->connectedDiscTitles()).contains(stopped);
    if (!concerns)
        if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
            if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem())
                concerns = movie->serviceId() == stopped;
    if (!concerns)
        return;
    loadItemData();
    m_media->loadCoversData();
    m_media->loadBackdropIfNeeded();
}

// ---- showing what arrived

void FVCollectionItemDetailsViewController::fillWithTitleData()
{
    collectionView()->reloadData();
    collectionView()->layoutIfNeeded();
    m_media->updateTrailerButtonAnimated(false);
}

void FVCollectionItemDetailsViewController::updateChromecastBarAnimated(bool animated)
{
    if (m_embededMode)
        return;
    const DetailsCastState::State cast = DetailsCastState::current();
    const bool show = cast.isConnectedToApp && cast.hasPlayItem && !cast.isChromecastControlVisible;
    const double h = chromecastBarContainer()->frame().height();
    const auto change = [this, show, h] {
        if (show && m_chromecastBarTopOffset != 0) {
            m_chromecastBarTopOffset = 0;
            m_chromecastBarContainer->setAlpha(1);
        } else if (!show && m_chromecastBarTopOffset == 0) {
            m_chromecastBarTopOffset = -h;
            m_chromecastBarContainer->setAlpha(0);
        } else {
            return;
        }
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
        QMarginsF inset = collectionView()->contentInset();
        const double shift = show ? h : -h;
        inset.setTop(inset.top() + shift);
        collectionView()->setContentInset(inset);
        collectionView()->setContentOffset(collectionView()->contentOffset() - QPointF(0, shift), true);
    };
    if (animated)
        platform::View::animate(0.3, change);
    else
        change();
}

void FVCollectionItemDetailsViewController::performInitialSetup()
{
    collectionView()->addGestureRecognizer(new platform::LongPressGestureRecognizer(
        [this](platform::GestureRecognizer *recognizer) { m_fieldsEditMode->handleLongGestureWithGesture(recognizer); }));
    m_layout->setSeparatorDelegate(m_content.get());
    m_layout->setSeparatorWidth(1.0 / platform::Device::scale());
    m_layout->invalidateLayout();
}

// ---- content updates

void FVCollectionItemDetailsViewController::updateDetailsContent()
{
    // As a load decides: a record without an owner is the device's own catalogue.
    const bool skipPersonal = m_contentMode == 0
        && !(m_allowPersonalData && m_isInCollection && itemObj() && ownerSupports(UserPermissionPersonalData));
    const bool skipConnected = m_contentMode == 0 && !m_showOnDiscConnected;
    const SectionsGeneratorResult result =
        m_detailsContentProvider.generateDetailsTableContentWithMode(int(m_contentMode), skipPersonal, skipConnected);
    platform::CollectionView *collection = collectionView();
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, &result] {
        if (!result.deletedSections().isEmpty())
            collection->deleteSections(result.deletedSections());
        if (!result.insertedSections().isEmpty())
            collection->insertSections(result.insertedSections());
        if (!result.updatedSections().isEmpty())
            collection->reloadSections(result.updatedSections());
    });
}

void FVCollectionItemDetailsViewController::addGroupsConfigurationsObserverToNotificationCenter()
{
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    m_groupsConfigurationsDidChangeToken = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationName::groupsConfigurationsDidChange, nullptr,
        [guard](const platform::Notification &) {
            if (guard)
                guard->updateDetailsContent();
        },
        &platform::DispatchQueue::main());
}
