/*
 * Moves catalogue records between memory and SQLite, driven by per-kind step lists that the
 * configuration supplies. A load runs its steps in order into a working copy of the item's data,
 * and the first step's rowid feeds the later ones. A save turns the step list into a kept plan of
 * SQL texts and value sources, writes the main row, then the rows that hang on its rowid. Removal
 * walks the same save list but runs just the clears and the episode step. Statements run inside
 * blocks handed to the shared database manager, and the first failing step ends the work.
 */
#include "database/RecordPersistence.h"

#include "database/SqliteError.h"
#include "database/Transaction.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// The code is this layer's own number, -1 from the writing paths and -2 from the loading ones; the
// SQLite detail is taken from the connection, so call it before another statement runs there.
platform::Error dbError(qint64 code, sqlite3 *db)
{
    return SqliteError::error(db, SQLITE_OK, QStringLiteral("DB"), code);
}

// Each statement of a block prepared once per connection; nested sub-steps prepare their own.
struct Statement {
    // After construction stmt may still be null, when preparing failed or there is no connection,
    // so callers test it before binding or stepping.
    Statement(VOVovazuduZeridav &manager, const QString &sql, bool cached)
    {
        if (cached) {
            stmt = manager.cachedStatement(sql);
        } else if (manager.sqliteDatabase()) {
            const QByteArray utf8 = sql.toUtf8();
            sqlite3_prepare_v2(manager.sqliteDatabase(), utf8.constData(), int(utf8.size()), &stmt, nullptr);
            owned = true;
        }
    }
    // An owned statement is finalized, while a cached one is just reset: it belongs to the
    // manager, and without the reset it would stay in mid-execution and could hold its read open.
    ~Statement()
    {
        if (owned)
            sqlite3_finalize(stmt);
        else if (stmt)
            sqlite3_reset(stmt);
    }
    // A copy would finalize or reset the same handle twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *stmt = nullptr;
    bool owned = false;
};

// Runs one statement with its values; anything but completion is a failure. Only inside a
// statement block.
platform::Status runStatement(const CollectionItem &item, const QString &sql, const QVariantList &values)
{
    auto &manager = VOVovazuduZeridav::sharedManager();
    Statement s(manager, sql, true);
    // Starts as an error so that a statement that could not be prepared takes the same path as one
    // that failed while stepping.
    int rc = SQLITE_ERROR;
    if (s.stmt) {
        RecordPersistence::bindValues(s.stmt, values);
        rc = sqlite3_step(s.stmt);
    }
    if (rc != SQLITE_DONE) {
        qWarning("sql error in %s (%s)", qPrintable(item.description()), sqlite3_errmsg(manager.sqliteDatabase()));
        return dbError(-1, manager.sqliteDatabase());
    }
    return {};
}

// Runs `work` as one statement block and returns its status.
platform::Status inBlock(const std::function<platform::Status()> &work)
{
    // Both status and work are captured by reference, so this relies on the block having finished
    // by the time executeSQLQuery returns.
    platform::Status status;
    (void)VOVovazuduZeridav::sharedManager().executeSQLQuery([&] { status = work(); });
    return status;
}

} // namespace

// Where each value of a written row comes from and the statements' texts, worked out from the
// template once rather than from its maps for every row of every record saved.
struct RecordPersistence::SaveStep {
    // One entry stands for one question mark in the statement: RowValue looks a value up by name
    // in the row being written, OwnerRowId is the rowid of the record being saved, and Position is
    // the row's zero-based place in its list.
    struct Bound {
        enum Source { RowValue, OwnerRowId, Position } source = RowValue;
        QString name; // of the row's value
    };
    QVariantMap step; // as the template gives it
    bool updateEpisodes = false;
    bool mainRecord = false;
    bool special = false;
    // Unset when the step has no clear at all, which runSteps tells apart from a clear that is
    // present.
    std::optional<QVariantMap> clear;
    QString dataKey;
    QString updateSql; // its last value the rowid
    QString insertSql;
    // In placeholder order, which is the same for the update and the insert, so one list serves
    // both.
    std::vector<Bound> bound;

    explicit SaveStep(const QVariantMap &templateStep);
};

// compiled holds one entry per entry of steps, in the same order; runSteps depends on that order,
// because the main row must give its rowid before dependent rows are written.
struct RecordPersistence::SavePlan {
    QVariantList steps; // the template's, to tell whether it is still the one in use
    std::vector<SaveStep> compiled;
};

// Builds both SQL texts and the matching bound list in one pass over the fields. For table t with
// plain fields a and b the results are "update t set a = ?,b = ? where rowid=?" and "insert into t
// (a,b) values (?,?)", with bound naming a, then b.
RecordPersistence::SaveStep::SaveStep(const QVariantMap &templateStep)
    : step(templateStep),
      updateEpisodes(templateStep.value(QStringLiteral("update-episode_items")).toBool()),
      mainRecord(templateStep.value(QStringLiteral("main-record")).toBool()),
      special(templateStep.contains(QStringLiteral("special-query"))),
      dataKey(templateStep.value(QStringLiteral("data-key")).toString())
{
    if (templateStep.contains(QStringLiteral("clear")))
        clear = templateStep.value(QStringLiteral("clear")).toMap();
    // Episode steps and special queries never reach writeRows, so their SQL texts and bound list
    // stay empty.
    if (updateEpisodes || special)
        return;
    const QString table = templateStep.value(QStringLiteral("table")).toString();
    const QStringList fields = templateStep.value(QStringLiteral("fields")).toStringList();
    const QVariantMap exceptions = templateStep.value(QStringLiteral("binding-exceptions")).toMap();
    QStringList assignments, fragments;
    for (const QString &field : fields) {
        const QVariantMap exception = exceptions.value(field).toMap();
        // An expression that replaces the plain placeholder, such as a subselect. With "select
        // rowid from x where n = ?" for field b, the update gets "b = (select rowid from x where n
        // = ?)" and the insert gets the same text in parentheses.
        const QString q = exception.value(QStringLiteral("query-values-string")).toString();
        if (q.isEmpty()) {
            assignments.append(field + QStringLiteral(" = ?"));
            fragments.append(QStringLiteral("?"));
        } else {
            assignments.append(QStringLiteral("%1 = (%2)").arg(field, q));
            fragments.append(QStringLiteral("(%1)").arg(q));
        }
        // The value source is chosen apart from the SQL fragment, and the first match wins:
        // use-rowid, use-sort, keys or key, then the field's own name. The entries added here must
        // equal the question marks in the field's fragment, or each later value shifts to the
        // wrong placeholder.
        if (exception.value(QStringLiteral("use-rowid")).toBool()) {
            bound.push_back({Bound::OwnerRowId, {}});
        } else if (exception.value(QStringLiteral("use-sort")).toBool()) {
            bound.push_back({Bound::Position, {}});
        } else if (exception.contains(QStringLiteral("keys")) || exception.contains(QStringLiteral("key"))) {
            const QStringList names = exception.contains(QStringLiteral("keys"))
                ? exception.value(QStringLiteral("keys")).toStringList()
                : QStringList{exception.value(QStringLiteral("key")).toString()};
            // The name %rowid stands for the owner's rowid, so an expression with several
            // placeholders can mix it with values from the row.
            for (const QString &name : names)
                bound.push_back(name == QLatin1String("%rowid") ? Bound{Bound::OwnerRowId, {}} : Bound{Bound::RowValue, name});
        } else {
            bound.push_back({Bound::RowValue, field});
        }
    }
    // The rowid is bound too, so each kind's update is one cached statement.
    updateSql = QStringLiteral("update %1 set %2 where rowid=?").arg(table, assignments.join(QLatin1Char(',')));
    // Columns and fragments are joined from lists filled in the same loop, so the nth fragment
    // belongs to the nth field.
    insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, fields.join(QLatin1Char(',')), fragments.join(QLatin1Char(',')));
}

// Picks the SQLite storage class from the variant's type, so a number is stored as a number and
// not as text; a bool becomes 0 or 1. Types not listed here, an invalid variant among them, are
// bound as null, so a list or map must be taken apart before it gets here.
void RecordPersistence::bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is
        // destroyed on return, before the statement is stepped.
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    default:
        sqlite3_bind_null(stmt, index);
    }
}

// SQLite numbers its parameters from 1, so the value at list position 0 goes to parameter 1.
void RecordPersistence::bindValues(sqlite3_stmt *stmt, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bindValue(stmt, i + 1, values.at(i));
}

// Merges the current row into target by column name and leaves other keys alone. If two columns
// share a name, the later one decides.
void RecordPersistence::readRow(sqlite3_stmt *stmt, QVariantMap &target)
{
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_TEXT:
            target.insert(name, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                                  sqlite3_column_bytes(stmt, i)));
            break;
        case SQLITE_FLOAT:
            target.insert(name, sqlite3_column_double(stmt, i));
            break;
        case SQLITE_INTEGER:
            target.insert(name, qint64(sqlite3_column_int64(stmt, i)));
            break;
        default:
            // Null and blob columns end up as a missing key, not as a null entry, and a value left
            // from earlier data goes too. Callers can therefore use contains() to ask whether a
            // column had a value.
            target.remove(name);
        }
    }
}

// The names are read once per statement and shared by its rows, so readRecordRow need not convert
// them for each row.
std::shared_ptr<const RecordRow::Layout> RecordPersistence::rowLayout(sqlite3_stmt *stmt)
{
    QStringList names;
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    return std::make_shared<const RecordRow::Layout>(names);
}

// Works in two passes: the first measures what the row needs, the second fills it. For a text of 5
// bytes and the integer 7 the first pass calls addText(5) and addInteger(7), make() gets that
// total, and the second pass appends both. The layout must come from this same statement, because
// its column count drives both loops.
std::shared_ptr<const RecordRow> RecordPersistence::readRecordRow(sqlite3_stmt *stmt,
                                                                  const std::shared_ptr<const RecordRow::Layout> &layout)
{
    const int count = layout->columnCount();
    // Each column's type and text asked for once: every sqlite3_column_* call takes the
    // connection's lock. A text stays valid until the statement moves on.
    struct Column {
        int type;
        const char *text;
        int bytes;
    };
    std::vector<Column> columns(size_t(std::max(count, 0)));
    RecordRow::Room room;
    for (int i = 0; i < count; ++i) {
        Column &column = columns[size_t(i)];
        column.type = sqlite3_column_type(stmt, i);
        if (column.type == SQLITE_TEXT) {
            column.text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            // The byte count is asked for after the text, so that it is the length of the UTF-8
            // form just fetched.
            column.bytes = sqlite3_column_bytes(stmt, i);
            room.addText(column.bytes);
        } else if (column.type == SQLITE_INTEGER) {
            room.addInteger(sqlite3_column_int64(stmt, i));
        } else if (column.type == SQLITE_FLOAT) {
            room.addReal();
        }
    }
    auto row = RecordRow::make(layout, nullptr, room);
    for (int i = 0; i < count; ++i) {
        const Column &column = columns[size_t(i)];
        switch (column.type) {
        case SQLITE_TEXT:
            row->appendText(column.text, column.bytes);
            break;
        case SQLITE_FLOAT:
            row->appendReal(sqlite3_column_double(stmt, i));
            break;
        case SQLITE_INTEGER:
            row->appendInteger(sqlite3_column_int64(stmt, i));
            break;
        default:
            // A null still has to be appended: values are matched to the layout by order, and
            // leaving one out would move each later value to the wrong column.
            row->appendNull();
        }
    }
    return row;
}

// The configuration key is the record's template key followed by the suffix. A value that is not a
// list yields an empty list, so a caller then has no steps to run.
QVariantList RecordPersistence::templateSteps(const CollectionItem &item, const char *suffix)
{
    const QString prefix = item.templateKey();
    // Every record class names its templates in code; no data chooses the class.
    if (prefix.isEmpty())
        qFatal("no plist key for %s", qPrintable(item.className()));
    return VOVovazuduZeridav::sharedManager().configValue(prefix + QLatin1String(suffix)).toList();
}

// Plans are kept per template key and rebuilt when the configured steps differ from those the plan
// was made from.
std::shared_ptr<const RecordPersistence::SavePlan> RecordPersistence::savePlan(const CollectionItem &item)
{
    const QVariantList steps = templateSteps(item, "-save-query");
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const SavePlan>> plans;
    std::lock_guard lock(mutex);
    // A reference into the hash, valid while the lock is held, so the assignment below replaces
    // the kept plan in place. The caller gets its own shared pointer, and a plan in use outlives
    // its replacement.
    std::shared_ptr<const SavePlan> &kept = plans[item.templateKey()];
    // The same list as before compares at once: the configuration hands out one shared copy.
    if (!kept || kept->steps != steps) {
        auto plan = std::make_shared<SavePlan>();
        plan->steps = steps;
        for (const QVariant &step : steps)
            plan->compiled.emplace_back(step.toMap());
        kept = std::move(plan);
    }
    return kept;
}

// A record without a stored row counts as success here and leaves the item as it was; use
// loadStored where a missing row must be an error.
platform::Status RecordPersistence::load(CollectionItem &item)
{
    bool stored = false;
    return load(item, stored);
}

// Keeps the two failures apart: a database error is passed on unchanged, while a missing row
// becomes notStoredCode, which callers can test for.
platform::Status RecordPersistence::loadStored(CollectionItem &item)
{
    bool stored = false;
    if (platform::Status status = load(item, stored); !status)
        return status;
    if (stored)
        return {};
    return platform::Error(QStringLiteral("DB"), notStoredCode,
                           platform::localized(QStringLiteral("The title is no longer in the database.")));
}

// Loads into a copy of the item's data and puts it back only if every step worked, so a failure or
// a missing row leaves the item untouched. The value of stored has a meaning only when the
// returned status is a success.
platform::Status RecordPersistence::load(CollectionItem &item, bool &stored)
{
    stored = false;
    if (auto missing = item.requireServiceId(); !missing.ok())
        return missing;
    const QVariantList steps = templateSteps(item, "-load-query");
    QVariantMap container = item.data();
    // Without this an old rowid would survive a first step that finds nothing, and the record
    // would wrongly pass as stored.
    container.remove(QStringLiteral("rowid"));
    auto &manager = VOVovazuduZeridav::sharedManager();
    platform::Status status;
    stored = true;
    // All steps in one block: they are short reads, and each trip to the database queue costs
    // more than a step.
    (void)manager.executeSQLQuery([&] {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Read again for each step, because the first one puts the rowid into the container.
            // That first step therefore gets -1 and must find its row by another value.
            const QVariant rowid = container.value(QStringLiteral("rowid"));
            status = loadDataInContainer(item, container, steps[i].toMap(), rowid.isValid() ? rowid.toLongLong() : -1);
            if (!status)
                return;
            // The first step selects the record's own row by its service id: no row, not stored.
            if (i == 0 && !container.contains(QStringLiteral("rowid"))) {
                stored = false;
                return;
            }
        }
    });
    if (status && stored)
        item.setData(container);
    return status;
}

// Runs one load step. Without a key the columns go straight into container; with a key the rows
// are gathered as a list under it, as plain maps or, if a class is named, as records. Subqueries
// recurse with the child as item, its row as container and its rowid as the value to bind.
platform::Status RecordPersistence::loadDataInContainer(CollectionItem &item, QVariantMap &container,
                                                        const QVariantMap &step, qint64 rowId, int depth)
{
    auto &manager = VOVovazuduZeridav::sharedManager();
    // A subquery runs while the statement above it is still stepping, and a shared cached handle
    // would be reset under that loop if both had the same text; hence only depth 0 uses the cache.
    Statement s(manager, step.value(QStringLiteral("query")).toString(), depth == 0);
    if (!s.stmt)
        return dbError(-2, manager.sqliteDatabase());

    const QString bind = step.value(QStringLiteral("bind")).toString();
    if (bind == QLatin1String("rowid")) {
        sqlite3_bind_int64(s.stmt, 1, rowId);
    } else if (!bind.isEmpty()) {
        // Key paths name the record's data keys; "serviceId" is the service id's property name.
        const QVariant v = bind == QLatin1String("serviceId") ? QVariant(item.serviceId()) : container.value(bind);
        if (v.isValid()) {
            const QByteArray utf8 = v.toString().toUtf8();
            sqlite3_bind_text(s.stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }

    const QString listKey = step.value(QStringLiteral("key")).toString();
    const QString className = step.value(QStringLiteral("class")).toString();
    const QString property = step.value(QStringLiteral("property")).toString();
    const QVariantList subqueries = step.value(QStringLiteral("subqueries")).toList();
    QVariantList rows;
    CollectionItemList records;
    // shared_from_this needs the item to be owned by a shared pointer already, so an item on the
    // stack cannot be loaded by a step that names a class.
    CollectionItemPtr owner = className.isEmpty() ? nullptr : item.shared_from_this();

    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        if (listKey.isEmpty()) {
            readRow(s.stmt, container);
            continue;
        }
        QVariantMap row;
        readRow(s.stmt, row);
        if (className.isEmpty()) {
            rows.append(row);
            continue;
        }
        CollectionItemPtr record = CollectionItem::makeRecordOfClass(className);
        // The class comes from the bundled template, never from stored data.
        if (!record)
            qFatal("no class %s for a load step", qPrintable(className));
        if (!property.isEmpty())
            record->setRecordProperty(property, owner);
        const qint64 childRowId = row.value(QStringLiteral("rowid"), qint64(-1)).toLongLong();
        // Subqueries add their lists to row, so they have to run before row is handed to the
        // record. A row without a rowid passes -1 to them.
        for (const QVariant &sub : subqueries)
            (void)loadDataInContainer(*record, row, sub.toMap(), childRowId, depth + 1);
        record->setData(row);
        records.append(record);
    }
    // The list is stored even when no row was found, so an empty result replaces a list left from
    // earlier data.
    if (!listKey.isEmpty())
        container.insert(listKey, className.isEmpty() ? QVariant(rows) : recordListValue(records));
    if (rc != SQLITE_DONE)
        return dbError(-2, manager.sqliteDatabase());
    return {};
}

// Finds the rowid by service id in the table of the first save step, which must therefore be the
// record's own table. If no row matches, the item is left without change and the status can still
// be a success, so callers check rowId() afterwards.
platform::Status RecordPersistence::lookUpRowId(CollectionItem &item, const QVariantList &steps)
{
    const QString table = steps.value(0).toMap().value(QStringLiteral("table")).toString();
    auto &manager = VOVovazuduZeridav::sharedManager();
    std::optional<qint64> rowId;
    const platform::Status status = manager.executeSQLQuery([&] {
        Statement s(manager, QStringLiteral("select rowid from %1 where id_on_server = ?").arg(table), true);
        if (!s.stmt)
            return;
        bindValue(s.stmt, 1, item.serviceId());
        if (sqlite3_step(s.stmt) == SQLITE_ROW)
            rowId = sqlite3_column_int64(s.stmt, 0);
    });
    if (rowId)
        item.setDataValue(*rowId, QStringLiteral("rowid"));
    return status;
}

// Pass false for useTransaction when the caller already has one open, as saveEpisodes does for the
// episodes of a series. A record with no service id is refused before anything is written.
platform::Status RecordPersistence::save(CollectionItem &item, bool useTransaction)
{
    if (auto missing = item.requireServiceId(); !missing.ok())
        return missing;
    const std::shared_ptr<const SavePlan> plan = savePlan(item);
    std::optional<Transaction> transaction;
    if (useTransaction) {
        // Opened before the rowid lookup, so the choice between update and insert and the writes
        // that follow fall in one transaction.
        transaction.emplace(VOVovazuduZeridav::sharedManager());
        if (!transaction->status())
            return transaction->status();
    }
    {
        CompletenessRules::PercentageOnly percentageOnly;
        // Must come before runSteps, because writeRows copies the item's data and would otherwise
        // store the earlier percentage. The braces end the percentageOnly setting right after the
        // calculation.
        item.setCompletenessValue(item.generateCompletenessInfo().completenessValue);
    }
    // A record built in memory may already have a row. Finding its rowid makes the main step
    // update that row; finding none makes it insert.
    if (item.rowId() < 1)
        (void)lookUpRowId(item, plan->steps);
    if (auto status = runSteps(item, *plan); !status)
        return status; // the transaction guard rolls back
    if (transaction)
        return transaction->commit();
    return {};
}

platform::Status RecordPersistence::runSteps(CollectionItem &item, const SavePlan &plan)
{
    for (const SaveStep &step : plan.compiled) {
        // Asked anew for each step, since the main step's insert sets the rowid. For a new record
        // the main step sees false and inserts, say, row 42; the next step sees true, clears the
        // rows of 42 and writes its own.
        const bool hasRow = item.value(QStringLiteral("rowid")).isValid();
        if (step.updateEpisodes) {
            if (hasRow)
                if (auto status = saveEpisodes(item, false); !status)
                    return status;
            // Episodes are handled outside inBlock, so their own saves and removals do not start
            // from within a block of the series.
            continue;
        }
        // One block per step: its clear and its rows belong together, and each trip to the
        // database queue costs more than a short insert.
        const platform::Status status = inBlock([&]() -> platform::Status {
            // The main step's clear is left for remove(); running it here would clear the very
            // record that is about to be updated.
            if (!step.mainRecord && step.clear && hasRow)
                if (auto cleared = runClear(item, *step.clear, false); !cleared)
                    return cleared;
            if (step.special)
                return runSpecialQuery(item, step.step);
            return writeRows(item, step);
        });
        if (!status)
            return status;
    }
    return {};
}

// With removeAll every episode in the list is removed, whatever its flags. Otherwise only episodes
// marked isDirty are touched, and the remove flag has an effect only together with it. Passing
// false keeps each episode within whatever transaction the caller opened.
platform::Status RecordPersistence::saveEpisodes(CollectionItem &item, bool removeAll)
{
    for (const CollectionItemPtr &episode : recordList(item.value(QStringLiteral("episode_items")))) {
        if (removeAll) {
            if (auto status = episode->removeFromDatabaseUsingTransaction(false); !status)
                return status;
            continue;
        }
        const QVariantMap info = episode->userInfo();
        if (!info.value(QStringLiteral("isDirty")).toBool())
            continue;
        // Set before the episode is saved, so that its row is written with the rowid of the
        // series.
        episode->setDataValue(item.rowId(), QStringLiteral("serie_item_id"));
        const platform::Status status = info.value(QStringLiteral("remove")).toBool()
            ? episode->removeFromDatabaseUsingTransaction(false)
            : episode->saveToDatabaseUsingTransaction(false);
        if (!status)
            return status;
    }
    return {};
}

// Binds at most one value. use-rowid wins over use-id-on-server, and the service id is used only
// when the record is being removed.
platform::Status RecordPersistence::runClear(CollectionItem &item, const QVariantMap &clear, bool removing)
{
    QVariantList values;
    if (clear.value(QStringLiteral("use-rowid")).toBool())
        values.append(item.rowId());
    else if (removing && clear.value(QStringLiteral("use-id-on-server")).toBool())
        values.append(item.serviceId());
    return runStatement(item, clear.value(QStringLiteral("query")).toString(), values);
}

// Fills a template query by turning each token into placeholders and collecting the values beside
// them. With genres Drama and Comedy and rowid 42, "in (<genres-concut>) and r = <rowid>" becomes
// "in (?,?) and r = ?" with the values Drama, Comedy, 42.
platform::Status RecordPersistence::runSpecialQuery(CollectionItem &item, const QVariantMap &step)
{
    // Maps each list token to the item's data key and to the field taken from each entry. A new
    // list token in a template needs an entry here, or the check below stops the program.
    static const QHash<QString, std::pair<QString, QString>> listTokens = {
        {QStringLiteral("<genres-concut>"), {QStringLiteral("genres"), QStringLiteral("name")}},
        {QStringLiteral("<digital_copies-concut>"), {QStringLiteral("digital_copies"), QStringLiteral("name_internal")}},
        {QStringLiteral("<region_codes-concut>"), {QStringLiteral("region_codes"), QStringLiteral("name_internal")}},
        {QStringLiteral("<high_dynamic_ranges-concut>"),
         {QStringLiteral("high_dynamic_ranges"), QStringLiteral("name_internal")}},
        {QStringLiteral("<disc_item_types-concut>"), {QStringLiteral("disc_item_types"), QStringLiteral("name")}},
    };
    QString text = step.value(QStringLiteral("special-query")).toString();
    const QStringList tokens = step.value(QStringLiteral("subst")).toStringList();
    for (const QString &token : tokens)
        // Tokens come from the bundled template only.
        if (token != QLatin1String("<rowid>") && !listTokens.contains(token))
            qFatal("unknown token %s in a save template", qPrintable(token));

    // Replace tokens in text order, so the bound values follow their placeholders.
    const QVariantMap data = item.data();
    QVariantList values;
    qsizetype from = 0;
    for (;;) {
        // Each round takes the leftmost token of any kind, not the next in the subst list; a token
        // that occurs twice is replaced, and its values bound, twice.
        qsizetype at = -1;
        QString found;
        for (const QString &token : tokens) {
            const qsizetype pos = text.indexOf(token, from);
            if (pos >= 0 && (at < 0 || pos < at)) {
                at = pos;
                found = token;
            }
        }
        if (at < 0)
            break;
        QString replacement;
        if (found == QLatin1String("<rowid>")) {
            // Bound, not spelled out: one statement text per template step, prepared once.
            values.append(item.rowId());
            replacement = QStringLiteral("?");
        } else {
            const auto &[listName, field] = listTokens.value(found);
            QStringList marks;
            for (const QVariant &entry : data.value(listName).toList()) {
                values.append(entry.toMap().value(field).toString());
                marks.append(QStringLiteral("?"));
            }
            // An empty list still gives one placeholder and one value, so the query keeps its form
            // and the two counts stay equal.
            if (marks.isEmpty()) {
                values.append(QString(QLatin1String("")));
                marks.append(QStringLiteral("?"));
            }
            replacement = marks.join(QLatin1Char(','));
        }
        text.replace(at, found.size(), replacement);
        // The search goes on behind the inserted text, so replacements are not scanned again and
        // the loop ends once no token is left.
        from = at + replacement.size();
    }
    return runStatement(item, text, values);
}

// Writes the item's own data for the main step, or each entry of the list under dataKey for the
// others. Only the main step can update; list rows are always inserted, which is why runSteps
// clears the old ones first.
platform::Status RecordPersistence::writeRows(CollectionItem &item, const SaveStep &step)
{
    QVariantList rows;
    if (step.mainRecord)
        rows.append(item.data());
    else
        rows = item.value(step.dataKey).toList();
    if (rows.isEmpty())
        return {};

    const qint64 ownerRowId = item.rowId();
    const bool update = step.mainRecord && item.value(QStringLiteral("rowid")).isValid();
    auto &manager = VOVovazuduZeridav::sharedManager();
    // One statement for all the step's rows, each bound straight from its row.
    Statement s(manager, update ? step.updateSql : step.insertSql, true);
    for (qsizetype position = 0; position < rows.size(); ++position) {
        int rc = SQLITE_ERROR;
        if (s.stmt) {
            const QVariantMap row = rows[position].toMap();
            int index = 0;
            for (const SaveStep::Bound &bound : step.bound) {
                ++index;
                switch (bound.source) {
                case SaveStep::Bound::OwnerRowId:
                    sqlite3_bind_int64(s.stmt, index, ownerRowId);
                    break;
                case SaveStep::Bound::Position:
                    sqlite3_bind_int64(s.stmt, index, position);
                    break;
                case SaveStep::Bound::RowValue:
                    bindValue(s.stmt, index, row.value(bound.name));
                    break;
                }
            }
            // The update text has one more placeholder than bound has entries, the rowid in its
            // where clause. With two bound values, index ends at 2 and the rowid goes to parameter
            // 3.
            if (update)
                sqlite3_bind_int64(s.stmt, index + 1, ownerRowId);
            rc = sqlite3_step(s.stmt);
        }
        if (rc != SQLITE_DONE) {
            qWarning("sql error in %s (%s)", qPrintable(item.description()), sqlite3_errmsg(manager.sqliteDatabase()));
            return dbError(-1, manager.sqliteDatabase());
        }
        // A finished statement must be reset before new values can be bound for the next row.
        sqlite3_reset(s.stmt);
        // The new rowid is read in the same block as the insert, before another insert on this
        // connection can change it. Storing it in the item is what lets later steps link their
        // rows to this one.
        if (!update && step.mainRecord)
            item.setDataValue(sqlite3_last_insert_rowid(manager.sqliteDatabase()), QStringLiteral("rowid"));
    }
    return {};
}

// A record that is not in the database counts as removed. Steps without a clear and without
// episodes do nothing here.
platform::Status RecordPersistence::remove(CollectionItem &item, bool useTransaction)
{
    if (!item.isInDatabase())
        return {};
    if (auto missing = item.requireServiceId(); !missing.ok())
        return missing;
    const QVariantList steps = templateSteps(item, "-save-query");
    if (item.rowId() < 1) {
        const platform::Status status = lookUpRowId(item, steps);
        if (item.rowId() < 1) {
            // A failed lookup reports its own error; only a lookup that worked and found nothing
            // gets the general one below.
            if (!status)
                return status;
            qWarning("can't find %s in database", qPrintable(item.description()));
            return platform::Error(QStringLiteral("DB"), -1);
        }
    }
    std::optional<Transaction> transaction;
    if (useTransaction) {
        transaction.emplace(VOVovazuduZeridav::sharedManager());
        if (!transaction->status())
            return transaction->status();
    }
    for (const QVariant &entry : steps) {
        const QVariantMap step = entry.toMap();
        if (step.value(QStringLiteral("update-episode_items")).toBool()) {
            if (auto status = saveEpisodes(item, true); !status)
                return status;
        } else if (step.contains(QStringLiteral("clear"))) {
            const QVariantMap clear = step.value(QStringLiteral("clear")).toMap();
            if (auto status = inBlock([&] { return runClear(item, clear, true); }); !status)
                return status;
        }
    }
    if (transaction)
        if (auto status = transaction->commit(); !status)
            return status;
    // Done only after the commit, so a failed removal leaves the item with its rowid and it can be
    // tried again.
    item.clearRowID();
    return {};
}

// Returns one map per event, without keys for null columns. The column name from sqliteRowidKey is
// put into the text because SQLite cannot bind identifiers; the rowid itself is bound. A record
// without a rowid searches for 0, and a statement that cannot be prepared gives an empty list.
QVariantList RecordPersistence::loadWatchedEvents(const CollectionItem &item)
{
    const QVariant rowid = item.value(QStringLiteral("rowid"));
    const qint64 rowId = rowid.isValid() ? rowid.toLongLong() : 0;
    const QString sql = QStringLiteral("select date, name, how, notes from watched_events where %1 = ?")
                            .arg(item.sqliteRowidKey());
    QVariantList events;
    auto &manager = VOVovazuduZeridav::sharedManager();
    (void)manager.executeSQLQuery([&] {
        Statement s(manager, sql, true);
        if (!s.stmt)
            return;
        sqlite3_bind_int64(s.stmt, 1, rowId);
        while (sqlite3_step(s.stmt) == SQLITE_ROW) {
            QVariantMap event;
            readRow(s.stmt, event);
            events.append(event);
        }
    });
    return events;
}

// Cuts the item's data down to a small remainder. Items that are not in the database keep
// everything, since their data could not be loaded again.
void RecordPersistence::turnIntoFault(CollectionItem &item, bool hard)
{
    if (!item.isInDatabase())
        return;
    if (hard) {
        // The hard form keeps the service id alone, the one value that load() insists on.
        item.setData({{QStringLiteral("id_on_server"), item.serviceId()}});
        return;
    }
    const QVariantList fields = templateSteps(item, "-fault-fields");
    const QVariantMap data = item.data();
    QVariantMap fault;
    for (const QVariant &field : fields) {
        const QString name = field.toString();
        // Fields the item does not have are left out, so the reduced data holds no invalid entries
        // that contains() would report as present.
        if (data.contains(name))
            fault.insert(name, data.value(name));
    }
    item.setData(fault);
}
