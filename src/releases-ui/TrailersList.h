#pragma once

#include "releases-ui/ListScreenFrame.h"
#include "platform/views/Label.h"
#include "platform/views/SegmentedControl.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVPopupContainerController.h"

#include <QDateTime>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

// The movies the service lists by release date for one country, in two feeds: the last 90 days
// ("Current") and the next 90 ("Coming soon"). The search bar filters the feed, or, opened from
// the menu, searches the whole service; a row opens the movie's details and its button plays
// the movie's YouTube trailer.
class TrailersList : public ListScreenFrame, public FVMoviesTableViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVTrailersNCStoryboardIdentifier");
    enum FeedType : qint64 {
        TrailersFeedTypeCurrent = 0,
        TrailersFeedTypeComingSoon = 1,
        TrailersFeedTypeLatest = 2,
        TrailersFeedTypeCount = 3,
    };
    // The feeds' reach on either side of now.
    static constexpr qint64 periodSeconds = 7'776'000;
    static constexpr qint64 daySeconds = 86'400;
    // The missing-trailers notice stays this long.
    static constexpr int missingHelpSeconds = 15;
    using Clock = std::function<QDateTime()>;

    explicit TrailersList(QObject *parent = nullptr);
    ~TrailersList() override;

    // The device's clock; tests set their own (an empty one restores the device's).
    static void setClock(Clock clock);
    static QDateTime now();
    // The stored feed; a stored value the screen does not serve reads as Current.
    static FeedType storedFeedType();
    // The first language code "CountryLanguages" lists for a service country name; "en" when
    // the country is missing or has none.
    static QString getLanguageCodeForCountry(const QString &country);

    QString country() const { return m_country; }
    QString languageCode() const { return m_languageCode; }
    const std::optional<CollectionItemList> &mainContent() const { return m_mainContent; }
    const std::optional<CollectionItemList> &savedContent() const { return m_savedContent; }
    bool isSearchInService() const { return m_isSearchInService; }
    bool isScopeViewHidden() const { return m_isScopeViewHidden; }
    platform::Label *noResultsLabel() const { return m_noResultsLabel; }
    platform::SegmentedControl *feedSC() const { return m_feedSC; }
    platform::View *segmentedControlContainerView() const { return m_segmentedControlContainerView; }
    FVPopupContainerController *popupContainerController() const { return m_popupContainerController; }
    // The strip's texts: "Current" and "Coming soon".
    QStringList infinityScrollViewContent() const;

    void loadContent() override;
    void loadContentForCountry(const QString &country);
    void searchInService(const QString &text);
    void presentSearchInService();
    void restoreMainContent();
    void setScopeViewHidden(bool hidden, bool animated);
    void closeDropDownMenu();
    // Plays the record's trailer; nothing without a trailer id.
    void playTrailer(const CollectionItemPtr &item, const QRectF &initialRect);
    // Shows the notice once ever; answers whether it did.
    bool showTrailersMissingHelpIfNeeded();
    void feedSCPressed();

    void updateUI() override;
    void searchButtonDidPress() override;
    void searchBarCancelButtonDidPress() override;
    void searchBarTextDidChange(platform::SearchBar *searchBar, const QString &text) override;
    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override;
    void menuRowSelected(const QString &row) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void movieCellDidTap(FVMoviesTableViewCell *cell) override;
    void actionButtonDidTap(FVMoviesTableViewCell *cell) override;

    std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *) override { return 2; }
    platform::View *scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index) override;
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *) override { return int(storedFeedType()); }
    void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *scrollView, int index) override;

    void applicationThemeDidChange() override;

protected:
    QString screenTitle() const override;
    void sendScreenPresentedAnalyticsEvent() override;
    qint64 storedViewType() const override;
    void storeViewType(qint64 viewType) override;
    DropdownMenuModel dropdownMenuModel() const override;
    const CollectionItemList &shownRows() const override;
    bool hasLoadedRows() const override { return m_mainContent.has_value(); }
    void dropLoadedRows() override { m_mainContent.reset(); }
    void applyLoadedItems(const std::optional<CollectionItemList> &items) override;
    void fillCell(FVMoviesTableViewCell *cell, const CollectionItem &item, bool newCell) override;
    void addScreenViews(platform::View *root) override;
    void layoutScreenViews(const QRectF &bounds) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initialSetup();
    void storeFeedType(int index);
    void presentCountryChooser();
    void chooseCountry(const QVariantList &chosen);
    CollectionItemPtr rowOfCell(FVMoviesTableViewCell *cell) const;
    // The held feed rows that hold the text; all of them for a blank text.
    CollectionItemList filteredSavedContent(const QString &text) const;

    QString m_country;
    QString m_languageCode;
    std::optional<CollectionItemList> m_mainContent;
    std::optional<CollectionItemList> m_savedContent;
    bool m_isSearchInService = false;
    bool m_isScopeViewHidden = false;
    // The kind of the newest load: the lane hands over only its rows.
    bool m_loadIsServiceSearch = false;

    QPointer<platform::Label> m_noResultsLabel;
    QPointer<platform::View> m_segmentedControlContainerView;
    QPointer<platform::View> m_segmentedControlLineView;
    QPointer<platform::SegmentedControl> m_feedSC;
    QPointer<FVPopupContainerController> m_popupContainerController;
};
