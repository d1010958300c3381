/*
 * Gives lookup tests a clean starting state and takes it down in reverse order, with helpers for
 * running SQL and for reading one field out of a list result. A derived SetUp has to call this one
 * first, and a derived TearDown has to call it last.
 */
#pragma once

#include "support/CatalogueTestFixture.h"
#include "platform/foundation/DispatchQueue.h"
#include "settings/UserDefaultsManager.h"

// A fresh catalogue from the template with fresh settings; the collection reload is left
// uninstalled unless a test installs one.
class LookupsFixture : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        UserDefaultsManager::resetSharedManager();
        ParentalControl::setCollectionReloader({});
    }
    void TearDown() override
    {
        // Blocks still queued on the main thread run now, while the settings and catalogue exist.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        ParentalControl::setCollectionReloader({});
        UserDefaultsManager::resetSharedManager();
        CatalogueTestFixture::TearDown();
    }

    static void execAll(std::initializer_list<const char *> statements)
    {
        for (const char *sql : statements)
            ASSERT_TRUE(exec(QString::fromUtf8(sql)).ok()) << sql;
    }

    static QStringList values(const QVariantList &entries, const char *key)
    {
        QStringList list;
        for (const QVariant &entry : entries)
            list << entry.toMap().value(QLatin1String(key)).toString();
        return list;
    }
};
