/*
 * Opens, rebuilds and guards a single SQLite catalogue file, and funnels the statements here
 * through one serial queue. A caller's block passes an ownership check under the transaction
 * mutex, runs on the queue, and then has its outcome read back from the connection itself. The
 * same connection state decides which thread owns an open transaction, so raw begin and commit
 * text stays in step with the bookkeeping. Opening and closing also hop to the queue, but run in
 * place when already on it, which lets a full clear close, delete and reopen within one block. The
 * stamp resets and small counts at the end are ordinary users of that path.
 */
#include "database/VOVovazuduZeridav.h"

#include "collection/PersonsContent.h"
#include "database/CatalogueCheck.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CatalogueSchema.h"
#include "database/CatalogueSettings.h"
#include "database/SqliteError.h"
#include "database/StatementCache.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <typeinfo>

namespace {

// Hands out a reference to one function-local object, so the setter and the waiting code share it.
// It has no lock of its own.
std::function<void()> &transactionWaitObserver()
{
    static std::function<void()> observer;
    return observer;
}

// Guards sharedInstance through making, opening and destroying it. It is not recursive, so nothing
// reached while the shared manager is being opened or destroyed may call sharedManager() on the
// same thread.
std::mutex sharedMutex;
std::unique_ptr<VOVovazuduZeridav> sharedInstance;

// The handler lives outside the manager, so it can be set before the first sharedManager() and
// survives resetSharedManager().
std::mutex handlerMutex;
std::function<void()> afterClearHandler;

const QString databaseFileName = QStringLiteral("movies.sqlite");

QString appendPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

platform::Error sqliteError(sqlite3 *db, int rc)
{
    return SqliteError::error(db, rc, QStringLiteral("DB"), -1);
}

// A block whose last call was a step leaves SQLITE_ROW or SQLITE_DONE as the connection's result
// rather than SQLITE_OK, so all three count as success.
bool isSuccessCode(int rc)
{
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}



} // namespace

// --- the shared instance and its files ---

VOVovazuduZeridav &VOVovazuduZeridav::sharedManager()
{
    // The lock is held until the catalogue has been opened, so a second thread never gets a
    // manager that is still half set up. The result of the opening is not passed on: with no data
    // root the caller gets a manager whose connection is null.
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance) {
        sharedInstance = std::make_unique<VOVovazuduZeridav>();
        sharedInstance->copyAndOpenDatabaseFile();
    }
    return *sharedInstance;
}

// References obtained earlier from sharedManager() dangle after this, so no other thread may still
// be using the manager. The lock also covers the forgetting step, which keeps a concurrent
// sharedManager() from opening a new catalogue before it is done.
void VOVovazuduZeridav::resetSharedManager()
{
    std::lock_guard lock(sharedMutex);
    sharedInstance.reset();
    CatalogueCheck::forget();
}

QString VOVovazuduZeridav::dbFolderPath()
{
    return appendPath(platform::Paths::documentsDirectory(), QStringLiteral(".Database"));
}

QString VOVovazuduZeridav::coversDirPath() { return appendPath(dbFolderPath(), QStringLiteral("CoversFolder")); }

QString VOVovazuduZeridav::databaseFilePath() { return appendPath(dbFolderPath(), databaseFileName); }

VOVovazuduZeridav::VOVovazuduZeridav()
    : m_databaseQueue(platform::DispatchQueue::createSerial(QStringLiteral("com.filvano.databaseQueue")))
{
}

// The body runs while the members still exist, which closing needs: it uses the queue, the
// statement cache and the transaction mutex. Code that reaches the queue while the members are
// being destroyed finds m_db null.
VOVovazuduZeridav::~VOVovazuduZeridav() { closeSQLiteConnection(); }

void VOVovazuduZeridav::setAfterClearHandler(std::function<void()> handler)
{
    std::lock_guard lock(handlerMutex);
    afterClearHandler = std::move(handler);
}

// --- cached resources ---

QVariantMap VOVovazuduZeridav::configPlist()
{
    // Held during the read as well, so two threads asking first do not both load the file. The
    // caller gets its own map value and needs no lock to use it.
    std::lock_guard lock(m_resourceMutex);
    if (!m_configPlist) {
        const QString path = platform::Bundle::pathForResource(QStringLiteral("VOVovazuduZeridav"), QStringLiteral("plist"));
        auto plist = platform::PropertyList::readFile(path);
        // A bundled resource.
        if (!plist.ok() || plist.value().typeId() != QMetaType::QVariantMap)
            qFatal("Can't load config plist: %s", qPrintable(path));
        m_configPlist = plist.value().toMap();
    }
    return *m_configPlist;
}

QVariant VOVovazuduZeridav::configValue(const QString &key)
{
    const QVariantMap config = configPlist();
    const auto it = config.constFind(key);
    // Keys are named in code and held by the bundled configuration.
    if (it == config.constEnd())
        qFatal("no %s in plist", qPrintable(key));
    return *it;
}

QVariantMap VOVovazuduZeridav::rateNamesForSerie(bool serie)
{
    std::lock_guard lock(m_resourceMutex);
    if (!m_rateNames) {
        const QString path = platform::Bundle::pathForResource(QStringLiteral("ParentalRates"), QStringLiteral("plist"));
        auto plist = platform::PropertyList::readFile(path);
        // A bundled resource.
        if (!plist.ok() || plist.value().typeId() != QMetaType::QVariantMap)
            qFatal("Can't load parental rates plist: %s", qPrintable(path));
        m_rateNames = plist.value().toMap();
    }
    // A missing table gives an empty map here, while a missing or malformed file stops the program
    // above.
    return m_rateNames->value(serie ? QStringLiteral("serieItems") : QStringLiteral("discItems")).toMap();
}

// --- opening and closing ---

void VOVovazuduZeridav::moveOldLayout()
{
    // The old database file is the sign that a move is due; once it has left the caches folder,
    // later calls return at once. This has to run before copyAndOpenDatabaseFile() looks for the
    // catalogue, or the template would be copied into the place the user's file should take.
    const QString caches = platform::Paths::cachesDirectory();
    if (!QFileInfo::exists(appendPath(caches, databaseFileName)))
        return;
    const QString folder = dbFolderPath();
    qInfo("Moving database to %s", qPrintable(folder));
    QDir().mkpath(folder);
    const QStringList names{databaseFileName, QStringLiteral("Covers"), QStringLiteral("MiniThumbs"),
                            QStringLiteral("CoverFlow"),
                            platform::Device::isPad() ? QStringLiteral("iPadWall") : QStringLiteral("iPhoneWall")};
    // Each entry is moved on its own, and a failure is only logged, so an absent thumbnail folder
    // does not stop the rest. On a pad the last name is "iPadWall", elsewhere "iPhoneWall".
    for (const QString &name : names) {
        const QString source = appendPath(caches, name);
        const QString destination = appendPath(folder, name);
        if (QDir().rename(source, destination))
            qInfo("%s moved", qPrintable(name));
        else
            qWarning("Error while moving %s to %s - %s", qPrintable(source), qPrintable(destination),
                     QFileInfo::exists(source) ? "the move failed" : "no such file");
    }
}

// Can be called again on a manager that is already open, as clearDatabase() does. An existing
// catalogue is never overwritten, since the template is copied only when the file is absent. A
// failed copy is logged and the opening still goes ahead. False means only that there was no data
// root.
bool VOVovazuduZeridav::copyAndOpenDatabaseFile()
{
    // With the root taken away the catalogue stays closed: any default folder would be the
    // user's own catalogue.
    if (platform::Paths::documentsDirectory().isEmpty()) {
        qWarning("No data root: the catalogue stays closed");
        return false;
    }
    moveOldLayout();
    const QString folder = dbFolderPath();
    const QString file = databaseFilePath();
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(folder);
        const QString templatePath = platform::Bundle::pathForResource(databaseFileName);
        if (templatePath.isEmpty() || !QFile::copy(templatePath, file))
            qWarning("Can't copy the template catalogue \"%s\" to %s", qPrintable(templatePath), qPrintable(file));
        else
            makeFilePrivate(file);
    }
    qInfo("DB file path = %s", qPrintable(file));
    platform::Paths::excludeFromBackup(folder);

    // openSQLiteConnection() returns early when a connection exists, so without this close the
    // manager would keep the old connection instead of opening the file now on disk.
    closeSQLiteConnection();
    openSQLiteConnection();

    const QString covers = coversDirPath();
    // The private data root is unusable: nothing could be stored or shown.
    if (!QFileInfo(covers).isDir() && !QDir().mkpath(covers))
        qFatal("coversDirPath was not created");
    return true;
}

void VOVovazuduZeridav::openSQLiteConnection()
{
    // m_db and m_statements are set and cleared on the queue only, so a block there never sees
    // them change halfway through.
    runOnQueue([this] {
        if (m_db)
            return;
        const QByteArray path = QFile::encodeName(databaseFilePath());
        sqlite3 *db = nullptr;
        const int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // The text is copied into a QByteArray before the close, because the message belongs
            // to the connection. SQLite can leave the handle null when it has no memory for it,
            // and then only the result code can be described.
            const QByteArray message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close_v2(db);
            // The catalogue file cannot be opened or made at all: nothing could be stored or shown.
            qFatal("Can't open sqlite connection: %s", message.constData());
        }
        // The list's reader connections read beside this one: a write that finds one reading
        // waits for it rather than failing with "database is locked", which lost the write.
        sqlite3_busy_timeout(db, 5000);
        m_db = db;
        // The cache is made from the open connection and must be dropped before that connection is
        // closed.
        m_statements = std::make_unique<StatementCache>(m_db);
        insertUltraHDOnce();
        (void)CatalogueSchema::makeOpeningIndexes(m_db);
    });
}

// Checked on every open, not once per installation: a catalogue made again from the template
// must get the row too. Named columns keep the insert working on a table with more columns.
void VOVovazuduZeridav::insertUltraHDOnce()
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db,
                                "INSERT INTO disc_item_types (name, sort) SELECT '4K Ultra HD', 0 WHERE NOT EXISTS "
                                "(SELECT 1 FROM disc_item_types WHERE name = '4K Ultra HD')",
                                nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        qWarning("Can't add the disc type 4K Ultra HD: %s", message ? message : sqlite3_errstr(rc));
    // SQLite allocates the message, so its own free function has to release it; null is accepted.
    sqlite3_free(message);
    CatalogueSettings::setUltraHDTypeAdded();
}

void VOVovazuduZeridav::closeSQLiteConnection()
{
    // A background copy of the catalogue stops first; the previous copy stays. (On the database
    // queue it cannot be waited for: its next turn finds the connection gone.)
    CatalogueCheck::stopLastGoodBackup();
    if (!m_databaseQueue->isCurrent())
        CatalogueCheck::waitForLastGoodBackup();
    runOnQueue([this] {
        if (!m_db)
            return;
        // Prepared statements belong to the connection. sqlite3_close_v2() keeps a connection
        // alive internally while any of them remain, so the cache goes first.
        m_statements.reset();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    });
    // A closed connection has no transaction, so ownership is dropped whichever thread held it;
    // otherwise waiting threads would sleep on for an owner that has nothing left to commit.
    // Taking this mutex inside a block is possible because executeSQLQuery() does not hold it
    // while the block runs.
    std::lock_guard lock(m_transactionMutex);
    m_transactionOwner.reset();
    m_transactionChanged.notify_all();
}

bool VOVovazuduZeridav::clearDatabase()
{
    CatalogueSettings::clearSynchronisationStamps();
    // Closing, deleting and reopening form a single block, so no other statement can run between
    // them and meet a missing file. The nested open and close calls work because runOnQueue() runs
    // in place on the queue. The call itself must come from outside a block, since
    // executeSQLQuery() stops the program otherwise.
    executeSQLQuery([this] {
        closeSQLiteConnection();
        qInfo("Removing db files");
        const QString covers = coversDirPath();
        // NoDotAndDotDot is essential: with ".." among the entries, the recursive removal below
        // would take the whole database folder. Hidden and system entries are listed so that they
        // go too.
        const QStringList entries = QDir(covers).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString path = appendPath(covers, entry);
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        const QString folder = dbFolderPath();
        // Includes the folder names that moveOldLayout() brings along, and both wall names
        // whatever the device.
        for (const char *name : {"movies.sqlite", "CoversFolder", "Covers", "iPadWall", "iPhoneWall", "MiniThumbs", "CoverFlow"}) {
            const QString path = appendPath(folder, QString::fromLatin1(name));
            const QFileInfo info(path);
            if (!info.exists())
                continue;
            qInfo("%s removed", name);
            if (info.isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        copyAndOpenDatabaseFile();
    });
    // The handler is copied under the lock and queued outside it, so it may itself call
    // setAfterClearHandler(). The catalogue has been reopened by then, and this method does not
    // wait for the handler to finish.
    std::function<void()> handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = afterClearHandler;
    }
    if (handler)
        platform::DispatchQueue::main().async(handler);
    return true;
}

// --- statement blocks ---

void VOVovazuduZeridav::runOnQueue(const Block &block)
{
    // Waiting synchronously on a serial queue from one of its own blocks would never end, so code
    // already on the queue runs the block directly.
    if (m_databaseQueue->isCurrent())
        block();
    else
        m_databaseQueue->sync(block);
}

void VOVovazuduZeridav::setTransactionWaitObserver(std::function<void()> observer)
{
    transactionWaitObserver() = std::move(observer);
}

// The caller must hold m_transactionMutex. The wait releases it while sleeping and holds it again
// on return, so the caller can act on the free state before another thread changes it. The
// observer runs with the mutex held and must not call back into methods that take it.
void VOVovazuduZeridav::waitForOtherOwners(std::unique_lock<std::mutex> &lock)
{
    const std::thread::id me = std::this_thread::get_id();
    const auto free = [&] { return !m_transactionOwner || *m_transactionOwner == me; };
    if (!free() && transactionWaitObserver())
        transactionWaitObserver()();
    m_transactionChanged.wait(lock, free);
}

platform::Status VOVovazuduZeridav::executeSQLQuery(const Block &block)
{
    // A deadlock: a programming error no data can cause.
    if (m_databaseQueue->isCurrent())
        qFatal("executeSQLQuery called from inside a statement block");
    {
        // Checking for an owner and counting this block happen under one lock. A thread claiming a
        // transaction therefore either sees the block in the count and waits for it, or has
        // claimed first and makes this block wait.
        std::unique_lock lock(m_transactionMutex);
        waitForOtherOwners(lock);
        ++m_blocksInFlight;
    }

    platform::Status status;
    bool inTransaction = false;
    m_databaseQueue->sync([&] {
        // An empty exec clears the connection's result, so the check below sees this block only.
        if (m_db)
            sqlite3_exec(m_db, "", nullptr, nullptr, nullptr);
        block();
        if (!m_db)
            return;
        // Read before resetBusy(), because resetting a statement can replace the connection's
        // result code.
        const int rc = sqlite3_errcode(m_db);
        if (!isSuccessCode(rc)) {
            qWarning("\n\n====================================SQL ERROR============================\n%s\n\n",
                     sqlite3_errmsg(m_db));
            status = sqliteError(m_db, rc);
        }
        // A statement left on a row would keep its read open after the block. Blocks may therefore
        // step a cached statement once and leave it, as getMaxCollectionNumber() does.
        m_statements->resetBusy();
        // SQLite's autocommit flag is off between a begin and its commit or rollback. It is read
        // on the queue, before another block can change it.
        inTransaction = !sqlite3_get_autocommit(m_db);
    });

    // Taken outside the queued block, so ownership goes to the calling thread whichever thread the
    // queue uses to run blocks.
    const std::thread::id me = std::this_thread::get_id();
    std::lock_guard lock(m_transactionMutex);
    --m_blocksInFlight;
    // SQLite may end a transaction by itself (an aborting error), and a block may have begun one
    // with its own statement: ownership follows the connection's state. A block of another thread
    // that was under way when an owner claimed the connection ends before that owner's begin; it
    // must leave the claim alone, or a third thread could slip in, see the open transaction and
    // be taken for its owner while the real owner waits for it for ever.
    if (!inTransaction) {
        if (m_transactionOwner == me)
            m_transactionOwner.reset();
    } else if (!m_transactionOwner) {
        m_transactionOwner = me;
    }
    // Two kinds of waiter share this condition: threads waiting for the owner to finish, and an
    // owner waiting in beginTransaction() for the count to reach 0. Waking just one could pick a
    // thread whose condition is still false and leave the other asleep.
    m_transactionChanged.notify_all();
    return status;
}

sqlite3_stmt *VOVovazuduZeridav::cachedStatement(const QString &sql)
{
    Q_ASSERT(m_databaseQueue->isCurrent());
    // Null also when the connection is closed, so callers test the pointer before stepping.
    return m_statements ? m_statements->statement(sql) : nullptr;
}

// The result of sqlite3_exec() is not used here, because executeSQLQuery() reads the same outcome
// from the connection. Capturing by reference is fine as the call waits for the block.
platform::Status VOVovazuduZeridav::execInBlock(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    return executeSQLQuery([&] { sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr); });
}

// --- transactions ---

bool VOVovazuduZeridav::hasActiveTransaction()
{
    std::lock_guard lock(m_transactionMutex);
    // With no owner the comparison is false, and another thread's transaction also answers false.
    return m_transactionOwner == std::this_thread::get_id();
}

// Returns with the claim held only if SQLite really opened the transaction: when the begin
// statement fails, executeSQLQuery() finds no open transaction and drops the claim. No nesting
// depth is kept, so after a joined begin the first commitTransaction() or rollbackTransaction()
// ends the whole transaction.
platform::Status VOVovazuduZeridav::beginTransaction()
{
    // A deadlock: a programming error no data can cause.
    if (m_databaseQueue->isCurrent())
        qFatal("beginTransaction called from inside a statement block");
    const std::thread::id me = std::this_thread::get_id();
    {
        std::unique_lock lock(m_transactionMutex);
        waitForOtherOwners(lock);
        if (m_transactionOwner == me)
            return platform::Status::success();
        // Claim the connection first, then let blocks of others already queued finish, so none
        // of them runs inside this transaction.
        m_transactionOwner = me;
        // Suppose another thread's block is running when this thread claims: the count is 1, so
        // the wait sleeps. That block ends, lowers the count to 0 and notifies, and only then is
        // the begin sent. Blocks arriving meanwhile stop in waitForOtherOwners() and are not
        // counted.
        m_transactionChanged.wait(lock, [&] { return m_blocksInFlight == 0; });
    }
    return execInBlock(QStringLiteral("begin transaction"));
}

// Ownership is not cleared here; the block that runs the commit sees autocommit back on and
// releases it. After a failure ownership is checked again, because SQLite may already have ended
// the transaction itself, and a rollback would then be an error.
platform::Status VOVovazuduZeridav::commitTransaction()
{
    if (!hasActiveTransaction())
        return platform::Status::success();
    const platform::Status status = execInBlock(QStringLiteral("commit transaction"));
    // A failed commit leaves the transaction open; end it so its writes do not linger and other
    // callers stop waiting.
    if (!status.ok() && hasActiveTransaction())
        execInBlock(QStringLiteral("rollback transaction"));
    // The commit's own error is returned, even when a rollback followed it.
    return status;
}

platform::Status VOVovazuduZeridav::rollbackTransaction()
{
    if (!hasActiveTransaction())
        return platform::Status::success();
    return execInBlock(QStringLiteral("rollback transaction"));
}

// --- stamps and counts ---

namespace {

// The table and assignments go into the SQL text as they are, so they must be fixed strings from
// the code; only the ids are bound as values. The id list is borrowed and must outlive the call to
// runStampResets().
struct StampReset {
    const char *table;
    const char *assignments;
    const QStringList *ids;
};

void runStampResets(VOVovazuduZeridav &manager, const std::vector<StampReset> &resets)
{
    // Kinds without ids are dropped first, so a call with nothing to reset never enters the queue
    // or waits for another thread's transaction.
    std::vector<StampReset> wanted;
    for (const StampReset &reset : resets)
        if (!reset.ids->isEmpty())
            wanted.push_back(reset);
    if (wanted.empty())
        return;
    manager.executeSQLQuery([&] {
        sqlite3 *db = manager.sqliteDatabase();
        for (const StampReset &reset : wanted) {
            QStringList markers;
            // One placeholder per id: two disc ids give "update disc_items set data_changed = null
            // where id_on_server in (?,?)".
            markers.fill(QStringLiteral("?"), reset.ids->size());
            const QByteArray sql = QByteArray("update ") + reset.table + " set " + reset.assignments
                + " where id_on_server in (" + markers.join(QLatin1Char(',')).toLatin1() + ")";
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
                int index = 1;
                for (const QString &id : *reset.ids) {
                    const QByteArray text = id.toUtf8();
                    // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the bytes,
                    // which is needed because the local text is gone before the statement is
                    // stepped.
                    sqlite3_bind_text(statement, index++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
                sqlite3_step(statement);
            }
            // After a failed prepare the pointer is null, which sqlite3_finalize() accepts.
            sqlite3_finalize(statement);
        }
    });
}

} // namespace

// Null entries are skipped and repeated ids are kept, which does no harm in the "in" list they end
// up in.
TitleServiceIds VOVovazuduZeridav::serviceIdsByKind(const QList<std::shared_ptr<CollectionItem>> &items)
{
    TitleServiceIds ids;
    for (const auto &item : items) {
        if (!item)
            continue;
        const CollectionItem &record = *item;
        // typeid on a reference to a polymorphic object gives its real type, so an object of a
        // class derived from DiscItem matches none of the three.
        const std::type_info &kind = typeid(record);
        if (kind == typeid(DiscItem))
            ids.discItems << item->serviceId();
        else if (kind == typeid(MovieItem))
            ids.movieItems << item->serviceId();
        else if (kind == typeid(SerieItem))
            ids.serieItems << item->serviceId();
    }
    return ids;
}

void VOVovazuduZeridav::resetDataTimestampsForCollectionItems(const QList<std::shared_ptr<CollectionItem>> &items)
{
    resetDataTimestamps(serviceIdsByKind(items));
}

void VOVovazuduZeridav::resetCoversTimestampsForCollectionItems(const QList<std::shared_ptr<CollectionItem>> &items)
{
    resetCoversTimestamps(serviceIdsByKind(items));
}

void VOVovazuduZeridav::resetDataTimestamps(const TitleServiceIds &ids)
{
    runStampResets(*this, {{"disc_items", "data_changed = null", &ids.discItems},
                           {"movie_items", "data_changed = null", &ids.movieItems},
                           {"serie_items", "data_changed = null", &ids.serieItems}});
}

// The columns differ by kind: discs have covers_changed, while movies and series clear
// _data_changed together with the poster hash. _data_changed, with its underscore, is not the
// data_changed column that resetDataTimestamps() clears.
void VOVovazuduZeridav::resetCoversTimestamps(const TitleServiceIds &ids)
{
    runStampResets(*this, {{"disc_items", "covers_changed = null", &ids.discItems},
                           {"movie_items", "_data_changed = null, _posterHash = null", &ids.movieItems},
                           {"serie_items", "_data_changed = null, _posterHash = null", &ids.serieItems}});
}

qint64 VOVovazuduZeridav::getCollectionItemsCountInDatabase()
{
    qint64 total = 0;
    executeSQLQuery([&] {
        for (const char *sql : {"select count() from disc_items", "select count() from movie_items",
                                "select count() from serie_items"}) {
            sqlite3_stmt *statement = cachedStatement(QString::fromLatin1(sql));
            if (!statement || sqlite3_step(statement) != SQLITE_ROW) {
                // Overwrites what was summed so far, so a partial total is never returned: 3 discs
                // followed by a failing movie count gives -1, not 3. The return leaves only the
                // block.
                total = -1;
                return;
            }
            total += sqlite3_column_int64(statement, 0);
            sqlite3_reset(statement);
        }
    });
    return total;
}

qint64 VOVovazuduZeridav::getMaxCollectionNumber()
{
    qint64 maximum = 0;
    executeSQLQuery([&] {
        // An aggregate without grouping yields one row even for empty tables. Its value is then
        // NULL, which SQLite converts to 0, the same as the starting value.
        sqlite3_stmt *statement = cachedStatement(QStringLiteral(
            "select max(_collection_num) from ( select _collection_num from disc_items union all "
            "select _collection_num from movie_items union all select _collection_num from serie_items) "));
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            maximum = sqlite3_column_int64(statement, 0);
    });
    return maximum;
}

QString VOVovazuduZeridav::getRandomId()
{
    QString id;
    executeSQLQuery([&] {
        sqlite3_stmt *statement = cachedStatement(QStringLiteral("select id_on_server from disc_items order by random() limit 1"));
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            // The text pointer is valid only until the statement is stepped or reset, so it is
            // copied into the QString inside the block. An empty table or a NULL id leaves the
            // string null.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            if (text)
                id = QString::fromUtf8(text);
        }
    });
    return id;
}

void VOVovazuduZeridav::makeFilePrivate(const QString &path)
{
    // A copied file keeps its source's mode: a template installed read-only would stay so, and
    // one readable by all would show the user's data to every account on the machine.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}
