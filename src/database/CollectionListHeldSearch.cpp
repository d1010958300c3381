/*
 * Fills a rebuild's rows from lists already in memory, either by narrowing an earlier list with a
 * search text or by taking over the list held before the last one. Both ways compare the held
 * tables' statements and bound values with those of the new queries, paired by index in the order
 * of the title tables. The tables to fill are written only after these checks have passed for
 * every table, so a false return leaves them as they came. The row cache's generation tells
 * whether the held rows are still current or must be brought up to date.
 */
#include "database/CollectionListHeldSearch.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionList.h"
#include "database/CollectionListArrangement.h"
#include "database/CollectionListHeld.h"
#include "database/HeldRowSearch.h"
#include "database/LikePattern.h"
#include "database/VOVovazuduZeridav.h"
#include "settings/ListViewSettings.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

using CollectionListParts::tables;
using CollectionListParts::valuesButSearched;

// Goes over the tables three times: first to prove that the held rows were read under the same
// conditions apart from the search text, then to test each held row in memory, last to write the
// result. A table that fails in the first two passes ends the search for all of them.
bool CollectionListHeldSearch::searchHeldRows(CollectionList &list, const std::vector<std::optional<CatalogueQuery>> &queries,
                                              const Request &request, const QVariantMap &sorting, quint64 generation,
                                              std::vector<Fetched> &fetched)
{
    if (!request.searchString || generation == 0 || list.m_dropHeld || fetched.size() != queries.size())
        return false;
    // The last search's rows when its text is held in this one; else the rows of the list without
    // a search, when searching changes no other condition. Rows held from before a change are
    // brought up to date reading only the titles it changed.
    const CollectionList::Held *held = list.m_held.get();
    // Declared at this level because heldQueries may point to it in the checks further down.
    std::vector<std::optional<CatalogueQuery>> unsearchedQueries;
    const std::vector<std::optional<CatalogueQuery>> *heldQueries = &queries;
    // A text finds its rows among those of a text it contains: after "star", a search for "star w"
    // can look through the last result. Going back from "star w" to "star" cannot, as titles would
    // be missing, so that starts from the unsearched list.
    if (!held || !held->searchText || !likeFolded(*request.searchString).contains(likeFolded(*held->searchText))) {
        held = list.m_held && !list.m_held->searched ? list.m_held.get() : list.m_heldUnsearched.get();
        if (!held)
            return false;
        Request unsearched = request;
        unsearched.searchString.reset();
        // The unsearched rows were read without the text, so their statements are built again that
        // way for the comparison below. Filters and filter text with and without the search must
        // agree once searchString is taken out; if searching lifts or adds another condition, the
        // held rows are not the set to search in.
        for (const QString &table : tables) {
            const DatabaseManagerFetchOptions options = list.listOptions(table, unsearched, sorting);
            DatabaseManagerFetchOptions searching = options;
            searching.setSearchString(request.searchString);
            QString text, searchingText;
            QVariantMap searchingFilters = CatalogueQueryBuilder::filterTable(searching, {}, &searchingText);
            searchingFilters.remove(QStringLiteral("searchString"));
            if (searchingFilters != CatalogueQueryBuilder::filterTable(options, {}, &text) || text != searchingText)
                return false;
            unsearchedQueries.push_back(list.m_manager.queries().getQueryForOptions(options));
        }
        heldQueries = &unsearchedQueries;
    }
    if (held->tables.size() != queries.size())
        return false;
    const QVariantMap config = list.m_manager.configPlist();
    std::vector<HeldRowSearch> searches;
    for (size_t t = 0; t < queries.size(); ++t) {
        const std::optional<CatalogueQuery> &query = queries[t];
        const std::optional<CatalogueQuery> &heldQuery = (*heldQueries)[t];
        const Fetched &before = held->tables[t];
        // When the last search is narrowed, heldQuery is the new query itself, so the held
        // statement is compared directly with the new one. Rows and ids are paired by index from
        // here on, hence the equal sizes.
        if (!query || !heldQuery || !query->searchText || query->idsSql.isEmpty() || query->rowsSql != heldQuery->rowsSql
            || before.idsSql != heldQuery->idsSql || before.otherValues != valuesButSearched(*heldQuery)
            || before.rowIds.size() != before.rows.size())
            return false;
        const QVariantMap queryTemplate = config.value(QStringLiteral("get-%1-query").arg(tables.at(qsizetype(t)))).toMap();
        auto search = HeldRowSearch::of(queryTemplate, *query);
        if (!search)
            return false;
        searches.push_back(std::move(*search));
    }
    // The held titles that match, as of the held rows.
    std::vector<std::vector<size_t>> matched(queries.size());
    // A null row or an undecided match gives up the whole search, because leaving out or letting
    // in that title would be a guess.
    for (size_t t = 0; t < queries.size(); ++t) {
        const Fetched &before = held->tables[t];
        for (size_t i = 0; i < before.rows.size(); ++i) {
            const std::optional<bool> match = before.rows[i] ? searches[t].matches(*before.rows[i]) : std::nullopt;
            if (!match)
                return false;
            if (*match)
                matched[t].push_back(i);
        }
    }
    for (size_t t = 0; t < queries.size(); ++t) {
        const Fetched &before = held->tables[t];
        Fetched &table = fetched[t];
        table.idsSql = queries[t]->idsSql;
        table.otherValues = valuesButSearched(*queries[t]);
        // With the same generation the matches are final and are copied in their held order,
        // without a statement.
        if (held->generation == generation) {
            table.rows.reserve(matched[t].size());
            table.rowIds.reserve(matched[t].size());
            for (const size_t i : matched[t]) {
                table.rows.push_back(before.rows[i]);
                table.rowIds.push_back(before.rowIds[i]);
            }
            continue;
        }
        // A change since: the titles it touched are tested again, and the rows are the current
        // ones. Where the changes since are not known (too many, made elsewhere) or cannot be
        // told apart per table, the table's own statement answers.
        std::vector<qint64> kept;
        kept.reserve(matched[t].size());
        for (const size_t i : matched[t])
            kept.push_back(before.rowIds[i]);
        // Stays false if the block is not run, so the table is then read by its own statement too.
        // This is decided per table: the others keep what they got from the held rows.
        bool ok = false;
        list.m_manager.executeSQLQuery([&] {
            ok = list.m_rowCache.fetchSince(list.m_manager, *queries[t], held->generation, std::move(kept), table.rows, table.rowIds);
        });
        if (!ok)
            list.fetchTable(queries[t], table);
    }
    return true;
}

// Takes the rows only when the generation, the sorting with its direction, and each table's
// statements and values are the same. Unlike a search it has no way to catch up: a single change
// since makes it return false.
bool CollectionListHeldSearch::heldOtherRows(const CollectionList &list,
                                             const std::vector<std::optional<CatalogueQuery>> &queries, const Request &request,
                                             const QVariantMap &sorting, quint64 generation, std::vector<Fetched> &fetched)
{
    const CollectionList::Held *other = list.m_heldOther.get();
    if (request.searchString || generation == 0 || list.m_dropHeld || !other || other->generation != generation
        || other->key != CollectionListArrangement::heldKey(sorting, ListViewSettings::shared().collectionSortDirection() == 0)
        || other->tables.size() != queries.size() || fetched.size() != queries.size())
        return false;
    // Every table is checked before the first is filled, so that a mismatch in a later one cannot
    // leave a mix of held and empty tables.
    for (size_t t = 0; t < queries.size(); ++t) {
        const std::optional<CatalogueQuery> &query = queries[t];
        const Fetched &before = other->tables[t];
        if (!query || query->idsSql.isEmpty() || before.idsSql != query->idsSql || before.rowsSql != query->rowsSql
            || before.otherValues != valuesButSearched(*query) || before.rowIds.size() != before.rows.size())
            return false;
    }
    // The rows are copied, not moved, so the held list stays whole. The statements and values go
    // along, since later calls compare them to decide whether these rows can be used again.
    for (size_t t = 0; t < queries.size(); ++t) {
        const Fetched &before = other->tables[t];
        fetched[t].rows = before.rows;
        fetched[t].rowIds = before.rowIds;
        fetched[t].idsSql = before.idsSql;
        fetched[t].otherValues = before.otherValues;
        fetched[t].rowsSql = before.rowsSql;
    }
    return true;
}
