/*
 * A view controller that joins a search bar, a panel of segmented controls, a results table and a
 * toolbar into one title search. The work is split among owned parts: one holds the results,
 * others add the checked ones, report missing titles and keep the store types. The screen hands
 * these parts out by reference and forwards store-type calls to them inline, while a private host
 * object answers their questions about the screen. View accessors return the stored pointers as
 * they stand, so they give null or empty lists until the views have been built.
 */
#pragma once

#include "adding/AddCollectionItemHelpViewController.h"
#include "adding/SearchInIMDBWebBrowserViewController.h"
#include "adding/TitleSearchRules.h"
#include "adding/TitleSearchStoreTypes.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/DimmingView.h"
#include "platform/views/Label.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/FVInfinityScrollView.h"
#include "ui/services/KeyboardHandler.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// These parts are held through unique_ptr and returned by reference, so a declaration is enough
// here. TitleSearchStoreTypes needs its full header because inline methods of this class call into
// it.
class TitleSearchAdding;
class TitleSearchReporting;
class TitleSearchResults;

// The online title search: finds disc titles, movies or TV series on the title service by name
// or barcode, shows them with their marks, and adds the checked ones to the collection. Also the
// way to report a missing title, to the IMDb id browser and to the personalization settings.
class SearchCollectionItemViewController : public FVBaseViewController,
                                           public platform::SearchBarDelegate,
                                           public SearchInIMDBWebBrowserViewControllerDelegate,
                                           public AddCollectionItemHelpViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVAddCollectionItemNCStoryboardIdentifier");
    // Settings key of a bool. While it is missing or false, showAddCollectionItemHelpIfRequired
    // presents the help; once it is true, that method returns false at once.
    static inline const QString dontShowHelpKey = QStringLiteral("DontShowAddToCollectionHelpKey");
    // The scene: the screen as the root of a navigation controller of its own.
    static platform::ViewController *makeNavigationController();
    // Presents the scene from `presenter`: a form sheet on the tablet, full screen on the phone.
    static void presentFrom(platform::ViewController *presenter);

    explicit SearchCollectionItemViewController(QObject *parent = nullptr);
    // Must be defined in a source file that sees the complete part types: unique_ptr cannot delete
    // a type that is only declared, as PartsHost and the parts declared above are here.
    ~SearchCollectionItemViewController() override;

    // Search state.
    // The results of the search (TitleSearchResults.h).
    TitleSearchResults &results() const { return *m_results; }
    TitleSearchRules::SearchKind currentCollectionItemType() const;
    // The enum value itself is the segment index, so the order of SearchKind and the order of the
    // segments must stay the same. The answer from the help screen is cast to an index of the same
    // control, which ties ProfileType to that order too.
    static int collectionItemTypeSegmentedControlIndexFor(TitleSearchRules::SearchKind kind) { return int(kind); }
    int currentDiscType() const;
    QVariantMap addItemCountry() const;
    void setAddItemCountry(const QVariantMap &country);
    // The store type movies and series are added as (TitleSearchStoreTypes.h).
    TitleSearchStoreTypes &storeTypes() const { return *m_storeTypes; }
    QStringList awailableTypes() const { return m_storeTypes->awailableTypes(); }
    QStringList customTypes() const { return m_storeTypes->customTypes(); }
    // Adding the checked results (TitleSearchAdding.h).
    TitleSearchAdding &adding() const { return *m_adding; }
    bool isFirstAppear() const { return m_isFirstAppear; }
    // A remembered wish, not a question to the text field: it goes false when the help is
    // presented and true again when the help is answered. Code that needs the real focus, such as
    // updateBottomToolbar, asks the text field.
    bool isSearchBarFirstResponder() const { return m_isSearchBarFirstResponder; }

    // Views.
    platform::SearchBar *searchBar() const { return m_searchBar; }
    platform::View *searchBarContainerView() const { return m_searchBarContainerView; }
    platform::View *settingsContainerView() const { return m_settingsContainerView; }
    platform::SegmentedControl *collectionItemTypeSegmentedControl() const { return m_kindControl; }
    platform::SegmentedControl *discTypeSegmentedControl() const { return m_discTypeControl; }
    platform::SegmentedControl *discCountrySegmentedControl() const { return m_countryControl; }
    QList<platform::Label *> typeLabels() const { return m_typeLabels; }
    QList<FVInfinityScrollView *> infinityScrollViews() const { return m_infinityScrollViews; }
    QList<platform::Button *> addTypeButtons() const { return m_addTypeButtons; }
    platform::View *currentCollectionItemContainerView() const;
    platform::View *blackView() const;
    platform::Label *noResultsLabel() const { return m_noResultsLabel; }
    platform::View *keyboardAccessoryView() const { return m_keyboardAccessoryView; }
    platform::Button *keyboardAccessoryLeftButton() const { return m_accessoryLeftButton; }
    platform::Button *keyboardAccessoryRightButton() const { return m_accessoryRightButton; }
    bool isScopeViewHidden() const { return m_scopeViewHidden; }

    void updateUI();
    void applicationThemeDidChange() override;

    // Control actions.
    void searchBarCancelButtonDidPress();
    void collectionItemTypeSCDidPress();
    void discTypeSegmentedControlDidPress();
    void addItemCountrySegmentedControlDidPress();
    // The store types part owns this behaviour; the screen is just the place where the button
    // action arrives.
    void addTypeButtonDidPress() { m_storeTypes->addTypeButtonDidPress(); }
    void blackViewDidPress();
    void createDiscItemBarButtonItemDidPress();
    void settingsBarButtonItemDidPress();
    void addCollectionItemsBarButtonItemDidPress();
    void uncheckBarButtonItemDidPress();
    // Reporting a title the search does not find (TitleSearchReporting.h).
    TitleSearchReporting &reporting() const { return *m_reporting; }

    // Search.
    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override;

    // Help, keyboard, toolbar and analytics.
    bool showAddCollectionItemHelpIfRequired();
    // Creates the handler that setKeyboardHandlerActive switches on and off. Until this has run,
    // switching has no effect.
    void setupKeyboardHandler();
    void setKeyboardHandlerActive(bool active);
    // Hides the navigation controller's toolbar while the search field has the focus and shows it
    // otherwise, provided this screen is the top one.
    void updateBottomToolbar();
    void sendScreenPresentedAnalyticsEvent();
    void sendScreenPresentedForItemTypeAnalyticsEvent();

    // Delegates.
    void searchInIMDBWebBrowserViewController(SearchInIMDBWebBrowserViewController *browser, const QString &imdbId,
                                              CollectionItemType collectionItemType) override;
    // Saves the choice about showing the help again, selects the segment for the chosen profile
    // type and sends the control's ValueChanged, so the choice takes the same path as a tap on the
    // segment.
    void addCollectionItemHelpViewController(AddCollectionItemHelpViewController *help,
                                             AddCollectionItemHelpViewController::ProfileType profileType,
                                             bool dontShowAgain) override;
    bool searchBarShouldBeginEditing(platform::SearchBar *) override { return true; }
    void searchBarTextDidBeginEditing(platform::SearchBar *searchBar) override;
    void searchBarTextDidEndEditing(platform::SearchBar *searchBar) override;
    void searchBarTextDidChange(platform::SearchBar *searchBar, const QString &text) override;
    // The search bar's own cancel button shares one path with the screen's cancel action, so a
    // change to cancelling belongs in searchBarCancelButtonDidPress.
    void searchBarCancelButtonClicked(platform::SearchBar *) override { searchBarCancelButtonDidPress(); }

    // The answer is optional, so a caller has to handle a scroll view that yields no index instead
    // of taking 0 for granted.
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *scrollView)
    {
        return m_storeTypes->currentViewIndexInScrollView(scrollView);
    }
    void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *scrollView, int index)
    {
        m_storeTypes->scrollViewDidSelectViewWithIndex(scrollView, index);
    }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Answers the parts' questions about the screen.
    class PartsHost;

    void initialSetup();
    void buildPanel();
    void buildAccessory();
    void clearResults();
    void setScopeViewHidden(bool hidden, bool animated);
    void showCurrentCollectionItemContainerViewAnimated(bool animated);
    void layoutPanel();
    double panelHeight() const;
    void updateToolbarAndAccessory();
    void updateAccessoryPlacement();
    void deselectSelectedRow();

    // Members are destroyed in reverse order of declaration. Declared before the parts, the host
    // outlives them and can still answer while they are being destroyed; keep it first.
    std::unique_ptr<PartsHost> m_partsHost;
    std::unique_ptr<TitleSearchAdding> m_adding;
    std::unique_ptr<TitleSearchResults> m_results;
    std::unique_ptr<TitleSearchReporting> m_reporting;
    std::unique_ptr<TitleSearchStoreTypes> m_storeTypes;
    bool m_isFirstAppear = false;
    bool m_isSearchBarFirstResponder = false;
    // True from construction, so the scope view counts as hidden before the first call that shows
    // it.
    bool m_scopeViewHidden = true;
    std::unique_ptr<KeyboardHandler> m_keyboardHandler;
    QList<platform::NotificationToken> m_observers;

    // QPointer members turn null by themselves when the view they point to is destroyed, so a null
    // test tells whether the view still exists.
    QPointer<platform::View> m_searchBarContainerView;
    QPointer<platform::SearchBar> m_searchBar;
    QPointer<platform::TableView> m_table;
    QPointer<platform::View> m_settingsContainerView;
    QPointer<platform::SegmentedControl> m_kindControl;
    // Plain pointers in a list, unlike the QPointer members: they do not turn null when a view is
    // destroyed. The same holds for the label, scroll view, button and line lists below, so use
    // them just while the view tree is alive.
    QList<platform::View *> m_containers; // disc, movie, series
    QPointer<platform::Label> m_discTypeLabel;
    QPointer<platform::SegmentedControl> m_discTypeControl;
    QPointer<platform::Label> m_discCountryLabel;
    QPointer<platform::SegmentedControl> m_countryControl;
    QList<platform::Label *> m_typeLabels;
    QList<FVInfinityScrollView *> m_infinityScrollViews;
    QList<platform::Button *> m_addTypeButtons;
    QList<platform::View *> m_lineViews;
    QPointer<platform::DimmingView> m_blackView;
    QPointer<platform::Label> m_noResultsLabel;
    QPointer<platform::View> m_keyboardAccessoryView;
    QPointer<platform::Button> m_accessoryLeftButton;
    QPointer<platform::Button> m_accessoryRightButton;
};
