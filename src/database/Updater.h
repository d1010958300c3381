#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;
class Updater;

// Hears an upgrade's progress; every call comes on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    virtual void databaseUpdaterDidStartUpdate(Updater *updater) { Q_UNUSED(updater); }
    virtual void databaseUpdaterDidChangeStatus(Updater *updater, const QString &status)
    {
        Q_UNUSED(updater);
        Q_UNUSED(status);
    }
    // A null error: every step ran.
    virtual void databaseUpdaterDidFinishUpdate(Updater *updater, const platform::Error &error)
    {
        Q_UNUSED(updater);
        Q_UNUSED(error);
    }
};

// Brings a catalogue file of an older version to the current schema, one step per version that
// changed it (and one for rows the template gained later). Each step is an SQL script of the bundle ("database_update_3_03", ...) run in one
// transaction. Before the first step the catalogue is copied aside; a failed step puts that copy
// back, so the user's titles survive, and the steps not done are probed again at the next start.
class Updater : public std::enable_shared_from_this<Updater> {
public:
    static inline const QString errorDomain = QStringLiteral("Database");

    struct Step {
        QString version;     // "3.03"
        QString flagKey;     // "DATABASE_UPDATED_FROM_3_03"
        QString probeTable;  // the step brings this column of this table
        QString probeColumn;
        QString scriptName;  // "database_update_3_03"
        // A step that only adds rows is probed by this query, done when it returns a row.
        QString probeQuery = {};
        // Steps that change the layout make the next synchronisation a full one.
        bool clearsSynchronizedTimestamp = true;
    };
    static const QList<Step> &steps();

    // Probes the steps whose flag was never stored and stores the answers; true while any step
    // is still missing. Opens the catalogue when it is not open yet.
    static bool needUpdate();
    // Runs each statement once; false when any of them fails.
    static bool testWithSQLQueries(const QStringList &queries);
    // Whether the open catalogue's table has the column (an absent table has none).
    static bool hasColumn(const QString &table, const QString &column);
    // Whether the query runs on the open catalogue and returns a row.
    static bool hasRow(const QString &query);

    void setDelegate(UpdaterDelegate *delegate) { m_delegate = delegate; }
    UpdaterDelegate *delegate() const { return m_delegate; }

    // Runs the upgrade on a background queue and reports to the delegate on the main thread.
    void update();
    // The whole upgrade on the calling thread (not the main thread): the error of the step that
    // failed, or none.
    platform::Status updateSynchronously();

    platform::Status updateDatabaseseFrom_3_03();
    platform::Status updateDatabaseseFrom_3_15();
    platform::Status updateDatabaseseFrom_3_22();
    // Runs one bundle script inside one transaction; a missing script is an error.
    platform::Status updateWithSQLInFile(const QString &name);
    // Runs every statement of the text on the connection, splitting it the way SQLite parses it
    // (comments, strings and trigger bodies keep their semicolons). Stops at the first failure.
    static platform::Status runScript(sqlite3 *db, const QString &sql);

    // Clears the catalogue when no account is stored; true when it did.
    bool clearDatabaseIfNeeded();
    void updateStatus(const QString &status);

    // Path of the copy made before the first step.
    static QString backupPath();
    // Keeps the screen awake while the upgrade runs; the shell installs the platform's switch.
    static void setIdleTimerSwitch(std::function<void(bool disabled)> idleTimerSwitch);
    // Adds the completeness section to the details configurations (step 3.03); installed by the
    // details subsystem.
    static void setDetailsCompletenessSettingsUpdater(std::function<void()> updater);

private:
    platform::Status runStep(const Step &step);
    static void addMissingIndexes();
    platform::Status backUpCatalogue();
    platform::Status restoreCatalogue();

    UpdaterDelegate *m_delegate = nullptr; // main thread only
};
