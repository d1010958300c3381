#pragma once

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkerPool.h"
#include "settings/UserDefaultsManager.h"
#include "support/TestEnvironment.h"

#include <QVariant>
#include <chrono>
#include <gtest/gtest.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

// A fresh data root whose catalogue is made from the template on first use, with a settings
// manager that reads this test's settings store.
class CatalogueTestFixture : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        VOVovazuduZeridav::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
    }
    void TearDown() override
    {
        // Work the test started in the background (the sync-state check of a launch) still reads
        // the catalogue and the settings: it ends before they go. The main queue runs meanwhile,
        // for a task that waits on it. Work still running then is reported: the catalogue goes
        // from under it.
        EXPECT_TRUE(platform::DispatchQueue::drainMain(
            std::chrono::seconds(30), [] { return platform::WorkerPool::waitForAllTasks(std::chrono::milliseconds(0)); }))
            << "background work of the test still runs";
        VOVovazuduZeridav::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
        TestEnvironment::TearDown();
    }

    static VOVovazuduZeridav &db() { return VOVovazuduZeridav::sharedManager(); }

    // Runs one statement to completion; the status is the block's.
    static platform::Status exec(const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        return db().executeSQLQuery([&] {
            sqlite3_exec(db().sqliteDatabase(), utf8.constData(), nullptr, nullptr, nullptr);
        });
    }

    // The first column of the first row: the null marker for NULL, invalid for no row.
    static QVariant scalar(const QString &sql)
    {
        QVariant result;
        (void)db().executeSQLQuery([&] {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db().sqliteDatabase(), sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW) {
                switch (sqlite3_column_type(statement, 0)) {
                case SQLITE_INTEGER: result = qint64(sqlite3_column_int64(statement, 0)); break;
                case SQLITE_TEXT:
                    result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
                    break;
                case SQLITE_NULL: result = QVariant::fromValue(nullptr); break;
                default: result = sqlite3_column_double(statement, 0);
                }
            }
            sqlite3_finalize(statement);
        });
        return result;
    }

    static qint64 count(const QString &sql) { return scalar(sql).toLongLong(); }
};
