#pragma once

#include "model/CollectionItem.h"
#include "database/RecordRow.h"

#include <memory>

struct sqlite3_stmt;

// The one engine through which every record kind loads, saves and removes itself: it interprets
// the kind's templates of "VOVovazuduZeridav.plist", so no SQL of a kind lives in code. A load
// runs as one block on the database queue; a save runs one block per template step (a step's
// clear and its rows), a removal one per clear statement.
class RecordPersistence {
public:
    // A title with no stored row loads as a success and keeps its data: callers load titles
    // that may not be stored yet.
    static platform::Status load(CollectionItem &item);
    // The same, but a title with no stored row (removed meanwhile) is an error (notStoredCode):
    // for actions that go on to upload the title's stored data.
    static platform::Status loadStored(CollectionItem &item);
    static constexpr qint64 notStoredCode = -3;
    static platform::Status save(CollectionItem &item, bool useTransaction);
    static platform::Status remove(CollectionItem &item, bool useTransaction);
    static QVariantList loadWatchedEvents(const CollectionItem &item);
    static void turnIntoFault(CollectionItem &item, bool hard);

    // Runs one load step into `container`. Only inside a statement block. `depth` counts nested
    // sub-steps, which prepare their own statements so they never reuse one still stepping.
    static platform::Status loadDataInContainer(CollectionItem &item, QVariantMap &container,
                                                const QVariantMap &step, qint64 rowId, int depth = 0);

    // Binds a record value: text as text, a double as a real, other numbers as 64-bit integers,
    // anything else as null.
    static void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
    // Binds `values` to the parameters 1, 2, ... in order.
    static void bindValues(sqlite3_stmt *stmt, const QVariantList &values);
    // The row's columns by result name; null and blob columns are left out.
    static void readRow(sqlite3_stmt *stmt, QVariantMap &target);
    // The same row in its compact form; `layout` names the statement's columns
    // (rowLayout, made once per statement).
    static std::shared_ptr<const RecordRow::Layout> rowLayout(sqlite3_stmt *stmt);
    static std::shared_ptr<const RecordRow> readRecordRow(sqlite3_stmt *stmt,
                                                          const std::shared_ptr<const RecordRow::Layout> &layout);

private:
    static platform::Status load(CollectionItem &item, bool &stored);
    // A save template's step as worked out once per template (RecordPersistence.cpp).
    struct SaveStep;
    struct SavePlan;

    static QVariantList templateSteps(const CollectionItem &item, const char *suffix);
    static std::shared_ptr<const SavePlan> savePlan(const CollectionItem &item);
    static platform::Status lookUpRowId(CollectionItem &item, const QVariantList &steps);
    static platform::Status runSteps(CollectionItem &item, const SavePlan &plan);
    // Statements of one step; only inside a statement block.
    static platform::Status runClear(CollectionItem &item, const QVariantMap &clear, bool removing);
    static platform::Status runSpecialQuery(CollectionItem &item, const QVariantMap &step);
    static platform::Status writeRows(CollectionItem &item, const SaveStep &step);
    static platform::Status saveEpisodes(CollectionItem &item, bool removeAll);
};
