#pragma once

#include "ScreenHarness.h"
#include "sync/SyncFixture.h"

#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreens.h"
#include "model/CoverDisplay.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Appearance.h"
#include "platform/views/EventSimulator.h"
#include "ui/theme/FVThemeManager.h"
#include "support/Waits.h"

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <memory>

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
        // Covers still being made read the theme service on their workers.
        for (platform::OperationQueue *queue : {&CoverDisplay::coversCreateOperationQueue(),
                                                &CoverDisplay::coversLoadOperationQueue()}) {
            queue->cancelAllOperations();
            queue->waitUntilAllOperationsAreFinished();
        }
        platform::Appearance::shared().reset();
        FVThemeManager::resetSharedManager();
        QLocale::setDefault(m_previousLocale);
        SyncTest::TearDown();
    }

    // Rebuilds the collection list and waits until the new one is published; a timeout ends the
    // test.
    static std::shared_ptr<const CollectionItems> rebuildList(const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Shared: a completion that comes after the wait gave up must not reach this frame.
        const auto done = std::make_shared<bool>(false);
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([done] { *done = true; });
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [done] { return *done; }),
                       "the collection list's rebuild", where);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        return VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    }

    // The colour of the cover given to the record with this id.
    static QColor coverColor(const QString &serviceId) { return QColor::fromHsv(int(qHash(serviceId) % 360), 170, 210); }
    // Gives every record of the list a front cover file: its colour with a frame and its title.
    static void giveCovers(const std::shared_ptr<const CollectionItems> &items)
    {
        QImage cover(300, 420, QImage::Format_RGB32);
        for (const CollectionItemPtr &item : items->queue) {
            cover.fill(coverColor(item->serviceId()));
            QPainter painter(&cover);
            painter.setPen(QPen(QColor(255, 255, 255, 180), 12));
            painter.drawRect(cover.rect().adjusted(20, 20, -20, -20));
            painter.setFont(QFont(QStringLiteral("Sans"), 34, QFont::Bold));
            painter.drawText(cover.rect().adjusted(40, 40, -40, -200), Qt::AlignCenter | Qt::TextWordWrap,
                             item->conclusiveTitle());
            painter.end();
            EXPECT_TRUE(item->setFrontCover(cover).ok());
        }
    }

private:
    QLocale m_previousLocale;
};

} // namespace filvano::test
