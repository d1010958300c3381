/*
 * Runs the screen of one title by building a set of helper objects and wiring them together
 * through Host structs of callbacks that capture the screen. The helpers reach the current item,
 * the views and each other through these callbacks, so they depend on the screen's present state
 * and not on copies taken at construction. A new record enters through setItemObj, which resets
 * the media and content and starts the loads; the loaders then report back through their hosts,
 * and fillWithTitleData redraws the grid. Taps take the opposite way, from the collection content
 * to the row actions, editors, openers or reporting. The helpers are built in the constructor, the
 * views in loadView, and the two are joined in viewDidLoad, so a record set earlier waits until
 * then.
 */
#include "details/FVCollectionItemDetailsViewController.h"

#include "database/ParentalControl.h"
#include "details/DetailsActionAnswers.h"
#include "details/DetailsActions.h"
#include "details/DetailsCastBar.h"
#include "details/DetailsCollectionAdding.h"
#include "settings/RemoteControlSettings.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsOpeners.h"
#include "details/DetailsPersonalEditors.h"
#include "details/DetailsObserving.h"
#include "details/DetailsRating.h"
#include "details/DetailsRecordLoader.h"
#include "details/DetailsReporting.h"
#include "details/DetailsRowActions.h"
#include "details/DetailsScreenKinds.h"
#include "details/DetailsSheets.h"
#include "details/DetailsTexts.h"
#include "details/DetailsToolbar.h"
#include "details/DetailsToolbarRouting.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/Toolbar.h"
#include "homeserver/DownloadsManager.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/MotionWindow.h"

#include <QVariantMap>
#include <utility>

FVCollectionItemDetailsViewController *FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController()
{
    auto *controller = platform::Registry::shared().make<FVCollectionItemDetailsViewController>(storyboardIdentifier,
                                                                                               QStringLiteral("Main"));
    // qFatal ends the program, so callers can use the returned pointer without a null check.
    if (!controller)
        qFatal("FVCollectionItemDetailsViewController - makeCollectionItemDetailsViewController(): can't create details.");
    return controller;
}

FVCollectionItemDetailsViewController::FVCollectionItemDetailsViewController(QObject *parent) : FVBaseViewController(parent)
{
    // Builds the helpers but touches no view. Configuration setters may therefore be called right
    // after construction, long before loadView runs.
    initialSetup();
}

FVCollectionItemDetailsViewController::~FVCollectionItemDetailsViewController()
{
    // The notification handlers capture this, so their tokens go first, before the rest is torn
    // down.
    m_observers.clear();
    // Covers a screen destroyed while still shown, when viewWillDisappear has not cleared the
    // delegate. The comparison leaves alone a delegate that another screen has installed since.
    if (platform::NavigationController *navigation = navigationController())
        if (navigation->delegate() == this)
            navigation->setDelegate(nullptr);
    // Done while all the helpers still exist, because the loader's host callbacks reach into
    // m_record, m_content and m_toolbar.
    m_media->cancelAll();
    // The item is null when no record was ever set, or when the view never loaded and the record
    // is still waiting in m_itemObjToLoad.
    if (m_itemObj)
        m_itemObj->turnIntoFaultHard(false);
}

// The order of construction matters where a helper takes another by reference: m_sheets and
// m_media must exist before m_actions, m_sheets before m_rating, and m_openers and
// m_personalEditors before m_rows. The Host callbacks have no such limit, since they look up the
// members only when called. They must not be called, though, before this method has finished.
void FVCollectionItemDetailsViewController::initialSetup()
{
    m_record = makeRecordLoader();
    m_adding = makeCollectionAdding();
    DetailsMediaLoader::Host host;
    host.item = [this] { return itemObj(); };
    host.storedInCatalogue = [this] { return m_record->storedInCatalogue(); };
    host.ownerSupports = [this](qint64 permission) { return m_record->ownerSupports(permission); };
    host.collectionView = [this] { return collectionView(); };
    host.topCell = [this] { return m_content->findDetailsTopViewCollectionViewCell(); };
    host.isScrolling = [this] { return m_content->isCollectionViewScrolling(); };
    // The button follows the result of the friends lookup: it is enabled when at least one friend
    // was found and disabled otherwise.
    host.friendsFound = [this](bool any) { m_toolbar->inFriendsCollectionBarButtonItem()->setEnabled(any); };
    host.ratingChanged = [this] { fillWithTitleData(); };
    m_media = std::make_unique<DetailsMediaLoader>(std::move(host));
    // The three callbacks fill the Host by position: the embedded flag, the collection view, and
    // the refresh of the trailer button. Keep them in the order of the struct's fields.
    m_castBar = std::make_unique<DetailsCastBar>(this, DetailsCastBar::Host{[this] { return m_embededMode; },
                                                                            [this] { return collectionView(); },
                                                                            [this] { m_media->updateTrailerButtonAnimated(true); }});
    m_sheets = makeSheets();
    m_actions = makeActions();
    m_toolbar = makeToolbar();
    m_fieldsEditMode = makeFieldsEditMode();
    m_personalEditors = makePersonalEditors();
    m_reporting = makeReporting();
    DetailsRating::Host rating;
    rating.item = [this] { return itemObj(); };
    rating.collectionView = [this] { return collectionView(); };
    rating.navigationController = [this] { return navigationController(); };
    // Takes m_sheets by reference. The member m_rating is declared after m_sheets, so it is
    // destroyed first and the reference stays valid for its whole life; keep that order in the
    // header.
    m_rating = std::make_unique<DetailsRating>(this, *m_sheets, std::move(rating));
    m_openers = makeOpeners();
    m_content = makeCollectionContent();
    m_rows = makeRowActions();
}

std::unique_ptr<DetailsRecordLoader> FVCollectionItemDetailsViewController::makeRecordLoader()
{
    DetailsRecordLoader::Host host;
    host.item = [this] { return itemObj(); };
    // Read anew on each call, so a switch of the content mode or of a configuration flag takes
    // effect the next time the loader asks, without rebuilding the loader.
    host.choices = [this] { return DetailsRecordLoader::Choices{int(m_contentMode), m_allowPersonalData, m_showOnDiscConnected}; };
    // With the flag set, a record that isn't standalone turns personal data off for the screen.
    // The change is one-way here: a standalone record that arrives later doesn't turn it on again.
    host.arrived = [this](const CollectionItemPtr &item) {
        if (m_disablePersonalDataForNonStandalone && !item->isStandalone())
            m_allowPersonalData = false;
    };
    // The grid is redrawn and the buttons rebuilt whatever the argument is. Only a true value goes
    // on to add the connected movie if that is needed.
    host.shown = [this](bool record) {
        fillWithTitleData();
        m_toolbar->createButtons();
        if (record)
            m_adding->addToCollectionConnectedMovieItemIfNeeded();
    };
    // A sync can bring new image data, so covers and backdrop are requested again; trailer, rating
    // and friends are not.
    host.synced = [this] {
        m_media->loadCoversData();
        m_media->loadBackdropIfNeeded();
    };
    // The record loader borrows the media loader's queue, which is what puts record and media jobs
    // in one line. The explicit return type is needed: without it the lambda would deduce a value
    // type and try to copy the queue.
    host.queue = [this]() -> platform::OperationQueue & { return m_media->queue(); };
    host.collectionView = [this] { return collectionView(); };
    host.topCell = [this] { return m_content->findDetailsTopViewCollectionViewCell(); };
    host.showProgress = [this](const QString &text) { showProgressWithText(text); };
    host.hideProgress = [this] { hideProgress(); };
    return std::make_unique<DetailsRecordLoader>(m_detailsContentProvider, std::move(host));
}

std::unique_ptr<DetailsSheets> FVCollectionItemDetailsViewController::makeSheets()
{
    DetailsSheets::Host host;
    host.item = [this] { return itemObj(); };
    host.navigationController = [this] { return navigationController(); };
    host.contentView = [this] { return contentView(); };
    host.embedded = [this] { return m_embededMode; };
    return std::make_unique<DetailsSheets>(this, std::move(host));
}

std::unique_ptr<DetailsActions> FVCollectionItemDetailsViewController::makeActions()
{
    DetailsActions::Host host;
    host.item = [this] { return itemObj(); };
    host.storedInCatalogue = [this] { return m_record->storedInCatalogue(); };
    host.embedded = [this] { return m_embededMode; };
    host.modal = [this] { return m_modal; };
    host.onScreen = [this] { return m_viewOnScreen; };
    host.navigationController = [this] { return navigationController(); };
    host.collectionView = [this] { return collectionView(); };
    host.topCell = [this] { return m_content->findDetailsTopViewCollectionViewCell(); };
    // Opens another record in this same screen through setItemObj, without pushing a new one, so
    // the previous record's content and media are reset.
    host.open = [this](const CollectionItemPtr &item) { setItemObj(item); };
    // Keeps the choice on the screen, where it can be read later through imageSelectionMode() and
    // imageSelectionItemType().
    host.imageSelectionChosen = [this](unsigned mode, int type) {
        m_imageSelectionMode = mode;
        m_imageSelectionItemType = type;
    };
    return std::make_unique<DetailsActions>(this, *m_sheets, *m_media, std::move(host));
}

std::unique_ptr<DetailsRowActions> FVCollectionItemDetailsViewController::makeRowActions()
{
    DetailsRowActions::Host host;
    host.item = [this] { return itemObj(); };
    host.collectionView = [this] { return collectionView(); };
    // The rectangle comes from the content object, which owns the grid's layout data. Row actions
    // pass it on as the place from which an editor or sheet opens.
    host.itemRect = [this](const platform::IndexPath &indexPath) { return m_content->itemRect(indexPath); };
    host.sectionTitle = [this](int section) { return m_detailsContentProvider.detailsSection(section)->title(); };
    // This and the following callbacks call the screen's virtual methods, even though the row
    // actions also receive the editors and openers directly. Calling the helpers from here would
    // bypass a subclass's override.
    host.changeGroup = [this](const QRectF &rect) { changeGroup(rect); };
    host.changeStringValue = [this](const QString &value, const QString &title, const QString &placeholder, const QString &key,
                                    bool isNumeric, bool isMultiline, const QRectF &rect) {
        changeStringValue(value, title, placeholder, key, isNumeric, isMultiline, rect);
    };
    host.changePurchaseData = [this](const QRectF &rect) { changePurchaseData(rect); };
    host.rate = [this](const QRectF &rect) { presentRatingViewFromRect(rect); };
    host.openTruncatedText = [this](const QString &text, const QRectF &rect) { openTruncatedText(text, rect); };
    host.openIMDB = [this](const QString &imdbId) { openIMDB(imdbId); };
    return std::make_unique<DetailsRowActions>(this, *m_openers, *m_personalEditors, std::move(host));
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
    // m_rows is built after m_content, so it can be used only inside the callback and can't be
    // passed to the constructor.
    host.openRow = [this](const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath) { m_rows->openRow(row, indexPath); };
    // Maps the cell actions to the screen's steps. There is no default branch, so an action added
    // to the enum does nothing until it gets a case here, and compilers can warn about the missing
    // one.
    host.perform = [this](Action action) {
        switch (action) {
        case Action::tapCoverFront:
            handleCoverTapAction();
            break;
        case Action::doubleTapCoverFront:
            handleCoverDoubleTapAction();
            break;
        case Action::tapCoverBack:
            m_actions->handleBackCoverTap();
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
    // Counterpart of the isScrolling callback given to the media loader: the loader can ask
    // whether the grid is moving, and is told here when it has stopped so that it starts the next
    // animation.
    host.scrollingEnded = [this] { m_media->startNextAnimation(); };
    return std::make_unique<DetailsCollectionContent>(m_detailsContentProvider, std::move(host));
}

std::unique_ptr<DetailsToolbar> FVCollectionItemDetailsViewController::makeToolbar()
{
    DetailsToolbar::Host host;
    // detailsToolbarState and performDetailsToolbarAction are free functions and not friends of
    // the class. Whatever they need from the screen must be reachable through its public methods.
    host.state = [this] { return detailsToolbarState(*this); };
    host.ownerSupports = [this](qint64 permission) { return m_record->ownerSupports(permission); };
    host.navigationController = [this] { return navigationController(); };
    host.perform = [this](DetailsToolbar::Action action, platform::BarButtonItem *sender) {
        performDetailsToolbarAction(*this, action, sender);
    };
    // Forwards to the shared sheets object, so a sheet opened from the toolbar is handled by the
    // same object as those of the other helpers.
    host.showSheet = [this](const QString &title, const QString &destructive, const QStringList &entries, platform::BarButtonItem *anchor,
                            std::function<void(qint64, FVActionSheetViewController *)> chosen) {
        return m_sheets->showActionSheet(title, destructive, entries, anchor, std::move(chosen));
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
    host.inCollection = [this] { return m_record->isInCollection(); };
    // The sheets' callback passes an int before the item; this adapter drops it. The inner lambda
    // holds its own copy of granted, because the answer may come after this call has returned and
    // its parameter is gone.
    host.withEditingLock = [this](std::function<void(const CollectionItemPtr &)> granted) {
        m_sheets->withEditingLock([granted](int, const CollectionItemPtr &item) { granted(item); });
    };
    // The editor is anchored to the last toolbar button, so the rectangle stays empty. With an
    // empty toolbar the anchor is null; the check also matters because last() must not be called
    // on an empty list.
    host.presentEditor = [this](platform::ViewController *editor) {
        const QList<platform::BarButtonItem *> toolbar = m_toolbar->currentToolbarItems();
        m_sheets->presentEditor(editor, {}, true, toolbar.isEmpty() ? nullptr : toolbar.last());
    };
    // On an iPad the chooser is dismissed, elsewhere it is popped. The pop is not animated because
    // getBack follows at once and may start a move of its own.
    host.closeChooser = [this] {
        if (Toolbox::isIPad())
            dismiss(true);
        else if (platform::NavigationController *navigation = navigationController())
            navigation->popViewController(false);
        m_actions->getBack();
    };
    host.getBack = [this] { m_actions->getBack(); };
    // Does nothing on an iPad, where no editor is popped from the navigation stack.
    host.leaveEditor = [this] {
        if (!Toolbox::isIPad())
            if (platform::NavigationController *navigation = navigationController())
                navigation->popViewController(true);
    };
    // Returns a pointer that shares ownership with m_actionAnswers, so the receiver can hold the
    // answers object without a second owner count. The call to actionAnswers() comes first because
    // the member itself is read right after it.
    host.interactorOutput = [this] {
        actionAnswers();
        return std::static_pointer_cast<CollectionActionsInteractorOutput>(m_actionAnswers);
    };
    return std::make_unique<DetailsCollectionAdding>(std::move(host));
}

std::unique_ptr<DetailsFieldsEditMode> FVCollectionItemDetailsViewController::makeFieldsEditMode()
{
    DetailsFieldsEditMode::Host host;
    // A plain pointer to a member of the screen. It stays valid because m_detailsContentProvider
    // is declared before m_fieldsEditMode and so is destroyed after it.
    host.content = &m_detailsContentProvider;
    host.navigationController = [this] { return navigationController(); };
    // Mode 1 is the fields edit mode. Leaving it through setEditing always stores 0, so any other
    // value set with setContentMode before the edit is not restored.
    host.isEditing = [this] { return m_contentMode == 1; };
    host.setEditing = [this](bool editing) { m_contentMode = editing ? 1 : 0; };
    host.updateContent = [this] { m_record->updateContent(); };
    host.createButtons = [this] { m_toolbar->createButtons(); };
    host.isFillerItem = [this](const platform::IndexPath &indexPath) { return m_content->isFillerItem(indexPath); };
    host.numberOfItemsInSection = [this](int section) { return m_content->numberOfItemsInSection(collectionView(), section); };
    host.item = [this] { return itemObj(); };
    // Looked up by tag at each call and not stored, since createButtons can run again while the
    // edit mode is in use.
    host.configureButton = [this] { return m_toolbar->buttonWithTag(DetailsBarButton::configure); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.setCurrentSheet = [this](FVActionSheetViewController *sheet) { m_sheets->setCurrentSheet(sheet); };
    host.currentSheet = [this] { return currentActionSheet(); };
    return std::make_unique<DetailsFieldsEditMode>(this, std::move(host));
}

std::unique_ptr<DetailsPersonalEditors> FVCollectionItemDetailsViewController::makePersonalEditors()
{
    DetailsPersonalEditors::Host host;
    host.item = [this] { return itemObj(); };
    host.storedInCatalogue = [this] { return m_record->storedInCatalogue(); };
    host.collectionView = [this] { return collectionView(); };
    // Passes on both a rectangle and a bar button, as these editors can be opened from a row of
    // the grid as well as from the toolbar.
    host.presentEditor = [this](platform::ViewController *editor, const QRectF &rect, bool wrap, platform::BarButtonItem *anchor) {
        m_sheets->presentEditor(editor, rect, wrap, anchor);
    };
    host.closeEditor = [this] { m_sheets->closeEditor(); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.setCurrentSheet = [this](FVActionSheetViewController *sheet) { m_sheets->setCurrentSheet(sheet); };
    host.withEditingLock = [this](std::function<void(const CollectionItemPtr &)> granted) {
        m_sheets->withEditingLock([granted](int, const CollectionItemPtr &item) { granted(item); });
    };
    host.barButton = [this](int tag) { return m_toolbar->buttonWithTag(tag); };
    host.showProgress = [this](const QString &text) { showProgressWithText(text); };
    host.hideProgress = [this] { hideProgress(); };
    // The record is loaded before the covers so that the cover job lines up behind it on the
    // shared queue. Pass true only when the edit can have changed the covers.
    host.reload = [this](bool covers) {
        m_record->load();
        if (covers)
            m_media->loadCoversData();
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
    host.storedInCatalogue = [this] { return m_record->storedInCatalogue(); };
    host.queue = [this]() -> platform::OperationQueue & { return m_media->queue(); };
    host.reload = [this] { m_record->load(); };
    host.contentView = [this] { return contentView(); };
    host.footerCell = [this] { return m_content->findDetailsFooterCollectionViewCell(); };
    host.topCell = [this] { return m_content->findDetailsTopViewCollectionViewCell(); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.presentEditor = [this](platform::ViewController *editor, const QRectF &rect) { m_sheets->presentEditor(editor, rect, false); };
    host.closeEditor = [this] { m_sheets->closeEditor(); };
    host.showProgress = [this](const QString &text) { showProgressWithText(text); };
    host.hideProgress = [this] { hideProgress(); };
    // Unlike the adapters for adding and for the personal editors, this one keeps the int, so the
    // callback can be moved straight through.
    host.withEditingLock = [this](std::function<void(int, const CollectionItemPtr &)> granted) {
        m_sheets->withEditingLock(std::move(granted));
    };
    // Asks with Delete as the destructive entry, No as the cancel entry and nothing else. Only the
    // destructive index runs confirmed; every other answer, including the cancel index reported
    // when removeCurrentSheets closes the sheet, deletes nothing.
    host.askToDelete = [this](const QString &question, std::function<void()> confirmed) {
        const QList<platform::BarButtonItem *> toolbar = m_toolbar->currentToolbarItems();
        m_sheets->showActionSheet(question, detailsText("Delete"), {}, toolbar.isEmpty() ? nullptr : toolbar.last(),
                        [confirmed](qint64 index, FVActionSheetViewController *sheet) {
                            if (index == sheet->destructiveButtonIndex())
                                confirmed();
                        },
                        detailsText("No"));
    };
    host.getBack = [this](bool afterDeletion) { m_actions->getBack(afterDeletion); };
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

void FVCollectionItemDetailsViewController::presentRatingViewFromRect(const QRectF &rect)
{
    m_rating->show(rect);
}

void FVCollectionItemDetailsViewController::startPlaybackWithTag(int tag)
{
    m_reporting->startPlaybackWithTag(tag);
}

std::unique_ptr<DetailsOpeners> FVCollectionItemDetailsViewController::makeOpeners()
{
    DetailsOpeners::Host host;
    host.item = [this] { return itemObj(); };
    // The three flags are read when a row is tapped, so setting them after construction still
    // works.
    host.allowSelectConnectedItems = [this] { return m_allowSelectConnectedItems; };
    host.allowSelectPersons = [this] { return m_allowSelectPersons; };
    host.dontAllowOpenTitles = [this] { return m_dontAllowOpenTitles; };
    host.navigationController = [this] { return navigationController(); };
    host.collectionView = [this] { return collectionView(); };
    host.removeCurrentSheets = [this] { removeCurrentSheets(); };
    host.setCurrentSheet = [this](FVActionSheetViewController *sheet) { m_sheets->setCurrentSheet(sheet); };
    host.presentEditor = [this](platform::ViewController *editor, const QRectF &rect) { m_sheets->presentEditor(editor, rect, false); };
    // Passes the reporting object's answer back to the openers, which can then tell whether the
    // warning was shown.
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
    // The custom controller is held in a QPointer, which turns null when the controller is
    // destroyed. The screen then falls back to its own navigation controller, which may be null
    // too, so callers check the result.
    if (m_customNavigationController)
        return m_customNavigationController;
    return FVBaseViewController::navigationController();
}

CollectionItemPtr FVCollectionItemDetailsViewController::itemObj() const
{
    // Guards against reading the pointer while setItemObj replaces it on another thread: a caller
    // gets the old record or the new one. Callers that need one consistent record should keep the
    // returned pointer and not call this twice.
    QMutexLocker lock(&m_lock);
    return m_itemObj;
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
    m_castBar->loadIn(view);
    m_coverActivityIndicator = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, view);
    m_coverActivityIndicator->setHidesWhenStopped(true);
    // The media loader starts and stops the indicator; the screen only creates it and places it in
    // viewDidLayoutSubviews.
    m_media->setCoverActivityIndicator(m_coverActivityIndicator);
    setView(view);
}

void FVCollectionItemDetailsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Uses m_layout and the collection view, both created in loadView, and m_content, created in
    // the constructor.
    performInitialSetup();
    // The cells are registered before the grid gets its data source, so that the first request for
    // a cell finds its kind.
    m_content->registerNibs();
    collectionView()->setDataSource(m_content.get());
    collectionView()->setDelegate(m_content.get());
    m_castBar->hide();
    // Only a modal screen on an iPad gets its buttons now. Otherwise they are first built when the
    // record loader reports that something is shown, or by a notification.
    if (Toolbox::isIPad() && m_modal)
        m_toolbar->createButtons();
    // Comes before the waiting record is handed over, so a change posted during its loads already
    // finds the observers in place.
    observeNotifications();
    m_actions->installGestures();
    m_castBar->addBar();
    // The waiting pointer is emptied before the call. The view counts as loaded by now, so
    // setItemObj takes its full path, which needs the data source, gestures and observers set up
    // above.
    if (m_itemObjToLoad) {
        const CollectionItemPtr item = std::exchange(m_itemObjToLoad, nullptr);
        setItemObj(item);
    }
    m_toolbar->inFriendsCollectionBarButtonItem()->setAction([this](platform::BarButtonItem *) { m_actions->openInFriendsCollection(); });
    // Applies the colours once by hand, because a theme change before the view loaded was skipped
    // by the isViewLoaded check.
    applicationThemeDidChange();
}

void FVCollectionItemDetailsViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    platform::Toolbar *ownToolbar = m_toolbar->embeddedToolbar();
    // Zero without an embedded toolbar. The cast bar starts below this height, so with a toolbar
    // 44 high it is laid out at 44, otherwise at 0.
    const double toolbarHeight = ownToolbar ? ownToolbar->frame().height() : 0;
    if (ownToolbar)
        ownToolbar->setFrame(QRectF(0, 0, bounds.width(), toolbarHeight));
    // Must be compared before setFrame, after which both widths are equal. Going from 768 to 1024
    // gives true and the item sizes are computed again; a change of height alone leaves the layout
    // as it is.
    const bool widthChanged = collectionView()->frame().width() != bounds.width();
    collectionView()->setFrame(bounds);
    m_castBar->layout(toolbarHeight, bounds.width());
    // Centres the 20 by 20 indicator: for a width of 320, x is 160 - 10 = 150, so it spans 150 to
    // 170.
    m_coverActivityIndicator->setFrame(QRectF(bounds.width() / 2 - 10, 80, 20, 20));
    if (widthChanged)
        m_layout->invalidateLayout();
}

void FVCollectionItemDetailsViewController::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    // m_layout is null until loadView has run, so a size change that comes earlier is ignored.
    if (isViewLoaded() && collectionView())
        m_layout->invalidateLayout();
}

void FVCollectionItemDetailsViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The views and m_layout don't exist before loading. Nothing is lost by returning, since
    // viewDidLoad calls this method again.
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
    // Embedded on an iPad, the navigation bar belongs to the surrounding screen and is left as it
    // is. In all other cases it is shown again, in case the previous screen had hidden it.
    if (platform::NavigationController *navigation = navigationController())
        if (!(Toolbox::isIPad() && m_embededMode))
            navigation->setNavigationBarHidden(false, animated);
    // Without this, custom items on the left side would replace the back button.
    navigationItem()->setLeftItemsSupplementBackButton(true);
    m_viewOnScreen = true;
    // Clears the highlight of the row that was tapped to leave, once the user comes back.
    for (const platform::IndexPath &path : collectionView()->indexPathsForSelectedItems())
        collectionView()->deselectItemAtIndexPath(path, animated);
    m_castBar->update(false);
}

void FVCollectionItemDetailsViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    // The delegate while shown: it picks the backdrop viewer's transition.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setDelegate(this);
    sendScreenPresentedAnalyticsEvent();
}

// Tells a pop from a push. When another screen is pushed on top, this one is still in
// viewControllers and the edit goes on unsaved; once it has been popped it is missing from the
// list and the edited fields are stored. Without a navigation controller nothing is stored here.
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
    // Cleared only after the transition has ended, so m_actions, which reads the flag through its
    // onScreen callback, still counts the screen as shown while it is leaving.
    m_viewOnScreen = false;
}

// Call once per screen: each call adds another set of tokens to m_observers, and a second one
// would run every handler twice.
void FVCollectionItemDetailsViewController::observeNotifications()
{
    const auto observe = [this](const QString &name, std::function<void(const QVariantMap &)> handler) {
        // Keeping the token keeps the subscription, which lasts until the destructor clears the
        // list.
        m_observers.push_back(DetailsObserving::onMainQueue(name, this, std::move(handler)));
    };
    // The parental lock can change both which buttons are offered and what the rows show, so both
    // are rebuilt.
    observe(ParentalControl::parentalLockChangedNotification, [this](const QVariantMap &) {
        m_toolbar->createButtons();
        collectionView()->reloadData();
    });
    observe(MotionWindow::deviceShakenNotification, [this](const QVariantMap &) { m_actions->deviceShaken(); });
    // One handler serves the remote control and the download connection. The toolbar is rebuilt
    // only on an iPad, while the trailer button is refreshed on every device.
    const auto remoteOrDownloadsChanged = [this](const QVariantMap &) {
        if (Toolbox::isIPad())
            m_toolbar->createButtons();
        m_media->updateTrailerButtonAnimated(false);
    };
    observe(RemoteControlSettings::remoteEnabledDidChangeNotification, remoteOrDownloadsChanged);
    observe(DownloadsManager::connectionDidChangeNotification, remoteOrDownloadsChanged);
    m_castBar->observe();
    m_record->observe();
}

// ---- the record

void FVCollectionItemDetailsViewController::setItemObj(const CollectionItemPtr &item)
{
    if (!isViewLoaded()) {
        // A second call before loading replaces the waiting record, so only the last one is
        // opened.
        m_itemObjToLoad = item;
        return;
    }
    // Written before the comparison below, so setting the same record again is logged too. A null
    // item is logged with an empty id.
    platform::logLine(QStringLiteral("Opening details for item with service id: %1").arg(item ? item->serviceId() : QString()));
    // Held until the method returns, so a background job that asks for the item waits until the
    // switch is complete. The mutex has to be recursive: the loaders started below call itemObj()
    // through their hosts on this same thread, and a plain mutex would deadlock.
    QMutexLocker lock(&m_lock);
    if (item == m_itemObj)
        return;
    // Comes before the new pointer is stored, so the old record's media state is gone before any
    // callback can see the new item.
    m_media->reset();
    m_itemObj = item;
    m_detailsContentProvider.setItem(item);

    // Resets the content's own state for the new record and starts it with the user's stored
    // choice of whether personal data is hidden.
    m_content->reset(UserDefaultsManager::sharedManager().hidePersonal());

    // One serial queue: the record's data comes before its media.
    m_media->loadFriendTileListIfNeeded();
    m_record->load();
    m_media->loadCoversData();
    m_media->loadTrailerIfNeeded();
    m_media->loadBackdropIfNeeded();
    m_media->updateRatingIfNeeded();
}

// ---- showing what arrived

void FVCollectionItemDetailsViewController::fillWithTitleData()
{
    collectionView()->reloadData();
    // Reloading alone may leave the cells for a later layout pass. Forcing it now makes the top
    // cell exist before the trailer button on it is updated in the next step.
    collectionView()->layoutIfNeeded();
    m_media->updateTrailerButtonAnimated(false);
}

platform::View *FVCollectionItemDetailsViewController::chromecastBarContainer() const
{
    return m_castBar->container();
}

void FVCollectionItemDetailsViewController::performInitialSetup()
{
    collectionView()->addGestureRecognizer(new platform::LongPressGestureRecognizer(
        [this](platform::GestureRecognizer *recognizer) { m_fieldsEditMode->handleLongGestureWithGesture(recognizer); }));
    m_layout->setSeparatorDelegate(m_content.get());
    // One physical pixel: at a scale of 2 the width is 0.5 points, at 3 about 0.33.
    m_layout->setSeparatorWidth(1.0 / platform::Device::scale());
    // The separators depend on the delegate and width just set, so the layout is computed again.
    m_layout->invalidateLayout();
}

// ---- content updates

