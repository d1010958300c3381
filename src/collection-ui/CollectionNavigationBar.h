#pragma once

#include "platform/views/SearchBar.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DropdownMenuViewController;
class FVCollectionChildViewControllerPublicInterface;
class FVSectionIndexView;

namespace platform {
class BarButtonItem;
class View;
class ViewController;
} // namespace platform

// The collection screen's navigation bar: its buttons (menu, return, cancel checks, search,
// actions, group and view type), the search bar that paces the list rebuilds while keys are
// typed, and the index strip at the right edge. The screen owns it and answers through Host.
class CollectionNavigationBar : public platform::SearchBarDelegate {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual FVCollectionChildViewControllerPublicInterface *currentBrowseController() const = 0;
        virtual platform::ViewController *currentMovieController() const = 0;
        virtual DropdownMenuViewController *dropdownMenu() const = 0;
        virtual void openMenu(platform::BarButtonItem *sender) = 0;
        virtual void closeMenuAnimated(bool animated) = 0;
        virtual void selectNextViewControllerAnimated(bool animated) = 0;
        virtual void reloadCurrentControllerData() = 0;
        // The whole screen's refresh: the bar, the state views.
        virtual void updateUI() = 0;
        // The room the notice banner, the safe area and the keyboard take at the strip's bottom.
        virtual double sectionIndexBottomRoom() const = 0;
        virtual void showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &others,
                                     platform::View *source, std::function<void(bool destructive)> choice) = 0;
        virtual void dismissVisibleActionSheet() = 0;
    };

    static constexpr double sectionIndexViewWidth = 24;
    // The index strip shows only for lists longer than this, sorted by title.
    static constexpr qint64 sectionIndexMinimumCount = 25;

    // Makes the bar's buttons.
    CollectionNavigationBar(platform::ViewController &screen, Host &host);
    ~CollectionNavigationBar() override;
    CollectionNavigationBar(const CollectionNavigationBar &) = delete;
    CollectionNavigationBar &operator=(const CollectionNavigationBar &) = delete;

    // Makes the index strip in the screen's view, hidden.
    void loadInView(platform::View *view);
    void applyTheme();

    bool isSearchBarActive() const { return m_isSearchBarActive; }
    bool isSearchBarFirstResponder() const { return m_isSearchBarFirstResponder; }
    platform::SearchBar *searchBar() const { return m_searchBar; }
    FVSectionIndexView *sectionIndexView() const { return m_sectionIndexView; }
    platform::BarButtonItem *menuBBI() const { return m_menuBBI; }
    platform::BarButtonItem *returnBBI() const { return m_returnBBI; }
    platform::BarButtonItem *cancelCheckedBBI() const { return m_cancelCheckedBBI; }
    platform::BarButtonItem *searchBBI() const { return m_searchBBI; }
    platform::BarButtonItem *actionBBI() const { return m_actionBBI; }
    platform::BarButtonItem *groupBBI() const { return m_groupBBI; }
    platform::BarButtonItem *collectionViewTypeBBI() const { return m_collectionViewTypeBBI; }

    // The items for the checks, the search and the device; the title.
    void updateBarButtonItems(bool animated);
    // Tints and icons from the catalogue's state; the search bar follows the stored search.
    void updateItems();
    void updateIPadCollectionViewTypeBBIIcon();
    QColor currentActionButtonTintColor() const;
    void updateSectionIndexView();
    void layoutSectionIndexView();
    void showSearchBarAnimated(bool animated);
    void hideSearchBarAnimated(bool animated);
    void setBarButtonEnabled(bool enabled);
    platform::BarButtonItem *itemContainedCustomView(platform::View *view);
    // The search field lets go of the keyboard while another screen covers this one, and takes
    // it back after.
    void resignSearchFocus();
    void restoreSearchFocus();

    void menuBarButtonDidPress();
    void searchBarButtonDidPress();
    void searchBarCancelButtonDidPress();
    void cancelCheckedCollectionItemsButtonDidPress();
    void collectionViewTypeBarButtonDidPress();
    void actionBarButtonDidPress(platform::BarButtonItem *sender);
    void groupBarButtonDidPress(platform::BarButtonItem *sender);
    void returnToExternalApplicationButtonDidPress(platform::BarButtonItem *sender);

    void searchBarTextDidChange(platform::SearchBar *searchBar, const QString &text) override;
    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override;
    void searchBarTextDidBeginEditing(platform::SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar *) override { searchBarCancelButtonDidPress(); }

private:
    void makeBarButtonItems();
    void makeSearchBar();
    // Scrolls the shown browse controller to the strip's section; one with no titles yet (the
    // start of the list shown while the rest is read) is scrolled to once they are in.
    void sectionIndexChosen(int index);

    platform::ViewController &m_screen;
    Host &m_host;
    bool m_isSearchBarActive = false;
    bool m_isSearchBarFirstResponder = false;
    QPointer<platform::View> m_searchBarContainerView;
    QPointer<platform::SearchBar> m_searchBar;
    FVSectionIndexView *m_sectionIndexView = nullptr;
    // The strip's last choice, waiting for the whole list; -1 when none waits.
    int m_heldSectionIndex = -1;
    QPointer<platform::BarButtonItem> m_menuBBI;
    QPointer<platform::BarButtonItem> m_returnBBI;
    QPointer<platform::BarButtonItem> m_cancelCheckedBBI;
    QPointer<platform::BarButtonItem> m_searchBBI;
    QPointer<platform::BarButtonItem> m_actionBBI;
    QPointer<platform::BarButtonItem> m_groupBBI;
    QPointer<platform::BarButtonItem> m_collectionViewTypeBBI;
};
