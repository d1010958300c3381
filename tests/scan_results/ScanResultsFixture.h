#pragma once

#include "ScreenHarness.h"
#include "collection_ui/CollectionUiFixture.h"

#include "adding/ResultMarks.h"
#include "ui/cells/TitleResultCell.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace filvano::test {

// A signed-in account on the fake service, the catalogue and the theme, with a phone window.
class ScanResultsTest : public CollectionUiTest {
protected:
    // Covers load one after another: waits until each of the first rows shows its own.
    [[nodiscard]] static bool waitForCovers(ScreenHarness &screen, platform::TableView *table, int rows)
    {
        return platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] {
            screen.settle();
            for (int row = 0; row < rows; ++row) {
                auto *cell = qobject_cast<TitleResultCell *>(ScreenHarness::cellAt(table, 0, row));
                if (!cell || cell->coverImageView()->image().isNull())
                    return false;
            }
            return true;
        });
    }
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override
    {
        harness.reset();
        CollectionUiTest::TearDown();
    }

    // A disc title as a scan reply gives it, with its row marks.
    static CollectionItemPtr scanned(const QString &id, const QString &title, bool stored = false,
                                     bool secondEdition = false, bool checked = false)
    {
        auto item = DiscItem::discTitleWithServiceId(id);
        item->setDataValue(title, QStringLiteral("title"));
        item->setUserInfoValue(stored, ResultMarks::isInDatabase);
        item->setUserInfoValue(secondEdition, ResultMarks::isSecondEdition);
        item->setUserInfoValue(checked, ResultMarks::isChecked);
        return item;
    }

    // The details a result row shows: each row its kind and edition, all one country and year,
    // and a cover the service serves.
    void describeResults(const QList<CollectionItemPtr> &items, const QList<QPair<const char *, const char *>> &kindAndEdition,
                         const QString &country) const
    {
        for (qsizetype row = 0; row < items.size(); ++row) {
            const CollectionItemPtr &item = items.at(row);
            item->setDataValue(QString::fromLatin1(kindAndEdition[row].first), QStringLiteral("disc_item_type_name"));
            item->setDataValue(QString::fromLatin1(kindAndEdition[row].second), QStringLiteral("edition"));
            item->setDataValue(country, QStringLiteral("country_name"));
            item->setDataValue(2008, QStringLiteral("production_year"));
            item->setUserInfoValue(service->imageUrl(QStringLiteral("d5001-front-0.jpg")), QStringLiteral("FVCollectionItemUserInfoKeyImageURLSmall"));
        }
    }
    // Saves the list as `name` on each device in both themes, once its first `rows` show their covers.
    void saveListScreenshots(platform::TableView *table, int rows, const QString &name)
    {
        for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
            for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
                harness->setDevice(device);
                harness->setTheme(theme);
                table->reloadData();
                EXPECT_TRUE(waitForCovers(*harness, table, rows));
                EXPECT_FALSE(harness->saveScreenshot(name).isEmpty());
            }
        }
    }

    // Taps the button of that title on the topmost overlay (an alert); false when none.
    bool tapAlertButton(const QString &title)
    {
        harness->settle();
        platform::View *layer = harness->window().topOverlay();
        if (!layer)
            return false;
        for (platform::Button *button : layer->findChildren<platform::Button *>()) {
            if (!button->isHidden() && button->titleForState(platform::Control::Normal) == title) {
                harness->tap(button);
                harness->settle();
                return true;
            }
        }
        return false;
    }
    // The labels of the topmost overlay joined, or empty when none is shown.
    QString alertText() const
    {
        harness->settle();
        return harness->overlayTexts().join(QLatin1Char('|'));
    }

    std::unique_ptr<ScreenHarness> harness;
};

} // namespace filvano::test
