#pragma once

#include "ScreenHarness.h"
#include "sync/SyncFixture.h"

#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Appearance.h"
#include "platform/views/EventSimulator.h"
#include "ui/FVThemeManager.h"

#include <QLocale>

namespace filvano::test {

// A signed-in account on the fake service, the catalogue, and the theme service: what the
// collection screens stand on.
class CollectionUiTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        FVThemeManager::resetSharedManager();
        FVThemeManager::sharedManager().setupAppearance();
        registerDetailsScreens();
    }
    void TearDown() override
    {
        platform::EventSimulator::drainMainQueue();
        platform::Appearance::shared().reset();
        FVThemeManager::resetSharedManager();
        QLocale::setDefault(m_previousLocale);
        SyncTest::TearDown();
    }

    // Rebuilds the collection list and waits until the new one is published.
    static std::shared_ptr<const CollectionItems> rebuildList()
    {
        bool done = false;
        VOVovazuduZeridav::sharedManager().reloadCollectionItemsWithCompletion([&done] { done = true; });
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&done] { return done; }));
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        return VOVovazuduZeridav::sharedManager().collectionItems();
    }

private:
    QLocale m_previousLocale;
};

} // namespace filvano::test
