#include "database/CollectionRowCache.h"
#include "database/CollectionRowCacheReaders.h"

#include "database/ConnectedGroups.h"
#include "database/StatementCache.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QFile>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <utility>

void CollectionRowCache::closeReaders()
{
    waitForGroupsAhead();
    for (auto &reader : m_readers)
        reader.reset();
}

CollectionRowCache::Reader *CollectionRowCache::readerFor(size_t index)
{
    std::unique_ptr<Reader> &kept = m_readers[index];
    if (kept && kept->connection == m_stamp.connection)
        return kept->statements ? kept.get() : nullptr; // one that failed is not tried again
    waitForGroupsAhead();
    kept = std::make_unique<Reader>();
    Reader *reader = kept.get();
    reader->connection = m_stamp.connection;
    const QByteArray path = QFile::encodeName(VOVovazuduZeridav::databaseFilePath());
    if (sqlite3_open_v2(path.constData(), &reader->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        platform::logLine(QStringLiteral("List rows are read on the catalogue's connection: %1")
                              .arg(QString::fromUtf8(reader->db ? sqlite3_errmsg(reader->db) : "out of memory")));
        return nullptr;
    }
    sqlite3_busy_timeout(reader->db, 1000);
    // A change by the catalogue's connection empties a reader's page cache, and a read steps
    // each title page once, so only the pages every title reaches (indexes, the small lookup
    // tables) are found in it again: a few megabytes hold those. Its pages are heap buffers; a
    // memory map would be dropped with the cache and every page faulted in again, which cost
    // three times as much.
    sqlite3_exec(reader->db, "PRAGMA cache_size = -2048", nullptr, nullptr, nullptr);
    reader->statements = std::make_unique<StatementCache>(reader->db);
    return reader;
}

const ConnectedGroups *CollectionRowCache::connectedGroups(VOVovazuduZeridav &manager)
{
    if (m_connectedGroups && m_connectedGroupsStamp == m_stamp)
        return m_connectedGroups.get();
    if (m_groupsAhead) {
        waitForGroupsAhead();
        const std::shared_ptr<GroupsAhead> ahead = std::exchange(m_groupsAhead, nullptr);
        if (ahead->groups && ahead->stamp == m_stamp) {
            m_connectedGroups = std::move(ahead->groups);
            m_connectedGroupsStamp = m_stamp;
            return m_connectedGroups.get();
        }
        // Read again here: the helper's reader could not, or the catalogue moved on since.
    }
    // Read after the stamp, as the rows are: a commit by another connection meanwhile moves the
    // data version, and the next fetch drops every row read now, and these.
    auto groups = std::make_unique<ConnectedGroups>();
    if (!groups->read([&manager](const QString &sql) { return manager.cachedStatement(sql); })) {
        platform::logLine(QStringLiteral("Connected groups are read per title: %1")
                              .arg(QString::fromUtf8(sqlite3_errmsg(manager.sqliteDatabase()))));
        m_connectedGroups.reset();
        return nullptr;
    }
    m_connectedGroups = std::move(groups);
    m_connectedGroupsStamp = m_stamp;
    return m_connectedGroups.get();
}

void CollectionRowCache::readConnectedGroupsAhead()
{
    if ((m_connectedGroups && m_connectedGroupsStamp == m_stamp) || (m_groupsAhead && m_groupsAhead->stamp == m_stamp))
        return;
    Reader *reader = readerFor(1);
    if (!reader)
        return; // read on the catalogue's connection when wanted
    if (!m_helperQueue)
        m_helperQueue = platform::DispatchQueue::createSerial(QStringLiteral("list rows"));
    auto ahead = std::make_shared<GroupsAhead>();
    ahead->stamp = m_stamp;
    // The queue is serial, so the reader serves this read alone; readers are closed only after
    // it ended (waitForGroupsAhead).
    m_helperQueue->async([ahead, reader] {
        auto groups = std::make_unique<ConnectedGroups>();
        const bool ok = groups->read([reader](const QString &sql) { return reader->statements->statement(sql); });
        std::lock_guard lock(ahead->mutex);
        if (ok)
            ahead->groups = std::move(groups);
        ahead->done = true;
        ahead->ended.notify_all();
    });
    m_groupsAhead = std::move(ahead);
}

void CollectionRowCache::waitForGroupsAhead()
{
    if (!m_groupsAhead)
        return;
    std::unique_lock lock(m_groupsAhead->mutex);
    m_groupsAhead->ended.wait(lock, [this] { return m_groupsAhead->done; });
}
