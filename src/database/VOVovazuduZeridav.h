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

    // --- Parental control (ParentalControl) ---
    static constexpr qint64 noParentalLevel = ParentalControl::noParentalLevel;
    static inline const QString parentalLockChangedNotification = ParentalControl::parentalLockChangedNotification;
    ParentalControl &parental() { return m_parental; }

    bool parentalEnabled() { return m_parental.parentalEnabled(); }
    QString parentalPincode() { return m_parental.parentalPincode(); }
    qint64 parentalMaxAllowed() { return m_parental.parentalMaxAllowed(); }
    qint64 parentalSerieMaxAllowed() { return m_parental.parentalSerieMaxAllowed(); }
    bool parentalAllowUnrated() { return m_parental.parentalAllowUnrated(); }
    bool parentalDisallowCollectionEditing() { return m_parental.parentalDisallowCollectionEditing(); }
    bool parentalDisallowWatchedMarking() { return m_parental.parentalDisallowWatchedMarking(); }
    bool parentalDisallowSettingsEditing() { return m_parental.parentalDisallowSettingsEditing(); }
    QVariantMap parentalBlockCategory() { return m_parental.parentalBlockCategory(); }
    QVariantMap parentalBlockOutsideCategory() { return m_parental.parentalBlockOutsideCategory(); }
    bool parentalDeactivated() { return m_parental.parentalDeactivated(); }

    void setParentalPincode(const QString &pin) { m_parental.setParentalPincode(pin); }
    void setParentalMaxAllowed(qint64 level) { m_parental.setParentalMaxAllowed(level); }
    void setParentalSerieMaxAllowed(qint64 level) { m_parental.setParentalSerieMaxAllowed(level); }
    void setParentalAllowUnrated(bool allow) { m_parental.setParentalAllowUnrated(allow); }
    void setParentalBlockCategory(const QVariantMap &category) { m_parental.setParentalBlockCategory(category); }
    void setParentalBlockOutsideCategory(const QVariantMap &category) { m_parental.setParentalBlockOutsideCategory(category); }
    void setParentalDisallowCollectionEditing(bool disallow) { m_parental.setParentalDisallowCollectionEditing(disallow); }
    void setParentalDisallowWatchedMarking(bool disallow) { m_parental.setParentalDisallowWatchedMarking(disallow); }
    void setParentalDisallowSettingsEditing(bool disallow) { m_parental.setParentalDisallowSettingsEditing(disallow); }
    void setParentalDeactivated(bool deactivated) { m_parental.setParentalDeactivated(deactivated); }

    using CollectionReloader = ParentalControl::CollectionReloader;
    static void setCollectionReloader(CollectionReloader reloader) { ParentalControl::setCollectionReloader(std::move(reloader)); }
    static void reloadCollectionThen(std::function<void()> completion) { ParentalControl::reloadCollectionThen(std::move(completion)); }

    // --- Lookup lists (CatalogueLookups, ResourceLookups) ---
    // Entries are maps with "id", "value", "name", "name_localized", "icon_name", "termKey",
    // "from", "to" as each list has them. "name" is the stored value, "name_localized" the text
    // shown. Lists from the catalogue are read anew at each call.
    static inline const QString notSpecifiedString = QStringLiteral("{[<not_spec>]}");

    QVariantList getAllDiscItemTypes() { return m_lookups.getAllDiscItemTypes(); }
    QVariantList getAllMovieItemTypes() { return m_lookups.getAllMovieItemTypes(); }
    QVariantList getAllTypesForDiscAndMovieItems() { return m_lookups.getAllTypesForDiscAndMovieItems(); }
    QStringList getAllHowWatchedValues() { return m_lookups.getAllHowWatchedValues(); }
    QVariantList getAllGenres() { return m_lookups.getAllGenres(); }
    QVariantList getAllCountries() { return m_lookups.getAllCountries(); }
    QVariantList getAllCategories() { return m_lookups.getAllCategories(); }
    QVariantList getAllAspectRatios() { return m_lookups.getAllAspectRatios(); }
    QVariantList getAllVideoStandarts() { return m_resourceLookups.getAllVideoStandarts(); }
    QVariantList getAllMediaTypes() { return m_resourceLookups.getAllMediaTypes(); }
    QVariantList getAllPurchasePlaces() { return m_lookups.getAllPurchasePlaces(); }
    QStringList getAllLentTo() { return m_lookups.getAllLentTo(); }
    QStringList getAllConditions() { return m_resourceLookups.getAllConditions(); }
    QStringList getAllLocations() { return m_lookups.getAllLocations(); }
    QVariantList getAllFilterLocations() { return m_lookups.getAllFilterLocations(); }
    QVariantList getAllStudios() { return m_lookups.getAllStudios(); }
    QVariantList getAllProductionCompanies() { return m_lookups.getAllProductionCompanies(); }
    QVariantList getAllLanguagesDistinct() { return m_resourceLookups.getAllLanguagesDistinct(); }
    QVariantList getAllLanguagesWithCodes() { return m_resourceLookups.getAllLanguagesWithCodes(); }
    QList<std::shared_ptr<DiscItem>> getAllBoxSets() { return m_lookups.getAllBoxSets(); }
    QStringList getAllRatings() { return m_resourceLookups.getAllRatings(); }
    QVariantList getAllWatchedPersons() { return m_lookups.getAllWatchedPersons(); }
    QStringList getAllBudgets() { return m_lookups.getAllBudgets(); }
    QStringList getAllRevenues() { return m_lookups.getAllRevenues(); }
    QStringList getAllYears() { return m_lookups.getAllYears(); }
    std::optional<QVariantList> getAllRuntimes() { return m_lookups.getAllRuntimes(); }
    QVariantList getAllCoverTypes() { return m_resourceLookups.getAllCoverTypes(); }
    QVariantList getAllStatuses() { return m_resourceLookups.getAllStatuses(); }
    QVariantList getAllDigitalCopies() { return m_lookups.getAllDigitalCopies(); }
    QVariantList getAllRegionCodes() { return m_lookups.getAllRegionCodes(); }
    QVariantList getAllRegionCodesForDiscItemType(const QString &discItemTypeName)
    {
        return m_lookups.getAllRegionCodesForDiscItemType(discItemTypeName);
    }
    QVariantList getAllHighDynamicRanges() { return m_lookups.getAllHighDynamicRanges(); }
    QVariantList allAudioTracksValues() { return m_resourceLookups.allAudioTracksValues(); }
    std::optional<QVariantList> getAvailableChannels(const QString &serviceName)
    {
        return m_resourceLookups.getAvailableChannels(serviceName);
    }
    QVariant getAllAudioChannels() { return m_resourceLookups.getAllAudioChannels(); }
    QVariantList getAllAudiotrackTypes() { return m_resourceLookups.getAllAudiotrackTypes(); }

    static QVariantMap getNotSpecifiedCategory() { return ResourceLookups::getNotSpecifiedCategory(); }
    static QVariantMap getNotSpecifiedAspectRatio() { return ResourceLookups::getNotSpecifiedAspectRatio(); }
    static QVariantMap getNotSpecifiedVideoStandart() { return ResourceLookups::getNotSpecifiedVideoStandart(); }
    static QVariantMap getNotSpecifiedMediaType() { return ResourceLookups::getNotSpecifiedMediaType(); }
    static QVariantMap getNotSpecifiedPurchasePlace() { return ResourceLookups::getNotSpecifiedPurchasePlace(); }
    static QVariantMap getNotSpecifiedLocation() { return ResourceLookups::getNotSpecifiedLocation(); }
    static QVariantMap getNotSpecifiedStudio() { return ResourceLookups::getNotSpecifiedStudio(); }
    static QVariantMap getNotSpecifiedLanguage() { return ResourceLookups::getNotSpecifiedLanguage(); }
    static QVariantMap getNotSpecifiedProductionCompany()
    {
        return ResourceLookups::getNotSpecifiedProductionCompany();
    }
    static QVariantMap getNotSpecifiedCoverType() { return ResourceLookups::getNotSpecifiedCoverType(); }
    static QVariantMap getNotSpecifiedAudiotrackType() { return ResourceLookups::getNotSpecifiedAudiotrackType(); }
    static QVariantMap getNotSpecifiedGenre() { return ResourceLookups::getNotSpecifiedGenre(); }
    static QVariantMap getNotSpecifiedDigitalCopy() { return ResourceLookups::getNotSpecifiedDigitalCopy(); }
    static QVariantMap getNotSpecifiedRegionCode() { return ResourceLookups::getNotSpecifiedRegionCode(); }
    static QVariantMap getNotSpecifiedHighDynamicRange() { return ResourceLookups::getNotSpecifiedHighDynamicRange(); }
    static QString getNotSpecifiedYear() { return ResourceLookups::getNotSpecifiedYear(); }
    static QString getNotSpecifiedRating() { return ResourceLookups::getNotSpecifiedRating(); }
    static QString getNotSpecifiedBudget() { return ResourceLookups::getNotSpecifiedBudget(); }
    static QString getNotSpecifiedRevenue() { return ResourceLookups::getNotSpecifiedRevenue(); }
    static QVariantMap getNotSpecifiedRuntime() { return ResourceLookups::getNotSpecifiedRuntime(); }
    static QVariantMap getNotSpecifiedParentalRating() { return ResourceLookups::getNotSpecifiedParentalRating(); }
    static QDateTime getNotSpecifiedTimeInterval() { return ResourceLookups::getNotSpecifiedTimeInterval(); }
    static QString getNotSpecifiedString() { return notSpecifiedString; }

    // Rating names from "ParentalRates"; a null country means the device region's country.
    QString getParentalRating(qint64 level, const QString &country = {}, bool forSerie = false)
    {
        return m_resourceLookups.getParentalRating(level, country, forSerie);
    }
    QVariantList getAllParentalRatingsForCountry(const QString &country = {}, bool forSerie = false,
                                                 bool addUnrated = false)
    {
        return m_resourceLookups.getAllParentalRatingsForCountry(country, forSerie, addUnrated);
    }
    QVariantList getAllFilterParentalRatings() { return m_resourceLookups.getAllFilterParentalRatings(); }

    // The language entry for a service language code ("de-AT" finds "de"); never empty.
    static QVariantMap languageForCode(const QString &code) { return ResourceLookups::languageForCode(code); }
    // The label of a cover download size 0..3, or null for another size.
    static QString nameForCoverSize(qint64 size, bool withBack)
    {
        return ResourceLookups::nameForCoverSize(size, withBack);
    }

    // --- Groups (CatalogueGroups) ---
    // Group entries: "id", "name" (internal name), "name_english", "name_localized",
    // "original_name_localized", "dataChanged", "count", "icon_name", "hidden", "custom_name".
    QVariantList getAllGroups() { return getAllGroupsWithCount(false); }
    QVariantList getAllGroupsWithCount(bool withCount, bool filtered = true, bool useCustomSorting = true)
    {
        return m_groups.getAllGroupsWithCount(withCount, filtered, useCustomSorting);
    }
    QVariantList getDefaultSortedGroupsWithCount(bool withCount, bool filtered)
    {
        return m_groups.getDefaultSortedGroupsWithCount(withCount, filtered);
    }
    QVariantList getCustomSortedGroupsWithCount(bool withCount, bool filtered)
    {
        return m_groups.getCustomSortedGroupsWithCount(withCount, filtered);
    }
    QVariantList getOwnedRentedAndDigitalDBGroups() { return m_groups.getOwnedRentedAndDigitalDBGroups(); }

    // --- Persons list (CataloguePersons) ---
    // Persons credited in the catalogue. personsType: 0 any role, 1 actor, 2 director,
    // 3 screenwriter, 4 producer, 5 crew (2, 3 and 4). collectionItemType: 0 any title, 2 TV
    // series, 4 movies, any other disc titles. A null searchName adds no name condition. sortBy:
    // 0 by name in letter sections (every count 0), 1 by the number of titles in the one section
    // "#"; any other value gives no persons. A failed statement gives no sections.
    PersonsContent personsWithPersonsType(quint64 personsType, quint64 collectionItemType, const QString &searchName,
                                          quint64 sortBy, bool ascending);

    // --- Local title search (CatalogueSearch) ---
    // New disc title, series and movie records whose searchable texts (or, searching in person
    // names, whose persons' names) contain the text, through "search-by-string-query" or
    // "search-by-person-query". The empty text finds every title. None when a statement failed.
    std::optional<QList<std::shared_ptr<CollectionItem>>>
    getCollectionItemsForSearchString(const QString &searchString, bool searchInPersonNames, bool checkParentalRating,
                                      bool filterConnectedItems = false)
    {
        return m_search.getCollectionItemsForSearchString(searchString, searchInPersonNames, checkParentalRating,
                                                          filterConnectedItems);
    }

    // --- Collection export (CatalogueExport) ---
    // The export rows of one kind (1 disc titles, 2 TV series, 4 movies; another value stops the
    // program) in query order: result column name to text, a null column the empty text.
    QList<QVariantMap> generateExportCollectionItemsInfoFor(quint64 collectionItemType)
    {
        return m_export.generateExportCollectionItemsInfoFor(collectionItemType);
    }
    // "csv" and "txt": the CSV file and the plain list of every title, sorted by title, UTF-8.
    QVariantMap generateExportData() { return m_export.generateExportData(); }

    // --- Catalogue query builder (CatalogueQueries) ---
    // The statement of one kind's collection query over its template "get-<table>-query", with
    // the parameter values in marker order; none when a filter has no definition or a value is
    // missing (that kind then shows no titles). Reads the parental settings.
    std::optional<CatalogueQuery> getQueryForOptions(const DatabaseManagerFetchOptions &options);

    // --- Collection list (CatalogueCollectionList) ---
    // Posts "CollectionItemsLoadingDidStart" on the calling thread, cancels the queued and the
    // running rebuilds and queues a new one. The new list is published on the main thread, then
    // the completion runs and "CollectionItemsLoadingDidStop" is posted; a cancelled rebuild
    // publishes nothing and runs no completion.
    void reloadCollectionItemsWithCompletion(std::function<void()> completion = {})
    {
        m_collectionList.reloadCollectionItemsWithCompletion(std::move(completion));
    }
    // The published list (an immutable snapshot), or null before the first rebuild.
    std::shared_ptr<const CollectionItems> collectionItems() { return m_collectionList.collectionItems(); }
    QList<std::shared_ptr<CollectionItem>> collectionItemsQueue() { return m_collectionList.collectionItemsQueue(); }
    std::optional<QString> searchString() { return m_collectionList.searchString(); }
    // Keeps the check marks of titles the search hides and reloads.
    void setSearchString(const std::optional<QString> &text) { m_collectionList.setSearchString(text); }
    // The same without the reload, for text still being typed: the next reload lists it.
    void storeSearchString(const std::optional<QString> &text) { m_collectionList.storeSearchString(text); }
    std::optional<QSet<QString>> previousSearchCheckedItemsServiceIDs()
    {
        return m_collectionList.previousSearchCheckedItemsServiceIDs();
    }
    void setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids)
    {
        m_collectionList.setPreviousSearchCheckedItemsServiceIDs(ids);
    }
    QSet<QString> getCurrentCheckedItemsServiceIDs() { return m_collectionList.getCurrentCheckedItemsServiceIDs(); }
    // "collection-content-filters": filter key -> array of filter values; none when no filter.
    std::optional<QVariantMap> collectionContentFilters() { return m_collectionList.collectionContentFilters(); }
    // Stores (none removes), flushes and reloads; "DatabaseFiltersChanged" once the list is in.
    void setCollectionContentFilters(const std::optional<QVariantMap> &filters)
    {
        m_collectionList.setCollectionContentFilters(filters);
    }
    // "collection-content-groups": the group entries the list is restricted to.
    std::optional<QVariantList> collectionContentGroups() { return m_collectionList.collectionContentGroups(); }
    void setCollectionContentGroups(const std::optional<QVariantList> &groups)
    {
        m_collectionList.setCollectionContentGroups(groups);
    }
    bool isCollectionFiltered() { return collectionContentFilters().has_value(); }
    bool isCollectionGrouped() { return collectionContentGroups().has_value(); }
    // The section titles of a record under a section mode of "items-sorting"; none for a
    // missing value or an unknown mode.
    static std::optional<QStringList> sectionsForCollectionItem(const CollectionItem &item, const QVariant &value,
                                                                const QString &mode, const QVariantList &groupsInfo)
    {
        return CollectionSections::sectionsFor(item, value, mode, groupsInfo);
    }
    // The localised "Not Specified", or "Not Watched" while the list is sorted by watching.
    QString notSpecifiedSectionTitle() { return m_collectionList.notSpecifiedSectionTitle(); }
    platform::OperationQueue &reloadQueue() { return m_collectionList.reloadQueue(); }
    // Title rows read from the catalogue so far for the collection list and the local search
    // (tests and benchmarks see what a change costs).
    qint64 collectionListRowsRead() { return m_collectionList.rowsRead(); }

    // --- Checked and favourite titles (CatalogueFavourites) ---
    // List check mark 1, each once, in list order.
    QList<std::shared_ptr<CollectionItem>> checkedItems() { return m_favourites.checkedItems(); }
    // Stored favourite flag 1, each once.
    QList<std::shared_ptr<CollectionItem>> favouriteItems() { return m_favourites.favouriteItems(); }
    bool favouritesFilterEnabled() { return m_favourites.favouritesFilterEnabled(); }
    void toggleFavouritesFilter() { m_favourites.toggleFavouritesFilter(); }
    void addToFavouritesCheckedItems() { updateCheckedItemsWithFavouritesValue(true); }
    void removeFromFavouritesCheckedItems() { updateCheckedItemsWithFavouritesValue(false); }
    // Stores the favourite flag of every checked title; the records in memory keep theirs until
    // the next rebuild.
    void updateCheckedItemsWithFavouritesValue(bool favourite)
    {
        m_favourites.updateCheckedItemsWithFavouritesValue(favourite);
    }
    void checkAllItems() { m_favourites.checkAllItems(); }
    void uncheckAllItems() { m_favourites.uncheckAllItems(); }

    // --- Collection counts (CatalogueCounts) ---
    // Titles of the collection query with default options; the sum so far when a count fails.
    qint64 getCollectionItemsCount() { return m_counts.getCollectionItemsCount(); }
    qint64 getCollectionItemsQueueCount() { return m_counts.getCollectionItemsQueueCount(); }
    // -1 for a count that is switched off ("ShowTitlesCount", "ShowPersonsCount") or failed.
    void getItemsCount(qint64 *itemsCount, qint64 *personsCount) { m_counts.getItemsCount(itemsCount, personsCount); }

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
