#include "database/CollectionRowCache.h"
#include "database/CollectionRowCacheParts.h"
#include "database/CollectionRowCacheReaders.h"

#include "database/CatalogueProcessSettings.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/ConnectedGroups.h"
#include "database/SqlNames.h"
#include "database/StatementCache.h"
#include "database/VOVovazuduZeridav.h"
#include "database/RecordPersistence.h"
#include "database/TitleChanges.h"
#include "database/TitleRowsReader.h"
#include "platform/foundation/DispatchQueue.h"

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <utility>

int CollectionRowCacheParts::rowLocalTable(const QString &rowsSql)
{
    static const QRegularExpression reads(QStringLiteral(R"(\b(?:from|join)\s+(disc_items|movie_items|serie_items)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    int table = -1;
    int count = 0;
    for (auto it = reads.globalMatch(rowsSql); it.hasNext(); ++count)
        table = TitleChanges::titleTableIndex(it.next().captured(1).toLatin1().constData());
    return count == 1 ? table : -1;
}

CollectionRowCache::Stamp CollectionRowCache::stampOf(VOVovazuduZeridav &manager)
{
    Stamp stamp;
    sqlite3 *db = manager.sqliteDatabase();
    if (!db)
        return stamp;
    stamp.connection = db;
    stamp.totalChanges = sqlite3_total_changes64(db);
    // Commits of other connections move the data version; this connection's own writes the
    // change count.
    const auto pragma = [&manager](const char *sql) {
        qint64 value = -1;
        if (sqlite3_stmt *statement = manager.cachedStatement(QString::fromLatin1(sql))) {
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_reset(statement);
        }
        return value;
    };
    stamp.dataVersion = pragma("PRAGMA data_version");
    stamp.schemaVersion = pragma("PRAGMA schema_version");
    return stamp;
}

CollectionRowCache::Entry &CollectionRowCache::entryFor(const QString &rowsSql, const CatalogueQuery &query,
                                                       const QStringList &fields)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->rowsSql == rowsSql) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front();
        }
    }
    if (m_entries.size() >= kEntries) {
        m_entries.pop_back();
        ++m_heldRowsChanges;
    }
    Entry &entry = m_entries.emplace_front();
    entry.rowsSql = rowsSql;
    entry.titleTable = CollectionRowCacheParts::rowLocalTable(rowsSql);
    static const QRegularExpression word(QStringLiteral(R"(\w+)"));
    // Those of what it reads: an entry of extra fields is keyed by the whole statement.
    for (auto it = word.globalMatch(fields.join(QLatin1Char('\n')) + QLatin1Char('\n') + query.rowsFrom); it.hasNext();)
        entry.words.insert(it.next().captured().toLower().toLatin1());
    entry.readsView = namesView(entry);
    // The outer statement reads its table once; the fields and joins must not read it again.
    const QRegularExpression ownRead(QStringLiteral(R"(\b(?:from|join)\s+%1\b)").arg(QRegularExpression::escape(query.rowsTable)),
                                     QRegularExpression::CaseInsensitiveOption);
    const qsizetype fromStart = query.rowsFrom.indexOf(query.rowsTable);
    entry.ownTableJoined = fields.join(QLatin1Char('\n')).contains(ownRead)
        || (fromStart >= 0 ? query.rowsFrom.mid(fromStart + query.rowsTable.size()) : query.rowsFrom).contains(ownRead);
    entry.reader = std::make_shared<const TitleRowsReader>(query.rowsTable, fields, query.rowsFrom);
    entry.layouts = std::make_shared<ReadLayouts>();
    entry.rowsTable = query.rowsTable;
    entry.fields = fields;
    entry.from = query.rowsFrom;
    return entry;
}

void CollectionRowCache::keepAsPrevious(Entry &&entry)
{
    if (!entry.rows.isEmpty())
        m_previous.push_back(std::move(entry));
}

namespace {

// Whether a row read again is the held-back one: its very object, or the same values under an
// equal layout, or under the same names. A row renamed in part (a genre renamed) reads its new
// names in columns of its own: read again whole (a change no title can be found for), it is still
// the held one, and its title keeps its record, place and kept values rather than being made
// again beside the list shown. Rows of one statement share a layout, so each pair of layouts is
// compared once.
class SameAsPrevious {
public:
    bool operator()(const RecordRow &previous, const RecordRow &row)
    {
        if (&previous == &row)
            return true;
        switch (layouts(previous, row)) {
        case Layouts::equal:
            return previous.sameValues(row);
        case Layouts::sameNames:
            return previous.sameValuesByName(row);
        case Layouts::other:
            break;
        }
        return false;
    }

private:
    enum class Layouts : char { equal, sameNames, other };
    Layouts layouts(const RecordRow &a, const RecordRow &b)
    {
        const std::pair<const void *, const void *> key{a.layout().get(), b.layout().get()};
        for (const auto &[pair, known] : m_known)
            if (pair == key)
                return known;
        const Layouts known = *a.layout() == *b.layout()      ? Layouts::equal
            : a.layout()->sameNames(*b.layout()) ? Layouts::sameNames
                                                 : Layouts::other;
        m_known.emplace_back(key, known);
        return known;
    }
    std::vector<std::pair<std::pair<const void *, const void *>, Layouts>> m_known;
};

} // namespace

const QHash<qint64, CollectionRowCache::Row> *CollectionRowCache::previousRows(const QString &rowsSql) const
{
    const auto kept = std::find_if(m_previous.begin(), m_previous.end(),
                                   [&rowsSql](const Entry &entry) { return entry.rowsSql == rowsSql; });
    return kept == m_previous.end() ? nullptr : &kept->rows;
}

void CollectionRowCache::swapForPrevious(const QHash<qint64, Row> &previous, FetchedRows &rows)
{
    SameAsPrevious same;
    for (auto &[rowid, row] : rows) {
        const auto found = previous.constFind(rowid);
        if (found != previous.constEnd() && same(**found, *row))
            row = *found;
    }
}

void CollectionRowCache::reusePrevious(const QString &rowsSql, FetchedRows &rows)
{
    const auto kept = std::find_if(m_previous.begin(), m_previous.end(),
                                   [&rowsSql](const Entry &entry) { return entry.rowsSql == rowsSql; });
    if (kept == m_previous.end())
        return;
    SameAsPrevious same;
    QHash<qint64, Row> &previous = kept->rows;
    for (auto &[rowid, row] : rows) {
        const auto found = previous.find(rowid);
        if (found == previous.end())
            continue;
        if (same(**found, *row)) {
            // One read through another row than the fresh one: no longer known to read
            // through the held rows.
            if (row->base() != (*found)->base())
                ++m_heldRowsChanges;
            row = *found;
        }
        previous.erase(found);
    }
    if (previous.isEmpty())
        m_previous.erase(kept);
}

// A few titles (those an edit touched) read their connected groups by the subquery; the groups
// of every title cost about as much as those of a thousand.
constexpr size_t kConnectedInBulk = 2048;

CollectionRowCache::CollectionRowCache() = default;

CollectionRowCache::~CollectionRowCache()
{
    waitForGroupsAhead();
}

void CollectionRowCache::clear()
{
    std::lock_guard lock(m_mutex);
    waitForGroupsAhead();
    m_groupsAhead.reset();
    m_entries.clear();
    ++m_heldRowsChanges;
    m_previous.clear();
    m_searched.clear();
    m_heldIds.clear();
    m_changeLog.clear();
    m_loggedRows = 0;
    ++m_generation;
    m_loggedSince = m_generation;
    m_stamp = {};
    m_connectedGroups.reset();
    // The catalogue file may be replaced.
    for (auto &reader : m_readers)
        reader.reset();
}

bool CollectionRowCache::readMissing(VOVovazuduZeridav &manager, const TitleRowsReader &rowsReader,
                                     const std::vector<qint64> &missing, FetchedRows &rows, const Row *bases,
                                     const QHash<qint64, Row> *previous, ReadLayouts *readLayouts)
{
    const TitleRowsReader::StatementFor onCatalogue = [&manager](const QString &sql) { return manager.cachedStatement(sql); };
    const auto onReader = [](Reader *reader) {
        return TitleRowsReader::StatementFor([reader](const QString &sql) { return reader->statements->statement(sql); });
    };

    // Many rows (the first rebuild or search, or one after a change) are read in parts, taken in
    // turn by this thread and a helper: a helper slowed by a busy machine, or not started at all
    // because its worker is busy, takes fewer, and this thread never waits for one to start.
    constexpr size_t kPart = 512;
    const size_t parts = (missing.size() + kPart - 1) / kPart;
    const ConnectedGroups *connected =
        rowsReader.readsConnectedGroups() && missing.size() >= kConnectedInBulk ? connectedGroups(manager) : nullptr;
    Reader *first = readerFor(0);
    Reader *second = first && parts >= 2 ? readerFor(1) : nullptr;
    std::vector<FetchedRows> partRows(parts);
    enum PartState : char { Unread, ReadHere, ReadByHelper, Failed, Taken };
    const std::unique_ptr<std::atomic<char>[]> partState(new std::atomic<char>[parts]);
    for (size_t part = 0; part < parts; ++part)
        partState[part].store(Unread, std::memory_order_relaxed);

    struct Turns {
        std::atomic<size_t> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        bool closed = false; // every part taken: a helper starting now leaves at once
        bool helping = false;
        std::vector<FetchedRows> made; // the helper's rows, made again here, for it to free
    };
    const auto turns = std::make_shared<Turns>();
    // The helper's rows are made again here, part by part as it ends them, and its own are freed
    // on its thread: what the list keeps is then all made on this thread, and the helper's
    // allocator arena holds a few parts at a time, which it reuses, instead of half the list's
    // rows. Freed here, they would come back from this thread's cache as the next copies.
    const auto takeHelperParts = [&] {
        for (size_t part = 0; part < parts; ++part) {
            if (partState[part].load(std::memory_order_acquire) != ReadByHelper)
                continue;
            SameAsPrevious same;
            FetchedRows read = std::move(partRows[part]);
            FetchedRows &taken = partRows[part];
            taken.reserve(read.size());
            for (const auto &[rowid, row] : read) {
                const auto found = previous ? previous->constFind(rowid) : QHash<qint64, Row>::const_iterator();
                taken.emplace_back(rowid, previous && found != previous->constEnd() && same(**found, *row) ? *found : row->copy());
            }
            {
                std::lock_guard lock(turns->mutex);
                turns->made.push_back(std::move(read));
            }
            partState[part].store(Taken, std::memory_order_relaxed);
        }
    };
    // Reads parts on a reader until none is left; with `onCatalogueToo`, a part the reader
    // cannot read (the file locked, a statement it cannot prepare) on the catalogue's
    // connection, which belongs to the fetching thread.
    const auto takeParts = [&](Reader *reader, bool onCatalogueToo) {
        CatalogueProcessSettings::adviseHugePagesForThisThread();
        TitleRowsReader::Layouts own;
        TitleRowsReader::Layouts &layouts = readLayouts ? readLayouts->perThread[onCatalogueToo ? 0 : 1] : own;
        for (size_t part; (part = turns->next.fetch_add(1)) < parts;) {
            const size_t from = part * kPart;
            const size_t count = std::min(kPart, missing.size() - from);
            FetchedRows &read = partRows[part];
            const Row *partBases = bases ? bases + from : nullptr;
            bool ok = reader && rowsReader.read(onReader(reader), missing.data() + from, count, read, partBases, &layouts, connected);
            if (!ok && onCatalogueToo) {
                read.clear();
                ok = rowsReader.read(onCatalogue, missing.data() + from, count, read, partBases, &layouts, connected);
            }
            if (!ok) {
                partState[part].store(Failed, std::memory_order_release);
                continue;
            }
            if (!onCatalogueToo) {
                partState[part].store(ReadByHelper, std::memory_order_release);
                std::vector<FetchedRows> made;
                {
                    std::lock_guard lock(turns->mutex);
                    made.swap(turns->made);
                    turns->finished.notify_all();
                }
                continue;
            }
            // Rows equal to ones dropped by the last change are those, and the ones just read
            // go at once: a rebuild after a change that no title can be found for reads every row
            // again, and would otherwise hold two of each until all are read.
            if (previous)
                swapForPrevious(*previous, read);
            partState[part].store(ReadHere, std::memory_order_relaxed);
            takeHelperParts();
        }
    };
    if (second) {
        if (!m_helperQueue)
            m_helperQueue = platform::DispatchQueue::createSerial(QStringLiteral("list rows"));
        // What it refers to on this thread's stack lives until `closed`, which it checks first.
        m_helperQueue->async([turns, &takeParts, second] {
            {
                std::lock_guard lock(turns->mutex);
                if (turns->closed)
                    return;
                turns->helping = true;
            }
            takeParts(second, false);
            std::lock_guard lock(turns->mutex);
            turns->helping = false;
            turns->finished.notify_all();
        });
    }
    takeParts(first, true);
    {
        std::unique_lock lock(turns->mutex);
        turns->closed = true;
        while (turns->helping) {
            lock.unlock();
            takeHelperParts();
            lock.lock();
            if (turns->helping)
                turns->finished.wait(lock);
        }
    }
    takeHelperParts();
    if (!turns->made.empty())
        m_helperQueue->async([made = std::move(turns->made)] {});

    bool ok = true;
    // Room for exactly the rows read: grown part by part, the list would be copied as it grows
    // and held twice over meanwhile.
    size_t read = rows.size();
    for (const FetchedRows &part : partRows)
        read += part.size();
    rows.reserve(read);
    for (size_t part = 0; part < parts && ok; ++part) {
        if (partState[part].load(std::memory_order_relaxed) == Failed) { // the helper's reader could not
            const size_t from = part * kPart;
            partRows[part].clear();
            ok = rowsReader.read(onCatalogue, missing.data() + from, std::min(kPart, missing.size() - from),
                                 partRows[part], bases ? bases + from : nullptr, nullptr, connected);
        }
        rows.insert(rows.end(), std::make_move_iterator(partRows[part].begin()), std::make_move_iterator(partRows[part].end()));
    }
    if (ok)
        m_rowsRead += qint64(rows.size());
    return ok;
}

void CollectionRowCache::keep(FetchedRows &rows, Entry &entry, const std::vector<qint64> *rowIds, std::vector<Row> *ordered)
{
    reusePrevious(entry.rowsSql, rows);
    // Both are in title order: a look-up of each in the entry's table would reach a hundred
    // thousand places in it on a first switch.
    for (size_t i = 0, next = 0; ordered && i < ordered->size() && next < rows.size(); ++i) {
        if ((*ordered)[i] || (*rowIds)[i] != rows[next].first)
            continue;
        (*ordered)[i] = rows[next++].second;
    }
    const qsizetype heldBefore = entry.rows.size();
    entry.rows.reserve(entry.rows.size() + qsizetype(rows.size()));
    for (auto &[rowid, row] : rows)
        entry.rows.insert(rowid, std::move(row));
    if (entry.rows.size() != heldBefore + qsizetype(rows.size())) // a held row replaced
        ++m_heldRowsChanges;
}

bool CollectionRowCache::fetchMissing(VOVovazuduZeridav &manager, const std::vector<qint64> &missing, Entry &entry)
{
    FetchedRows rows;
    if (!readMissing(manager, *entry.reader, missing, rows, {}, previousRows(entry.rowsSql), entry.layouts.get()))
        return false;
    keep(rows, entry);
    return true;
}

bool CollectionRowCache::fetchRows(VOVovazuduZeridav &manager, const std::vector<qint64> &missing, Entry &entry)
{
    std::vector<qint64> stale;
    std::vector<qint64> whole;
    for (const qint64 id : missing)
        (entry.stale.contains(id) ? stale : whole).push_back(id);
    if (!stale.empty()) {
        const QStringList fields = QStringList{entry.rowsTable + QStringLiteral(".rowid as rowid")} + entry.staleFields;
        // Fields that each walk a child table of their own read nothing the joins add (each adds at
        // most one row): the title statement then steps the title table alone.
        const TitleRowsReader bare(entry.rowsTable, fields, entry.rowsTable);
        const TitleRowsReader reader = bare.childSqls().size() == entry.staleFields.size()
            ? bare
            : TitleRowsReader(entry.rowsTable, fields, entry.from);
        QStringList names;
        for (const QString &field : std::as_const(entry.staleFields))
            names << sql_names::aliasOf(field);
        // A row read in part before reads through the row it was read from, so that renames do
        // not pile up rows; one read in part twice over other fields is read again whole. Decided
        // here, once per layout: both reading threads then only look up.
        std::vector<std::pair<const RecordRow::Layout *, bool>> flattened;
        std::vector<Row> bases;
        std::vector<Row> staleRows;
        bases.reserve(stale.size());
        staleRows.reserve(stale.size());
        for (const qint64 id : stale) {
            const Row &row = staleRows.emplace_back(entry.stale.value(id));
            if (!row->base()) {
                bases.push_back(row);
                continue;
            }
            auto known = std::find_if(flattened.begin(), flattened.end(),
                                      [&row](const auto &layout) { return layout.first == row->layout().get(); });
            if (known == flattened.end()) {
                const int own = row->base()->layout()->columnCount();
                known = flattened.insert(flattened.end(), {row->layout().get(), row->layout()->names().mid(own) == names});
            }
            bases.push_back(known->second ? row->base() : row->base()->base() ? Row() : row);
        }
        FetchedRows read;
        if (!renamedRows(manager, entry, stale, staleRows, bases, read) && !readMissing(manager, reader, stale, read, bases.data()))
            return false;
        for (const auto &[rowid, row] : read)
            entry.stale.remove(rowid);
        keep(read, entry);
        // Titles the part did not read (left out above) are read whole.
        for (const qint64 id : stale) {
            if (entry.stale.remove(id))
                whole.push_back(id);
        }
        std::sort(whole.begin(), whole.end());
    }
    return whole.empty() || fetchMissing(manager, whole, entry);
}

bool CollectionRowCache::fetchMerged(VOVovazuduZeridav &manager, const std::vector<qint64> &missing,
                                     const std::vector<Row> &bases, Entry &entry, const std::vector<qint64> &rowIds,
                                     std::vector<Row> &ordered)
{
    // The held row's columns, then the extra ones after the extras' own rowid: the columns the
    // whole statement gives. The held row's columns are read through it, not copied: a sort
    // switch then costs the extra fields alone, and what was made from the held row (sort
    // values, places) serves. The held rows come as found before, in the titles' order: looked
    // up again by rowid on both threads they cost a first switch a tenth of its time.
    FetchedRows rows;
    if (!readMissing(manager, *entry.reader, missing, rows, bases.data(), previousRows(entry.rowsSql), entry.layouts.get()))
        return false;
    // A row taken over from before a change may read through a row no longer held.
    for (size_t r = 0, m = 0; r < rows.size(); ++r) {
        while (m < missing.size() && missing[m] < rows[r].first)
            ++m;
        if (m == missing.size() || missing[m] != rows[r].first || rows[r].second->base() != bases[m]) {
            ++m_heldRowsChanges;
            break;
        }
    }
    keep(rows, entry, &rowIds, &ordered);
    return true;
}

void CollectionRowCache::readViews(VOVovazuduZeridav &manager)
{
    m_views.clear();
    m_viewsSchema = m_stamp.schemaVersion;
    sqlite3_stmt *views = manager.cachedStatement(QStringLiteral("select name from sqlite_schema where type = 'view'"));
    if (!views || !CollectionRowCacheParts::stepAll(views, [&] { m_views.push_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(views, 0))).toLower()); })) {
        m_viewsSchema = -1; // read again next time; until then every entry counts as reading a view
        m_views.clear();
    }
    for (Entry &entry : m_entries)
        entry.readsView = namesView(entry);
}

bool CollectionRowCache::namesView(const Entry &entry) const
{
    return m_viewsSchema < 0 || readsAny(entry, m_views);
}

bool CollectionRowCache::followBase(VOVovazuduZeridav &manager, const std::vector<qint64> &rowIds, Entry &base, Entry &entry,
                                    std::vector<Row> &ordered, std::vector<qint64> &missing, std::vector<Row> &missingBases)
{
    // An empty entry reads through no held row; rows made over the held ones then, or since
    // checked against them, read through them while no held row changes.
    if (entry.rows.isEmpty()) {
        entry.basesCheckedWith = &base;
        entry.basesCheckedAt = m_heldRowsChanges;
    }
    if (entry.basesCheckedWith == &base && entry.basesCheckedAt == m_heldRowsChanges) {
        // Every title's row at hand is the whole answer; any other title goes the long way.
        ordered.reserve(rowIds.size());
        for (const qint64 id : rowIds) {
            const auto found = std::as_const(entry.rows).find(id);
            if (found == entry.rows.cend() || !(*found)->base())
                break;
            ordered.push_back(*found);
        }
        if (ordered.size() == rowIds.size())
            return true;
        ordered.clear();
    }
    // The held rows first, found once: a fetch of missing ones moves those found.
    std::vector<const Row *> held(rowIds.size(), nullptr);
    const auto findHeld = [&] {
        std::vector<qint64> lacking;
        for (size_t i = 0; i < rowIds.size(); ++i) {
            const auto found = base.rows.constFind(rowIds[i]);
            held[i] = found == base.rows.constEnd() ? nullptr : &*found;
            if (!held[i])
                lacking.push_back(rowIds[i]);
        }
        return lacking;
    };
    const std::vector<qint64> baseMissing = findHeld();
    if (!baseMissing.empty()) {
        if (!fetchRows(manager, baseMissing, base))
            return false;
        findHeld();
    }
    // Rows made again over a held row of one layout share one layout.
    std::vector<std::pair<std::pair<const void *, const void *>, std::shared_ptr<const RecordRow::Layout>>> layouts;
    size_t checked = 0;
    for (size_t i = 0; i < rowIds.size(); ++i) {
        const auto found = entry.rows.find(rowIds[i]);
        if (found == entry.rows.end() || !held[i] || !(*found)->base()) {
            if (found != entry.rows.end())
                entry.rows.erase(found);
            missing.push_back(rowIds[i]);
            missingBases.push_back(held[i] ? *held[i] : Row());
            ordered.emplace_back();
            continue;
        }
        const Row &row = *found;
        const Row &heldRow = *held[i];
        if (row->base() != heldRow) {
            const std::pair<const void *, const void *> key{heldRow->layout().get(), row->layout().get()};
            auto layout = std::find_if(layouts.begin(), layouts.end(), [&key](const auto &known) { return known.first == key; });
            if (layout == layouts.end()) {
                const QStringList own = row->layout()->names().mid(row->base()->layout()->columnCount());
                layout = layouts.insert(layouts.end(), {key, std::make_shared<const RecordRow::Layout>(heldRow->layout()->names() + own)});
            }
            auto fresh = std::make_shared<RecordRow>(layout->second, heldRow);
            fresh->appendColumnsOf(*row, 0);
            *found = std::move(fresh);
        }
        ordered.push_back(*found);
        ++checked;
    }
    // Every row of the entry checked or dropped: each reads through the row held for its title.
    if (checked == size_t(entry.rows.size())) {
        entry.basesCheckedWith = &base;
        entry.basesCheckedAt = m_heldRowsChanges;
    }
    return true;
}

quint64 CollectionRowCache::generation(VOVovazuduZeridav &manager)
{
    std::lock_guard lock(m_mutex);
    const Stamp stamp = stampOf(manager);
    if (stamp.dataVersion < 0)
        return 0;
    follow(manager, stamp);
    return m_generation;
}

bool CollectionRowCache::followNow(VOVovazuduZeridav &manager)
{
    const Stamp stamp = stampOf(manager);
    if (stamp.dataVersion < 0)
        return false;
    follow(manager, stamp);
    if (stamp.schemaVersion != m_viewsSchema)
        readViews(manager);
    return true;
}

bool CollectionRowCache::fetch(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<Row> &rows,
                               std::vector<qint64> *fetchedIds)
{
    if (query.idsSql.isEmpty() || query.rowsSql.isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    std::vector<qint64> rowIds;
    if (!followNow(manager) || !titleIds(manager, query, rowIds) || !rowsOf(manager, query, rowIds, rows))
        return false;
    if (fetchedIds)
        fetchedIds->insert(fetchedIds->end(), rowIds.begin(), rowIds.end());
    return true;
}

bool CollectionRowCache::fetchSince(VOVovazuduZeridav &manager, const CatalogueQuery &query, quint64 since,
                                    std::vector<qint64> kept, std::vector<Row> &rows, std::vector<qint64> &rowIds)
{
    if (query.idsSql.isEmpty() || query.idsWithinSql.isEmpty() || query.rowsSql.isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    std::vector<qint64> touched;
    if (!followNow(manager) || !touchedSince(query, CollectionRowCacheParts::rowLocalTable(query.idsSql), since, touched)
        || !retest(manager, query, touched, kept) || !rowsOf(manager, query, kept, rows))
        return false;
    rowIds.insert(rowIds.end(), kept.begin(), kept.end());
    return true;
}

void CollectionRowCache::readAhead(VOVovazuduZeridav &manager, const CatalogueQuery &query, const std::vector<qint64> &rowIds,
                                   std::vector<Row> &rows)
{
    rows.clear();
    if (query.idsSql.isEmpty() || query.rowsSql.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    // A title the statement no longer lists (removed since) is simply not kept.
    if (!followNow(manager) || !rowsOf(manager, query, rowIds, rows) || rows.size() != rowIds.size())
        rows.clear();
}

size_t CollectionRowCache::heldRowCount(const QString &rowsSql)
{
    std::lock_guard lock(m_mutex);
    const auto entry = std::find_if(m_entries.cbegin(), m_entries.cend(), [&rowsSql](const Entry &e) { return e.rowsSql == rowsSql; });
    return entry == m_entries.cend() ? 0 : size_t(entry->rows.size());
}

bool CollectionRowCache::rowsOf(VOVovazuduZeridav &manager, const CatalogueQuery &query, const std::vector<qint64> &rowIds,
                                std::vector<Row> &rows)
{
    // With extra fields (a sort's), the rows are the held rows of the template's fields with the
    // extras read on their own; the base entry first, so that making the other keeps it.
    const bool merged = query.rowsBaseFields > 0 && query.rowsBaseFields < query.rowsFields.size();
    const QString rowId = query.rowsTable + QStringLiteral(".rowid as rowid");
    Entry *base = merged ? &entryFor(query.rowsBaseSql, query, query.rowsFields.mid(0, query.rowsBaseFields)) : nullptr;
    Entry &entry = merged ? entryFor(query.rowsSql, query, QStringList{rowId} + query.rowsFields.mid(query.rowsBaseFields))
                          : entryFor(query.rowsSql, query, query.rowsFields);
    entry.onHeldRows = merged;
    // At least this many rows are read, their connected groups with them.
    if (entry.reader->readsConnectedGroups() && rowIds.size() >= size_t(entry.rows.size()) + kConnectedInBulk)
        readConnectedGroupsAhead();
    // The held rows in place, a gap for each missing one: one look-up per title when all are held.
    std::vector<Row> ordered;
    ordered.reserve(rowIds.size());
    std::vector<qint64> missing;
    std::vector<Row> missingBases;
    if (base) {
        if (!followBase(manager, rowIds, *base, entry, ordered, missing, missingBases))
            return false;
    } else {
        for (const qint64 id : rowIds) {
            const auto found = entry.rows.constFind(id);
            if (found == entry.rows.constEnd()) {
                missing.push_back(id);
                ordered.emplace_back();
            } else {
                ordered.push_back(*found);
            }
        }
    }
    if (!missing.empty()) {
        if (!(base ? fetchMerged(manager, missing, missingBases, entry, rowIds, ordered) : fetchRows(manager, missing, entry)))
            return false;
        for (size_t i = 0; i < ordered.size(); ++i) {
            if (ordered[i])
                continue;
            const auto found = entry.rows.constFind(rowIds[i]);
            if (found == entry.rows.constEnd())
                return false; // a title the fields statement did not return: the caller runs the query
            ordered[i] = *found;
        }
    }
    if (rows.empty())
        rows = std::move(ordered);
    else
        rows.insert(rows.end(), std::make_move_iterator(ordered.begin()), std::make_move_iterator(ordered.end()));
    return true;
}
