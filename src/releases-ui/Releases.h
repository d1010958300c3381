#pragma once

#include "releases-ui/ListScreenFrame.h"
#include "releases-ui/ReleaseWeeks.h"
#include "ui/controls/NoticeView.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// The disc titles the service reports as released in one calendar week, for the chosen country
// and disc type. The strip above the list moves from week to week; the search filters the loaded
// rows by title; a row opens the title's details.
class Releases : public ListScreenFrame {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVReleasesNCStoryboardIdentifier");
    static constexpr int stripEntryCount = 5000;
    static constexpr int stripCurrentIndex = 2500;
    using Clock = std::function<QDateTime()>;

    explicit Releases(QObject *parent = nullptr);

    // The device's clock; tests set their own (an empty one restores the device's).
    static void setClock(Clock clock);
    static QDateTime now();
    // The command's "type" for a stored disc type: empty for all and for unknown values.
    static QString discTypeParameter(qint64 discType);

    ReleaseWeeks::Week shownWeek() const { return {m_week, m_year}; }
    const std::optional<CollectionItemList> &content() const { return m_content; }
    const CollectionItemList &filteredContent() const { return m_filteredContent; }
    std::optional<QString> currentSearchFilter() const { return m_currentSearchFilter; }
    NoticeView *noticeView() const { return m_noticeView; }
    // The strip's text for an entry.
    QString stripTextForIndex(int index) const;

    void loadContent() override;
    void updateUI() override;
    void showSearchBarAnimated(bool animated) override;
    void hideSearchBarAnimated(bool animated) override;
    void searchBarCancelButtonDidPress() override;

    void searchBarTextDidChange(platform::SearchBar *searchBar, const QString &text) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void menuRowSelected(const QString &row) override;

    std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *) override { return stripEntryCount; }
    platform::View *scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index) override;
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *) override { return stripCurrentIndex; }
    void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *scrollView, int index) override;

    void applicationThemeDidChange() override;

protected:
    QString screenTitle() const override;
    void sendScreenPresentedAnalyticsEvent() override;
    qint64 storedViewType() const override;
    void storeViewType(qint64 viewType) override;
    DropdownMenuModel dropdownMenuModel() const override;
    const CollectionItemList &shownRows() const override { return m_filteredContent; }
    bool hasLoadedRows() const override { return m_content.has_value(); }
    void dropLoadedRows() override { m_content.reset(); }
    void applyLoadedItems(const std::optional<CollectionItemList> &items) override;
    void fillCell(FVMoviesTableViewCell *cell, const CollectionItem &item, bool newCell) override;
    void addScreenViews(platform::View *root) override;
    void layoutScreenViews(const QRectF &bounds) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initialSetup();
    static QDate today();
    ReleaseWeeks::Week weekForIndex(int index) const;
    void regenerateFilteredContent();
    void chooseCountry(const QVariantList &chosen);
    void chooseDiscType(const QVariantList &chosen);

    int m_week = 0;
    int m_year = 0;
    std::optional<CollectionItemList> m_content;
    CollectionItemList m_filteredContent;
    std::optional<QString> m_currentSearchFilter;
    QPointer<platform::View> m_lineView;
    QPointer<NoticeView> m_noticeView;
};
