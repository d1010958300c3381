#pragma once

#include "adding/TitleSearchRules.h"
#include "model/CollectionItem.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Image.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace platform {
class TableView;
class ViewController;
} // namespace platform

// The title search's results: asks the service for titles by name or barcode (and, when a disc
// title is not found in the chosen country, in the others), brings them up to date with the
// catalogue on a queue of its own, and shows them as rows with their marks and checks. The
// screen owns it, gives it the table, and answers its questions through Host.
class TitleSearchResults : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual TitleSearchRules::SearchKind currentCollectionItemType() const = 0;
        virtual int currentDiscType() const = 0;
        virtual QVariantMap addItemCountry() const = 0;
        virtual void setNoResultsShown(bool shown) = 0;
        // The toolbar and the rest that follows the checks.
        virtual void updateUI() = 0;
        virtual void reportMissingTitle() = 0;
        // Whether the add interactor holds this title.
        virtual bool isInAddQueue(const QString &serviceId) const = 0;
    };

    TitleSearchResults(platform::ViewController &screen, Host &host);
    // Waits for a fill still running.
    ~TitleSearchResults() override;
    TitleSearchResults(const TitleSearchResults &) = delete;
    TitleSearchResults &operator=(const TitleSearchResults &) = delete;

    // The table the results show in; this becomes its data source and delegate.
    void setTableView(platform::TableView *table);

    // The shown results; none before the first search.
    std::optional<CollectionItemList> items() const { return m_items; }
    void clear();
    // Sends the search for `text` with the screen's kind, disc type and country; nothing for an empty text.
    void search(const QString &text);
    // Brings records up to date with the catalogue on the fill queue, on copies swapped in on
    // the main thread, then completes there. A newer fill drops one still waiting.
    void fillItems(const CollectionItemList &items, std::function<void(const CollectionItemList &filled)> completion);
    bool isBusy(const CollectionItemPtr &item) const;
    void checkButtonDidPress(int row);
    platform::Image imageForCollectionItem(const CollectionItemPtr &item) const;
    // Tests: runs until the fill queue is idle.
    void waitUntilFillsFinished() { m_queue.waitUntilAllOperationsAreFinished(); }

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;

private:
    void handleSearchReply(const TitleSearchRules::Request &request, const QVariant &result, bool failed);
    void searchItemsForOtherCountres(const TitleSearchRules::Request &request, const QVariantMap &currentCountry);
    void showItems(const CollectionItemList &items);

    platform::ViewController &m_screen;
    Host &m_host;
    QPointer<platform::TableView> m_table;
    std::optional<CollectionItemList> m_items;
    QVariantMap m_settingsCountry;
    QVariantMap m_settingsLanguage;
    platform::OperationQueue m_queue;
};
