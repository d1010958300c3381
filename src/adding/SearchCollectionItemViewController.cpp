/*
 * Runs the screen on which a title is searched for and added: a search bar, a results table, a
 * panel of search options that slides in while the search field is edited, and two buttons along
 * the bottom. Searching, adding, reporting and store types are left to four part objects, three of
 * which call back through PartsHost. loadView builds the bare views, viewDidLoad gives them texts
 * and handlers, updateUI refreshes what depends on the settings, and applicationThemeDidChange
 * colours them. The kind, disc type and country decide what a search means, so changing one of
 * them empties the results.
 */
#include "adding/SearchCollectionItemViewController.h"

#include "adding/CreateTitle.h"
#include "adding/TitleSearchAdding.h"
#include "adding/TitleSearchReporting.h"
#include "adding/TitleSearchResults.h"
#include "adding/TitleSearchStoreTypes.h"
#include "database/VOVovazuduZeridav.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/DimmingView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/services/LockForEditing.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVInfinityScrollViewDecoration.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <QPointer>
#include <algorithm>

namespace {

using platform::localized;

// The kind control ends at 8 + 30 = 38, which leaves 8 below it.
constexpr double panelControlHeight = 46;
// Has to hold two rows of a container: the country row ends at 46 + 30 = 76, and the strip's
// decoration at 30 + 50 = 80.
constexpr double containerHeight = 92;

} // namespace

// ---- creation

class SearchCollectionItemViewController::PartsHost : public TitleSearchAdding::Host,
                                                        public TitleSearchResults::Host,
                                                        public TitleSearchReporting::Host {
public:
    // One object is host to three parts. It keeps only a reference, which holds because the screen
    // owns it.
    explicit PartsHost(SearchCollectionItemViewController &screen) : m_screen(screen) {}

    std::optional<CollectionItemList> results() const override { return m_screen.m_results->items(); }
    // Needs the table, so the parts may call this only after loadView.
    void reloadResults() override { m_screen.m_table->reloadData(); }
    void updateUI() override { m_screen.updateUI(); }
    void refill(const CollectionItemList &items, std::function<void(const CollectionItemList &filled)> completion) override
    {
        m_screen.m_results->fillItems(items, std::move(completion));
    }
    void showPersonalizationSettings() override { m_screen.settingsBarButtonItemDidPress(); }

    TitleSearchRules::SearchKind currentCollectionItemType() const override { return m_screen.currentCollectionItemType(); }
    int currentDiscType() const override { return m_screen.currentDiscType(); }
    QVariantMap addItemCountry() const override { return m_screen.addItemCountry(); }
    // The label has a hidden state, not a shown one, hence the negation.
    void setNoResultsShown(bool shown) override { m_screen.m_noResultsLabel->setHidden(!shown); }
    void reportMissingTitle() override { m_screen.m_reporting->reportMissingTitle(); }
    void deselectSelectedRow() override { m_screen.deselectSelectedRow(); }
    SearchInIMDBWebBrowserViewControllerDelegate *imdbBrowserDelegate() override { return &m_screen; }
    bool isInAddQueue(const QString &serviceId) const override
    {
        // Without an interactor nothing can be in its queue, so the answer is false.
        const std::shared_ptr<CollectionActionsInteractor> &interactor = m_screen.m_adding->interactor();
        return interactor && interactor->serviceIDInAddQueue(serviceId);
    }

private:
    SearchCollectionItemViewController &m_screen;
};

// The host is made in the initializer list because initialSetup hands a reference to it to the
// parts.
SearchCollectionItemViewController::SearchCollectionItemViewController(QObject *parent)
    : FVBaseViewController(parent), m_partsHost(std::make_unique<PartsHost>(*this))
{
    initialSetup();
}

// Defaulted in this file because PartsHost is defined only here, and destroying the pointer to it
// needs the complete type.
SearchCollectionItemViewController::~SearchCollectionItemViewController() = default;

platform::ViewController *SearchCollectionItemViewController::makeNavigationController()
{
    return new FVBaseNavigationController(new SearchCollectionItemViewController);
}

void SearchCollectionItemViewController::presentFrom(platform::ViewController *presenter)
{
    // The navigation controller is what gets presented, not the screen itself. The screen relies
    // on it for its toolbar and for pushing further screens.
    platform::ViewController *navigation = makeNavigationController();
    navigation->setModalPresentationStyle(Toolbox::isIPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                            : platform::ViewController::ModalPresentationStyle::FullScreen);
    presenter->present(navigation, true);
}

void SearchCollectionItemViewController::initialSetup()
{
    m_adding = std::make_unique<TitleSearchAdding>(*this, *m_partsHost);
    m_results = std::make_unique<TitleSearchResults>(*this, *m_partsHost);
    m_reporting = std::make_unique<TitleSearchReporting>(*this, *m_partsHost);
    // This part gets a callback instead of the host object. updateUI returns early without a view,
    // so the callback may also come before the view is loaded.
    m_storeTypes = std::make_unique<TitleSearchStoreTypes>(TitleSearchStoreTypes::Host{this, [this] { updateUI(); }});
}

TitleSearchRules::SearchKind SearchCollectionItemViewController::currentCollectionItemType() const
{
    // Before loadView there is no control yet, and the first segment is assumed. currentDiscType
    // does the same.
    return TitleSearchRules::searchKindForSegment(m_kindControl ? m_kindControl->selectedSegmentIndex() : 0);
}

int SearchCollectionItemViewController::currentDiscType() const
{
    return TitleSearchRules::discTypeForSegment(m_discTypeControl ? m_discTypeControl->selectedSegmentIndex() : 0);
}

QVariantMap SearchCollectionItemViewController::addItemCountry() const
{
    // The country lives in the shared settings and not in this screen, so a choice made here is
    // still there the next time the screen is opened. An empty map stands for any country.
    return TitleDefaultsSettings::shared().addItemCountry();
}

void SearchCollectionItemViewController::setAddItemCountry(const QVariantMap &country)
{
    TitleDefaultsSettings::shared().setAddItemCountry(country);
}

platform::View *SearchCollectionItemViewController::currentCollectionItemContainerView() const
{
    // The number of the kind is the index of its container, so the containers in buildPanel must
    // stay in the order of the SearchKind values. Before they are built, value() gives a null
    // pointer.
    return m_containers.value(int(currentCollectionItemType()));
}

platform::View *SearchCollectionItemViewController::blackView() const
{
    return m_blackView;
}

// ---- view

void SearchCollectionItemViewController::loadView()
{
    auto *root = new platform::View();
    m_table = new platform::TableView(platform::TableView::Style::Plain, root);
    // The results part has to know the table before the first search fills it.
    m_results->setTableView(m_table);
    setTableView(m_table);
    m_noResultsLabel = new platform::Label(root);
    m_noResultsLabel->setTextAlignment(Qt::AlignCenter);
    m_noResultsLabel->setHidden(true);
    // Made after the table and the label so that it lies over both; the panel follows and lies
    // over the dimming.
    m_blackView = new platform::DimmingView(root);
    m_blackView->setBackgroundColor(Qt::black);
    m_blackView->setAlpha(0);
    m_settingsContainerView = new platform::View(root);
    buildPanel();
    buildAccessory();
    setView(root);
}

void SearchCollectionItemViewController::buildPanel()
{
    // Starts without segments, since viewDidLoad adds them with localized titles.
    m_kindControl = new platform::SegmentedControl({}, m_settingsContainerView);
    // One container for each kind of search. All three share the same frame, and
    // showCurrentCollectionItemContainerViewAnimated decides which of them is seen.
    for (int index = 0; index < 3; ++index) {
        auto *container = new platform::View(m_settingsContainerView);
        m_containers.append(container);
    }
    platform::View *disc = m_containers.at(0);
    m_discTypeLabel = new platform::Label(disc);
    m_discTypeControl = new platform::SegmentedControl({QStringLiteral("DVD"), QStringLiteral("Blu-ray"),
                                                        QStringLiteral("4K Ultra HD"), QStringLiteral("HD DVD")}, disc);
    m_discTypeControl->setSelectedSegmentIndex(0);
    m_discCountryLabel = new platform::Label(disc);
    m_countryControl = new platform::SegmentedControl({QString(), QString()}, disc);
    // A momentary segment does not stay selected, so the control works as a button and pressing it
    // again opens the country list again.
    m_countryControl->setMomentary(true);
    // Containers 1 and 2, for movies and TV series, are built alike. Their views go into lists
    // that start at 0, so entry n of a list belongs to container n + 1.
    for (int index = 1; index < 3; ++index) {
        platform::View *container = m_containers.at(index);
        auto *label = new platform::Label(container);
        m_typeLabels.append(label);
        auto *decoration = new FVInfinityScrollViewDecoration(container);
        decoration->setObjectName(QStringLiteral("infinityScrollViewDecoration"));
        auto *strip = new FVInfinityScrollView(QRectF(), container);
        // The height of 44 matches the one layoutPanel gives the strip.
        strip->setContainerView(new platform::View(QRectF(0, 0, 6000, 44)));
        m_infinityScrollViews.append(strip);
        auto *button = new platform::Button(platform::Button::Type::System, container);
        m_addTypeButtons.append(button);
        auto *line = new platform::View(container);
        m_lineViews.append(line);
    }
}

void SearchCollectionItemViewController::buildAccessory()
{
    // Made without a parent; viewDidLoad adds it to the view.
    m_keyboardAccessoryView = new platform::View();
    m_accessoryLeftButton = new platform::Button(platform::Button::Type::System, m_keyboardAccessoryView);
    m_accessoryRightButton = new platform::Button(platform::Button::Type::System, m_keyboardAccessoryView);
    m_keyboardAccessoryView->setHidden(true);
}

void SearchCollectionItemViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_adding->startObservingSyncQueue();

    platform::View *container = nullptr;
    // The bar places its title view by the view's own size, clamped to the room it has.
    const double width = std::max(0.0, (view()->bounds().width() > 0 ? view()->bounds().width() : platform::Device::screenSize().width()) - 16);
    // The search bar comes back as the result and the view around it through the pointer, and it
    // is that view which becomes the title view. A view 390 wide asks for 374; one not laid out
    // yet has width 0 and falls back to the screen's width.
    m_searchBar = SearchBarCustoms::makeTitleSearchBar(width, this, &container);
    m_searchBarContainerView = container;
    navigationItem()->setTitleView(m_searchBarContainerView);
    // Makes the first viewWillAppear give the search field the focus.
    m_isSearchBarFirstResponder = true;

    m_searchBar->cancelButton()->setTitle(localized("Cancel"));
    m_searchBar->cancelButton()->setTitleFont(NamedFonts::tableViewTitleFont());
    m_noResultsLabel->setText(localized("No Results"));
    m_noResultsLabel->setFont(NamedFonts::labelFont());
    m_discTypeLabel->setText(localized("Type"));
    m_discCountryLabel->setText(localized("Country"));
    for (platform::Label *label : {m_discTypeLabel.data(), m_discCountryLabel.data()})
        label->setFont(NamedFonts::labelSmallFont());
    for (platform::Label *label : std::as_const(m_typeLabels))
        label->setFont(NamedFonts::labelSmallFont());
    for (platform::Button *button : std::as_const(m_addTypeButtons)) {
        button->setTitle(localized("Add Type"));
        button->setTitleFont(NamedFonts::labelSmallFont());
        button->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { m_storeTypes->addTypeButtonDidPress(); });
    }
    // The order of the titles must agree with searchKindForSegment, which turns a segment's index
    // into a kind. Inserting at numberOfSegments appends.
    for (const char *title : {"Disc Title", "Movie", "TV Series"})
        m_kindControl->insertSegment(localized(title), m_kindControl->numberOfSegments());
    // Selected before the handler below is attached, so this first selection cannot be taken for a
    // press by the user.
    m_kindControl->setSelectedSegmentIndex(0);
    m_kindControl->addAction(platform::Control::ValueChanged, [this](platform::Control *) { collectionItemTypeSCDidPress(); });
    m_discTypeControl->addAction(platform::Control::ValueChanged, [this](platform::Control *) { discTypeSegmentedControlDidPress(); });
    m_countryControl->addAction(platform::Control::ValueChanged, [this](platform::Control *) { addItemCountrySegmentedControlDidPress(); });

    // The strips are handed over before loadTypes is called, so that the part has them when the
    // types arrive.
    m_storeTypes->setStrips(m_infinityScrollViews);
    // The country control shows the chosen country in its one segment.
    m_countryControl->removeAllSegments();
    // updateUI writes the country's name to segment 0, so that segment has to exist before it is
    // called.
    m_countryControl->insertSegment(QString(), 0);
    m_blackView->setTapHandler([this] { blackViewDidPress(); });
    m_searchBar->textField()->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);

    m_storeTypes->loadTypes();
    // The first state is set without animation, so the panel does not slide as the screen opens.
    setScopeViewHidden(true, false);
    showCurrentCollectionItemContainerViewAnimated(false);
    updateUI();

    setupKeyboardHandler();
    m_accessoryLeftButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { createDiscItemBarButtonItemDidPress(); });
    m_accessoryRightButton->addAction(platform::Control::TouchUpInside,
                                      [this](platform::Control *) { m_reporting->reportMissingTitle(); });
    // Gaining and losing the focus both lead to the same method, which reads the focus for itself.
    m_searchBar->textField()->addAction(platform::Control::EditingDidBegin | platform::Control::EditingDidEnd,
                                        [this](platform::Control *) { updateAccessoryPlacement(); });
    view()->addSubview(m_keyboardAccessoryView);
    // Comes last because it colours the views set up above, the accessory among them.
    applicationThemeDidChange();
}

void SearchCollectionItemViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The flag is false until the first appearance has been handled and true from then on, so
    // coming back from a pushed screen sends no events again.
    if (!m_isFirstAppear) {
        sendScreenPresentedAnalyticsEvent();
        // The event for the kind of title is sent only when the help is not shown.
        if (!showAddCollectionItemHelpIfRequired())
            sendScreenPresentedForItemTypeAnalyticsEvent();
        m_isFirstAppear = true;
    }
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(false, animated);
    }
    deselectSelectedRow();
    // Gives the focus back if the field had it when the screen was left, or on the first showing.
    if (m_isSearchBarFirstResponder)
        m_searchBar->textField()->becomeFirstResponder();
    setKeyboardHandlerActive(true);
}

void SearchCollectionItemViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    updateBottomToolbar();
}

void SearchCollectionItemViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
    setKeyboardHandlerActive(false);
    // Has to be read before the focus is given up below, or the field would never get it back in
    // viewWillAppear.
    m_isSearchBarFirstResponder = m_searchBar->textField()->isFirstResponder();
    if (m_isSearchBarFirstResponder)
        m_searchBar->textField()->resignFirstResponder();
}

void SearchCollectionItemViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // The table takes the whole view. The panel slides over it and does not push it down.
    m_table->setFrame(bounds);
    m_noResultsLabel->setFrame(QRectF(0, 60, bounds.width(), 30));
    layoutPanel();
    updateAccessoryPlacement();
}

double SearchCollectionItemViewController::panelHeight() const
{
    // 46 + 92 = 138.
    return panelControlHeight + containerHeight;
}

void SearchCollectionItemViewController::layoutPanel()
{
    const double width = view()->bounds().width();
    // Hidden, the panel starts at -139 and ends at -1, one unit above the view's upper edge.
    const double top = m_scopeViewHidden ? -(panelHeight() + 1) : 0;
    m_settingsContainerView->setFrame(QRectF(0, top, width, panelHeight()));
    m_kindControl->setFrame(QRectF(10, 8, width - 20, 30));
    for (platform::View *container : std::as_const(m_containers))
        container->setFrame(QRectF(0, panelControlHeight, width, containerHeight));
    m_discTypeLabel->setFrame(QRectF(10, 4, 70, 30));
    // Starting at 80 with a width of width - 90, the control ends 10 short of the right edge, the
    // same margin as on the left.
    m_discTypeControl->setFrame(QRectF(80, 4, width - 90, 30));
    m_discCountryLabel->setFrame(QRectF(10, 46, 70, 30));
    m_countryControl->setFrame(QRectF(80, 46, width - 90, 30));
    for (int index = 0; index < m_typeLabels.size(); ++index) {
        m_typeLabels.at(index)->setFrame(QRectF(10, 2, width - 20, 24));
        // The button is measured because its title is localized. In a view 390 wide, a title
        // needing 74 gives a button of 90: the strip runs from 0 to 290 and the button from 295 to
        // 385.
        const double buttonWidth = m_addTypeButtons.at(index)->sizeThatFits(QSizeF(200, 44)).width() + 16;
        m_infinityScrollViews.at(index)->setFrame(QRectF(0, 30, width - buttonWidth - 10, 44));
        // Container 0 belongs to the disc search and has no strip, hence the index + 1.
        if (auto *decoration = m_containers.at(index + 1)->findChild<FVInfinityScrollViewDecoration *>())
            decoration->setFrame(QRectF(0, 30, width - buttonWidth - 10, 50));
        m_addTypeButtons.at(index)->setFrame(QRectF(width - buttonWidth - 5, 30, buttonWidth, 44));
        m_lineViews.at(index)->setFrame(QRectF(0, containerHeight - 1, width, 1));
    }
}

// Without a soft keyboard, the accessory docks above the bottom edge while the search field has
// the focus, where the keyboard's top would be.
void SearchCollectionItemViewController::updateAccessoryPlacement()
{
    // Callbacks of the search field and layout passes both lead here, so neither the accessory nor
    // the view is taken for granted.
    if (!m_keyboardAccessoryView || !isViewLoaded())
        return;
    const bool focused = m_searchBar && m_searchBar->textField()->isFirstResponder();
    const QRectF bounds = view()->bounds();
    // In a view 800 high with the focus in the field, the accessory starts at 756 and the dimming
    // ends there. Without the focus the dimming reaches down to 800.
    constexpr double height = 44;
    m_keyboardAccessoryView->setFrame(QRectF(0, bounds.height() - height, bounds.width(), height));
    m_keyboardAccessoryView->setHidden(!focused);
    // The dimming covers the results, which end where the accessory begins: reaching under it,
    // its black showed as a line along the sheet's bottom edge where a scaled window cuts the
    // last pixel row.
    m_blackView->setFrame(QRectF(0, 0, bounds.width(), bounds.height() - (focused ? height : 0)));
    // Keeps the buttons above the dimming and the panel, which setScopeViewHidden raises.
    m_keyboardAccessoryView->raise();
    const double half = bounds.width() / 2;
    m_accessoryLeftButton->setFrame(QRectF(0, 0, half, height));
    m_accessoryRightButton->setFrame(QRectF(half, 0, half, height));
    updateBottomToolbar();
}

void SearchCollectionItemViewController::deselectSelectedRow()
{
    // With no row selected the path is invalid and there is nothing to do.
    const platform::IndexPath selected = m_table->indexPathForSelectedRow();
    if (selected.isValid())
        m_table->deselectRowAtIndexPath(selected, true);
}

// ---- the panel

void SearchCollectionItemViewController::setScopeViewHidden(bool hidden, bool animated)
{
    // Set before the changes run, because layoutPanel reads it to place the panel.
    m_scopeViewHidden = hidden;
    const auto changes = [this, hidden] {
        m_blackView->setAlpha(hidden ? 0 : 0.6);
        // While the panel is away the dimming is transparent but still lies over the table, so it
        // must let touches through to the rows.
        m_blackView->setUserInteractionEnabled(!hidden);
        layoutPanel();
    };
    if (animated)
        platform::View::animate(0.1, changes);
    else
        changes();
    // The order of these calls gives the stacking: the table, the dimming, the panel and on top
    // the accessory.
    m_blackView->raise();
    m_settingsContainerView->raise();
    if (m_keyboardAccessoryView)
        m_keyboardAccessoryView->raise();
}

void SearchCollectionItemViewController::showCurrentCollectionItemContainerViewAnimated(bool animated)
{
    platform::View *current = currentCollectionItemContainerView();
    const auto changes = [this, current] {
        for (platform::View *container : std::as_const(m_containers)) {
            container->setAlpha(container == current ? 1 : 0);
            // The containers lie on top of one another, so an invisible one must not take the
            // touches meant for the one that is shown.
            container->setUserInteractionEnabled(container == current);
        }
    };
    if (animated)
        platform::View::animate(0.1, changes);
    else
        changes();
}

void SearchCollectionItemViewController::clearResults()
{
    // The items are cleared before the reload, so that the table finds the list already empty.
    m_results->clear();
    m_table->reloadData();
}

void SearchCollectionItemViewController::searchBarTextDidBeginEditing(platform::SearchBar *)
{
    setScopeViewHidden(false, true);
    updateAccessoryPlacement();
}

void SearchCollectionItemViewController::searchBarTextDidEndEditing(platform::SearchBar *searchBar)
{
    if (searchBar->text().isEmpty())
        updateUI();
    setScopeViewHidden(true, true);
    updateAccessoryPlacement();
}

void SearchCollectionItemViewController::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    // Only emptying the field clears the results. Any other edit leaves them until the next search
    // is started.
    if (text.isEmpty())
        clearResults();
}

void SearchCollectionItemViewController::searchBarCancelButtonDidPress()
{
    // The navigation controller is what presentFrom presented, so it is the one to dismiss.
    // Without one the screen dismisses itself.
    if (platform::NavigationController *navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

void SearchCollectionItemViewController::collectionItemTypeSCDidPress()
{
    sendScreenPresentedForItemTypeAnalyticsEvent();
    // The results were found for the former kind. No new search starts here; the user has to start
    // it.
    clearResults();
    showCurrentCollectionItemContainerViewAnimated(false);
    updateUI();
}

void SearchCollectionItemViewController::discTypeSegmentedControlDidPress()
{
    clearResults();
}

void SearchCollectionItemViewController::blackViewDidPress()
{
    // Ending the edit also takes the panel away, through searchBarTextDidEndEditing.
    m_searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(m_searchBar);
}

void SearchCollectionItemViewController::addItemCountrySegmentedControlDidPress()
{
    const QVariantMap stored = addItemCountry();
    // The chooser takes a list of chosen items, so the one stored country is wrapped in a list,
    // and no country becomes an empty list.
    const QVariantList chosen = stored.isEmpty() ? QVariantList() : QVariantList{stored};
    QPointer<SearchCollectionItemViewController> guard(this);
    auto *chooser = new Chooser(VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("name_localized"),
                                QStringLiteral("icon_name"), chosen, stored.isEmpty(),
                                [guard](const QVariantList &choosedItems, bool) {
                                    // The chooser holds this callback and may call it when the
                                    // screen is gone.
                                    if (!guard)
                                        return;
                                    guard->clearResults();
                                    // Choosing nothing stores an empty map, which updateUI shows
                                    // as "Any". updateUI reads the setting, so it has to come
                                    // after this.
                                    guard->setAddItemCountry(choosedItems.isEmpty() ? QVariantMap() : choosedItems.last().toMap());
                                    guard->updateUI();
                                    if (platform::NavigationController *navigation = guard->navigationController())
                                        navigation->popViewController(true);
                                });
    chooser->setShouldComputePreferredContentSize(false);
    // Any country may be chosen only in a search for disc titles; movies and TV series need a
    // certain one.
    chooser->setCanSelectAny(currentCollectionItemType() == TitleSearchRules::SearchKind::discTitle);
    chooser->setTitle(localized("Country"));
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
}

// ---- updateUI and theme

void SearchCollectionItemViewController::updateUI()
{
    // The parts can call this before the view exists. All texts are read afresh from the settings,
    // so nothing is lost by leaving early; viewDidLoad calls it again.
    if (!isViewLoaded())
        return;
    switch (currentCollectionItemType()) {
    case TitleSearchRules::SearchKind::discTitle: m_searchBar->setPlaceholder(localized("Title or Barcode")); break;
    case TitleSearchRules::SearchKind::movie: m_searchBar->setPlaceholder(localized("Movie Name")); break;
    case TitleSearchRules::SearchKind::tvSeries: m_searchBar->setPlaceholder(localized("TV Serie Name")); break;
    }
    const QVariantMap country = addItemCountry();
    m_countryControl->setTitleForSegment(country.isEmpty() ? localized("Any") : country.value(QStringLiteral("name_localized")).toString(), 0);
    const QString storeType = TitleDefaultsSettings::shared().addItemStoreType();
    // Both labels show the same text, as there is one store type for movies and TV series. The
    // type "VHS" gives "Add as 'VHS' title".
    for (platform::Label *label : std::as_const(m_typeLabels))
        label->setText(storeType.isEmpty() ? localized("Type not Selected")
                                           : localized("Add as '%@' title").replace(QStringLiteral("%@"), storeType));
    updateToolbarAndAccessory();
}

void SearchCollectionItemViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can change before the view is loaded; viewDidLoad calls this method itself once
    // the views are there.
    if (!isViewLoaded())
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const auto color = [&themes](const QString &key) { return themes.colorForKey(key); };
    for (platform::Label *label : {m_discTypeLabel.data(), m_discCountryLabel.data(), m_noResultsLabel.data()})
        label->setTextColor(color(ThemeKey::MainDetailColor));
    for (platform::Label *label : std::as_const(m_typeLabels))
        label->setTextColor(color(ThemeKey::MainDetailColor));
    m_settingsContainerView->setBackgroundColor(color(ThemeKey::AdditionalMainBackgroundColor));
    for (platform::View *container : std::as_const(m_containers))
        container->setBackgroundColor(color(ThemeKey::AdditionalMainBackgroundColor));
    for (FVInfinityScrollView *strip : std::as_const(m_infinityScrollViews)) {
        strip->setBackgroundColor(color(ThemeKey::AdditionalMainBackgroundColor));
        // Reloaded so that the strip's contents are drawn again under the new theme.
        strip->reloadData();
    }
    // The disc container has no decoration, so findChild gives null for it and it is skipped.
    for (platform::View *container : std::as_const(m_containers))
        if (auto *decoration = container->findChild<FVInfinityScrollViewDecoration *>()) {
            decoration->setBackgroundColor(color(ThemeKey::AdditionalMainBackgroundColor));
            decoration->setLineColor(color(ThemeKey::LineSeparatorColor));
        }
    for (platform::View *line : std::as_const(m_lineViews))
        line->setBackgroundColor(color(ThemeKey::LineSeparatorColor));
    m_table->setSeparatorColor(color(ThemeKey::LineSeparatorColor));
    m_table->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    // The rows get their colours when they are made or refilled, so a change of theme needs a
    // reload.
    m_table->reloadData();
    m_keyboardAccessoryView->setBackgroundColor(color(ThemeKey::NoticeViewBackgroundColor));
    for (platform::Button *button : {m_accessoryLeftButton.data(), m_accessoryRightButton.data()})
        button->setTitleColor(color(ThemeKey::MainTitleColor));
    for (platform::SegmentedControl *control : {m_kindControl.data(), m_discTypeControl.data(), m_countryControl.data()}) {
        control->setTitleFont(NamedFonts::addToCollectionSegmentedControlFont());
        control->setTitleColor(color(ThemeKey::MainTintColor), platform::Control::Normal);
    }
}

// ---- the IMDb browser's answer, create title, settings

void SearchCollectionItemViewController::searchInIMDBWebBrowserViewController(SearchInIMDBWebBrowserViewController *,
                                                                              const QString &imdbId, CollectionItemType type)
{
    // Takes the same steps as collectionItemTypeSCDidPress but sends no event, then searches for
    // the identifier the browser gave back.
    clearResults();
    // A type that is neither a movie nor a TV series is searched for as a disc title.
    const TitleSearchRules::SearchKind kind = type == CollectionItemType::Movie      ? TitleSearchRules::SearchKind::movie
                                             : type == CollectionItemType::TVSeries ? TitleSearchRules::SearchKind::tvSeries
                                                                                    : TitleSearchRules::SearchKind::discTitle;
    m_kindControl->setSelectedSegmentIndex(collectionItemTypeSegmentedControlIndexFor(kind));
    // Follows the change of segment, since the current container is found through the selected
    // one.
    showCurrentCollectionItemContainerViewAnimated(false);
    updateUI();
    m_searchBar->setText(imdbId);
    // Stops viewWillAppear from focusing the field again, which would slide the panel over the
    // results when the browser closes.
    m_isSearchBarFirstResponder = false;
    searchBarSearchButtonClicked(m_searchBar);
}

void SearchCollectionItemViewController::createDiscItemBarButtonItemDidPress()
{
    // The passcode may be answered after the screen is gone, so the callback checks the guard and
    // looks up the navigation controller only then.
    QPointer<SearchCollectionItemViewController> guard(this);
    // The delay is the pause between a right passcode and the form sliding in.
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(this, [guard](int result) {
        if (!guard || result == LockForEditing::PincodeCheckResult::Cancelled)
            return;
        platform::NavigationController *navigation = guard->navigationController();
        if (!navigation)
            return;
        auto *form = new CreateTitle(nullptr);
        form->setCancelButton(false);
        // A created title closes the whole adding screen: the collection then shows it.
        form->setDismissAfterDone(true);
        navigation->pushViewController(form, true);
    }, 0.6);
}

void SearchCollectionItemViewController::settingsBarButtonItemDidPress()
{
    // Reached from PartsHost as well, when a part asks for the personalization settings.
    platform::ViewController *settings = makePersonalizationSettingsScreen();
    settings->setTitle(localized("Prompt for Personalization"));
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(settings, true);
}

void SearchCollectionItemViewController::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    // A notice left by the previous search must not stay while the new one runs.
    m_noResultsLabel->setHidden(true);
    // Giving up the focus also ends the edit, so the panel and the dimming leave the results free.
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
    // The text is passed on as it stands, even when empty. The IMDb answer comes this way too,
    // after setting the bar's text.
    m_results->search(searchBar->text());
}
