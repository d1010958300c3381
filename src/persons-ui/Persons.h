/*
 * Declares the controller that is at once data source and delegate of its table and delegate of
 * its search bar, split view, gestures and transitions. Content passes through two stages: a load
 * fills m_mainContent, and the search text derives m_filteredContent from it, which is what the
 * table shows. Notifications, the sort control and the filter menu lead back to
 * loadMainContentWithFilter. The getters expose this state without changing it.
 */
#pragma once

#include "collection/PersonsContent.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/IndexPath.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/View.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "persons-ui/PersonsFilterMenu.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/containers/SeguePerforming.h"
#include "ui/controls/TitleSearchBar.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace platform {
class OperationQueue;
} // namespace platform
class FVMoviesTableView;
// Declared but not defined here, although a unique_ptr below owns it. The destructor therefore has
// to stay in the source file, where the full type is known.
class FVViewControllerTransitionFade;
class PersonDetails;

// The persons credited in the catalogue, by name or by credits, searched in memory, narrowed
// by credit kind and title kind. Loads run one at a time on the screen's own queue; a newer
// load cancels the one it overtakes. Phones push the person screen, tablets show it beside the
// list in a split view.
class Persons : public FVBaseViewController,
                public platform::TableViewDataSource,
                public platform::TableViewDelegate,
                public platform::SearchBarDelegate,
                public platform::SplitViewControllerDelegate,
                public platform::GestureRecognizerDelegate,
                public platform::ViewControllerTransitioningDelegate,
                public SeguePerforming {
    Q_OBJECT
public:
    static inline const QString databaseSyncActivityChanged = QStringLiteral("DatabaseSyncActivityChanged");
    // Height of the sort bar in points, and also the y at which the table begins.
    static constexpr double segmentsHeight = 44;

    explicit Persons(QObject *parent = nullptr);
    ~Persons() override;

    // Unset until the first load is applied, and again after a memory warning that finds the list
    // off screen.
    const std::optional<PersonsContent> &mainContent() const { return m_mainContent; }
    const std::optional<PersonsContent> &filteredContent() const { return m_filteredContent; }
    std::optional<QString> currentSearchFilter() const { return m_currentSearchFilter; }
    std::optional<QString> currentPersonName() const { return m_currentPersonName; }
    bool sortPersonsByLastName() const { return m_sortPersonsByLastName; }
    bool displayPersonsFirstLastName() const { return m_displayPersonsFirstLastName; }
    bool isSearchBarActive() const { return m_titleSearchBar.isActive(); }
    bool isSearchBarFirstResponder() const { return m_isSearchBarFirstResponder; }
    // Waiting for this queue covers just the worker's part of a load. The content is applied
    // afterwards by a block on the main queue, which has to run before appliedLoadCount goes up.
    platform::OperationQueue &queue() const { return *m_queue; }
    // Loads applied to the table since the screen was made.
    int appliedLoadCount() const { return m_appliedLoads; }

    FVMoviesTableView *personsTableView() const;
    platform::BarButtonItem *searchBBI() const { return m_searchBBI; }
    platform::BarButtonItem *filterBBI() const { return m_filterBBI; }
    platform::BarButtonItem *mainMenuButton() const { return m_mainMenuButton; }
    platform::SearchBar *searchBar() const { return m_titleSearchBar.searchBar(); }
    FVSegmentedControl *sortOptionsSegmentedControl() const { return m_sortOptionsSegmentedControl; }
    FVSectionIndexView *sectionIndexView() const { return m_sectionIndexView; }
    // The credit kind and title kind menu (PersonsFilterMenu.h).
    PersonsFilterMenu &filterMenu() const { return *m_filterMenu; }
    DropdownMenuViewController *dropdownMenuViewController() const { return m_filterMenu->dropdownMenuViewController(); }
    PersonDetails *personDetailsInSplitView() const;

    // The filter goes into the database query and is separate from the search text, which is
    // applied in memory. Returns at once; the result arrives later on the main queue, unless a
    // newer load cancels it.
    void loadMainContentWithFilter(const std::optional<QString> &filter, bool animated);
    // Replaces the narrowed content but does not refresh the table; the caller has to reload it
    // afterwards.
    void generateFilteredContentWithSearchFilter(const std::optional<QString> &searchFilter);
    void updateUI();
    void updateSectionIndexViewIfNeeded();
    // With a name, makes that person the current one. With nullopt, keeps the current person if
    // still listed, else takes the first, or clears everything when the list is empty. Does
    // nothing on a phone or without details in the split view.
    void updatePersonSelectionIfNeededWithPersonName(const std::optional<QString> &name, bool animated);
    void scrollToCurrentPersonAnimated(bool animated);
    platform::IndexPath indexPathForPersonName(const QString &name) const;
    platform::IndexPath indexPathForCurrentPersonName() const;
    static QString countStringWithCount(qint64 count, qint64 collectionItemType);
    static QString sortOptionsControlTitleForSortOption(qint64 option);
    // These three work on the shared settings and no member, which lets the load's worker ask for
    // the direction without touching the screen.
    static bool isAscendingSortDirectionForSortOption(qint64 option);
    static bool isCurrentSortAscending();
    static void setIsCurrentSortAscending(bool ascending);
    QFont geLastNameFont(const QFont &font);
    void showSearchBarAnimated(bool animated);
    void hideSearchBarAnimated(bool animated);

    void menuButtonDidPress();
    void searchButtonDidPress();
    void searchBarCancelButtonDidPress();
    void actionButtonDidPress() { m_filterMenu->actionButtonDidPress(); }
    void sortOptionsSegmentedControlValueDidChange();
    void didReceiveMemoryWarning();
    void sendScreenPresentedAnalyticsEvent();

    void applicationThemeDidChange() override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    // Hands the current person to the destination and then forgets them, so it works once per
    // choice.
    void prepareForSegue(const QString &identifier, platform::ViewController *destination);

    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;

    void searchBarTextDidChange(platform::SearchBar *searchBar, const QString &text) override;
    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar *) override { searchBarCancelButtonDidPress(); }

    void menuRowSelected(const QString &row) { m_filterMenu->menuRowSelected(row); }

    // The split view always shows both columns; the two callbacks serve a split view that hides
    // the list anyway: its item, titled as this screen, leads the person screen's bar.
    bool splitViewControllerShouldHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                     platform::Device::Orientation) override
    {
        return false;
    }
    void splitViewControllerWillHideViewController(platform::SplitViewController *split, platform::ViewController *,
                                                   platform::BarButtonItem *item) override;
    void splitViewControllerWillShowViewController(platform::SplitViewController *split, platform::ViewController *,
                                                   platform::BarButtonItem *item) override;

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;

    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(
        platform::ViewController *, platform::ViewController *, platform::ViewController *) override;
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(
        platform::ViewController *) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void applyLoadedContent(const PersonsContent &content, bool animated);
    void reloadAfterSearchChange();
    const PersonsContent &shown() const;
    const PersonModel *personAt(const platform::IndexPath &indexPath) const;
    void layoutPersonsViews();

    // Owned here and drained in the destructor, so no load is still running when the members go.
    std::unique_ptr<platform::OperationQueue> m_queue;
    std::optional<PersonsContent> m_mainContent;
    // The table's rows, sections and index paths all refer to this copy, so replacing it calls for
    // a reload of the table.
    std::optional<PersonsContent> m_filteredContent;
    std::optional<QString> m_currentSearchFilter;
    // On a tablet, the person shown beside the list. On a phone it is set just from the tap on a
    // row until the segue has passed it on.
    std::optional<QString> m_currentPersonName;
    // Copies of two settings, read at construction and again when their change is notified, so
    // loads and cells need not ask the settings.
    bool m_sortPersonsByLastName = false;
    bool m_displayPersonsFirstLastName = false;
    // Whether the search field had the keyboard when a row was tapped, for the return to the list.
    bool m_isSearchBarFirstResponder = false;
    std::optional<QFont> m_lastNameBoldFont;
    // The strip's width while it shows, else 0. Applied to visible cells when the strip changes
    // and to others as they are filled.
    double m_separatorRightInset = 0;
    int m_appliedLoads = 0;

    // Guarded pointers that own nothing: the buttons are children of this screen, the views belong
    // to the view tree. They are null until loadView has run, so methods that can be called
    // earlier check isViewLoaded first.
    QPointer<platform::BarButtonItem> m_searchBBI;
    QPointer<platform::BarButtonItem> m_filterBBI;
    QPointer<platform::BarButtonItem> m_mainMenuButton;
    TitleSearchBar m_titleSearchBar;
    QPointer<FVSegmentedControl> m_sortOptionsSegmentedControl;
    QPointer<platform::View> m_segmentedControlContainerView;
    QPointer<platform::View> m_segmentedControlLineView;
    QPointer<FVSectionIndexView> m_sectionIndexView;
    // Its callbacks capture this screen, so it must not outlive it.
    std::unique_ptr<PersonsFilterMenu> m_filterMenu;
    // Kept as members because the transition methods hand out plain pointers to them.
    std::unique_ptr<FVViewControllerTransitionFade> m_presentFade;
    std::unique_ptr<FVViewControllerTransitionFade> m_dismissFade;
    // Hold the notification subscriptions. Cleared first in the destructor, so no observer starts
    // a load while the screen is being taken down.
    QList<platform::NotificationToken> m_tokens;
};
