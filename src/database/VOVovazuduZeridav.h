#pragma once

#include "database/CatalogueCollectionList.h"
#include "database/CatalogueCounts.h"
#include "database/CatalogueExport.h"
#include "database/CatalogueFavourites.h"
#include "database/CatalogueGroups.h"
#include "database/CatalogueLookups.h"
#include "database/CataloguePersons.h"
#include "database/CatalogueQueries.h"
#include "database/CatalogueSearch.h"
#include "database/CollectionSections.h"
#include "database/ParentalControl.h"
#include "database/ResourceLookups.h"
#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class DispatchQueue;
class OperationQueue;
}

class CollectionItem;
class CollectionList;
struct CollectionItems;
struct CatalogueQuery;
class DatabaseManagerFetchOptions;
struct PersonsContent;
class DiscItem;
class StatementCache;

// Service ids of stored titles sorted by kind, for the change-stamp resets.
struct TitleServiceIds {
    QStringList discItems;
    QStringList movieItems;
    QStringList serieItems;
    bool isEmpty() const { return discItems.isEmpty() && movieItems.isEmpty() && serieItems.isEmpty(); }
};

// The one owner of the local catalogue: the SQLite file "movies.sqlite" and the covers folder
// beside it. Every statement of the program runs through executeSQLQuery() on one serial queue.
//
// Transactions belong to the thread that began them. While one is open, blocks of other threads
// wait before they reach the queue, so a rollback only ever discards its owner's writes. An owner
// must therefore never wait for another thread that uses the catalogue while its transaction is
// open (no network calls, no sync calls to the main queue).
class VOVovazuduZeridav {
public:
    using Block = std::function<void()>;

    // On first call: makes the manager, moves an old-layout catalogue, copies the template when
    // there is no catalogue and opens it.
    static VOVovazuduZeridav &sharedManager();
    // For tests: closes and forgets the manager so the next sharedManager() opens afresh.
    static void resetSharedManager();

    static QString dbFolderPath();      // documents + ".Database"
    static QString coversDirPath();     // dbFolderPath + "CoversFolder"
    static QString databaseFilePath();  // dbFolderPath + "movies.sqlite"
    // Owner read and write only: the catalogue holds the user's loans, ratings and names.
    static void makeFilePrivate(const QString &path);

    VOVovazuduZeridav();
    ~VOVovazuduZeridav();
    VOVovazuduZeridav(const VOVovazuduZeridav &) = delete;
    VOVovazuduZeridav &operator=(const VOVovazuduZeridav &) = delete;

    // "VOVovazuduZeridav.plist", read once. A missing resource stops the program.
    QVariantMap configPlist();
    // The template under `key` of configPlist(); a missing key stops with "no %@ in plist".
    QVariant configValue(const QString &key);
    // The "serieItems" or "discItems" table of "ParentalRates", read once.
    QVariantMap rateNamesForSerie(bool serie);
    QVariantMap rateNames() { return rateNamesForSerie(false); }

    bool copyAndOpenDatabaseFile();
    void openSQLiteConnection();
    void closeSQLiteConnection();
    // Deletes the catalogue and covers and starts again from the template. The synchronisation
    // stamps are cleared and the after-clear handler (the collection list's reset) runs on the
    // main queue.
    bool clearDatabase();
    static void setAfterClearHandler(std::function<void()> handler);

    // The open connection, or null. Use only inside a block of executeSQLQuery().
    sqlite3 *sqliteDatabase() const { return m_db; }

    // Runs the block on the database queue and waits for it. The result is the block's own last
    // SQLite result: an error ("DB" -1, "sqlite: <message>") is logged and returned. A block must
    // not call back into the manager (asserted).
    platform::Status executeSQLQuery(const Block &block);

    // A prepared statement kept for the life of the connection, reset with its bindings cleared;
    // null when it cannot be prepared (the connection holds the error). Only inside a block; do
    // not finalize it. Busy cached statements are reset when the block ends.
    sqlite3_stmt *cachedStatement(const QString &sql);

    // True when the calling thread owns the open transaction.
    bool hasActiveTransaction();
    // Tests: called when a thread starts to wait for another thread's transaction, so a test
    // knows the wait began without sleeping. Set it while no other thread uses the catalogue.
    static void setTransactionWaitObserver(std::function<void()> observer);

    // Clear the stamps so the next synchronisation reloads the titles' data or covers. Records
    // that are exactly a DiscItem, MovieItem or SerieItem count; others are ignored.
    void resetDataTimestampsForCollectionItems(const QList<std::shared_ptr<CollectionItem>> &items);
    void resetCoversTimestampsForCollectionItems(const QList<std::shared_ptr<CollectionItem>> &items);
    void resetDataTimestamps(const TitleServiceIds &ids);
    void resetCoversTimestamps(const TitleServiceIds &ids);
    static TitleServiceIds serviceIdsByKind(const QList<std::shared_ptr<CollectionItem>> &items);

    qint64 getCollectionItemsCountInDatabase(); // -1 when a count fails
    qint64 getMaxCollectionNumber();            // 0 when none
    QString getRandomId();                      // null when there is no disc title

    // --- The parts: callers take the one they need ---
    ParentalControl &parental() { return m_parental; }
    // Lists read from the catalogue anew at each call.
    CatalogueLookups &lookups() { return m_lookups; }
    // Lists and rating names from the bundled resources.
    ResourceLookups &resourceLookups() { return m_resourceLookups; }
    CatalogueGroups &groups() { return m_groups; }
    CataloguePersons &persons() { return m_persons; }
    CatalogueSearch &search() { return m_search; }
    CatalogueExport &catalogueExport() { return m_export; }
    CatalogueQueries &queries() { return m_queries; }
    CatalogueCollectionList &collectionList() { return m_collectionList; }
    CatalogueFavourites &favourites() { return m_favourites; }
    CatalogueCounts &counts() { return m_counts; }

private:
    // Only the Transaction guard opens and ends transactions, so every begin has its end.
    friend class Transaction;
    friend class TransactionTestAccess;
    // Begins a transaction owned by the calling thread, waiting while another thread owns one.
    // A begin inside the caller's own transaction joins it.
    platform::Status beginTransaction();
    // Commits the caller's transaction; without one, does nothing. A failed COMMIT rolls the
    // transaction back and returns the error.
    platform::Status commitTransaction();
    // Rolls back the caller's transaction; without one, does nothing.
    platform::Status rollbackTransaction();
    void runOnQueue(const Block &block);
    platform::Status execInBlock(const QString &sql);
    void moveOldLayout();
    void insertUltraHDOnce();
    void waitForOtherOwners(std::unique_lock<std::mutex> &lock);

    std::shared_ptr<platform::DispatchQueue> m_databaseQueue;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<StatementCache> m_statements;

    std::mutex m_resourceMutex;
    std::optional<QVariantMap> m_configPlist;
    std::optional<QVariantMap> m_rateNames;

    ParentalControl m_parental{this};
    ResourceLookups m_resourceLookups{*this};
    CatalogueLookups m_lookups{*this};
    CatalogueExport m_export{*this};
    CatalogueSearch m_search{*this, m_collectionList};
    CataloguePersons m_persons{*this};
    CatalogueGroups m_groups{*this};
    CatalogueCounts m_counts{*this};
    CatalogueQueries m_queries{*this};
    CatalogueFavourites m_favourites{*this};

    // Transaction ownership and the blocks of other threads in flight.
    std::mutex m_transactionMutex;
    std::condition_variable m_transactionChanged;
    std::optional<std::thread::id> m_transactionOwner;
    int m_blocksInFlight = 0;

    // Last, so it goes first and waits for the running rebuild, which may still use the queue.
    CatalogueCollectionList m_collectionList{*this};
};
