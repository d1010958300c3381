#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/IndexPath.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/View.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/FVInfinityScrollView.h"
#include "ui/controls/TitleSearchBar.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class OperationQueue;
class Label;
} // namespace platform
class Chooser;
class FVInfinityScrollViewDecoration;
class FVMoviesTableViewCell;
class FVViewControllerTransitionFade;

// The frame of the side menu's service lists (weekly releases, trailers): menu, search and
// drop-down buttons, a search bar in place of the title, a selector strip over the list, the
// cast mini-bar, big or small title rows whose covers load as rows come into view, and one
// serial loading lane in which a newer load cancels the one it overtakes. A screen says what
// fills it through the hooks below.
class ListScreenFrame : public FVBaseViewController,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate,
                        public platform::SearchBarDelegate,
                        public platform::GestureRecognizerDelegate,
                        public platform::ViewControllerTransitioningDelegate,
                        public DropdownMenuViewControllerDelegate,
                        public FVinfinityScrollViewDataSource,
                        public FVinfinityScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double stripHeight = 44;
    static constexpr double chromecastBarHeight = 44;

    explicit ListScreenFrame(QObject *parent = nullptr);
    ~ListScreenFrame() override;

    platform::OperationQueue &loadContentQueue() const { return *m_loadContentQueue; }
    // Loads begun and loads whose rows reached the screen (a cancelled one never does).
    int startedLoads() const { return m_startedLoads; }
    int appliedLoads() const { return m_appliedLoads; }

    virtual void loadContent() = 0;
    virtual void updateUI();
    // Big rows only for a stored view type of 1.
    bool isBigList() const;
    bool isSearchBarActive() const { return m_titleSearchBar.isActive(); }
    virtual void showSearchBarAnimated(bool animated);
    virtual void hideSearchBarAnimated(bool animated);
    // The rows whose display title holds the text, ignoring case; no text keeps them all.
    static CollectionItemList generateFilteredContentWithSearchFilter(const CollectionItemList &items,
                                                                      const std::optional<QString> &searchFilter);
    void updateChromecastBarAnimated(bool animated);
    bool isChromecastBarShown() const { return m_chromecastBarTopOffset == 0; }

    void menuButtonDidPress();
    virtual void searchButtonDidPress();
    void actionButtonDidPress();
    void collectionViewTypeBarButtonDidPress();
    virtual void searchBarCancelButtonDidPress();
    void didReceiveMemoryWarning();

    platform::BarButtonItem *mainMenuButton() const { return m_mainMenuButton; }
    platform::BarButtonItem *searchBBI() const { return m_searchBBI; }
    platform::BarButtonItem *actionBBI() const { return m_actionBBI; }
    platform::BarButtonItem *collectionViewTypeBarButton() const { return m_collectionViewTypeBarButton; }
    platform::SearchBar *searchBar() const { return m_titleSearchBar.searchBar(); }
    FVInfinityScrollView *infinityScrollView() const { return m_infinityScrollView; }
    FVInfinityScrollViewDecoration *infinityScrollViewDecoration() const;
    platform::View *chromecastBarContainer() const { return m_chromecastBarContainer; }
    DropdownMenuViewController *dropdownMenuViewController() const { return m_dropdownMenuViewController; }

    void applicationThemeDidChange() override;

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell,
                         const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;

    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar *) override { searchBarCancelButtonDidPress(); }

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;

    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(
        platform::ViewController *, platform::ViewController *, platform::ViewController *) override;
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(
        platform::ViewController *) override;

protected:
    // ---- what each screen fills in
    virtual QString screenTitle() const = 0;
    virtual void sendScreenPresentedAnalyticsEvent() = 0;
    virtual qint64 storedViewType() const = 0;
    virtual void storeViewType(qint64 viewType) = 0;
    virtual DropdownMenuModel dropdownMenuModel() const = 0;
    // The rows shown, and whether rows are loaded at all (none before the first load and after
    // a memory warning).
    virtual const CollectionItemList &shownRows() const = 0;
    virtual bool hasLoadedRows() const = 0;
    virtual void dropLoadedRows() = 0;
    // The rows of a finished load; none when the command failed.
    virtual void applyLoadedItems(const std::optional<CollectionItemList> &items) = 0;
    virtual void fillCell(FVMoviesTableViewCell *cell, const CollectionItem &item, bool newCell) = 0;
    // The screen's own views, made in loadView and laid out after the frame's.
    virtual void addScreenViews(platform::View *) {}
    virtual void layoutScreenViews(const QRectF &) {}

    // ---- the frame's services to the screens
    // One load on the lane: the command runs on the queue, the rows under `resultKey` of its
    // reply reach applyLoadedItems on the main thread unless a newer load came first.
    void runLoad(const QString &progressText, std::function<platform::Result<QVariant>()> command,
                 const QString &resultKey);
    // The strip entry for a text: a centred label in the tint colour.
    platform::View *stripEntryView(FVInfinityScrollView *strip, const QString &text) const;
    // A chooser from a menu row: in the popover on a tablet, on the screen's stack on a phone.
    void pushChooser(Chooser *chooser);
    void closeMenuAfterChoice();
    // Space at the foot of the list that the screen's own views cover.
    void setBottomInset(double inset);
    platform::View *progressHost();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void layoutFrameViews();
    void setBarItems();

    std::unique_ptr<platform::OperationQueue> m_loadContentQueue;
    int m_startedLoads = 0;
    int m_appliedLoads = 0;
    double m_chromecastBarTopOffset = -chromecastBarHeight;
    double m_bottomInset = 0;

    QPointer<platform::BarButtonItem> m_mainMenuButton;
    QPointer<platform::BarButtonItem> m_searchBBI;
    QPointer<platform::BarButtonItem> m_actionBBI;
    QPointer<platform::BarButtonItem> m_collectionViewTypeBarButton;
    TitleSearchBar m_titleSearchBar;
    QPointer<platform::View> m_chromecastBarContainer;
    QPointer<platform::ViewController> m_chromecastBarController;
    QPointer<FVInfinityScrollView> m_infinityScrollView;
    QPointer<FVInfinityScrollViewDecoration> m_infinityScrollViewDecoration;
    QPointer<DropdownMenuViewController> m_dropdownMenuViewController;
    std::unique_ptr<FVViewControllerTransitionFade> m_presentFade;
    std::unique_ptr<FVViewControllerTransitionFade> m_dismissFade;
    QList<platform::NotificationToken> m_tokens;
};
