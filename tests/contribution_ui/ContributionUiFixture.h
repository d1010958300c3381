/*
 * Prepares the records, screens and alert handling that the contribution tests share. A typical
 * test stores a title, opens a screen on it through the storyboard registry, closes the help that
 * covers it and then answers the alerts by button title. What was sent is read back from the fake
 * service's log and account. The screen helpers work on one harness, which an opening helper makes
 * when the test has not chosen device and theme itself. Set-up builds on the details fixture, and
 * tear-down undoes it in an order that lets running sync work end first.
 */
#pragma once

#include "details_ui/DetailsActionsFixture.h"

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionMainViewController.h"
#include "contribution-ui/ContributionScreens.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionDiscItemMainModel.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "database/CatalogueServices.h"
#include "model/CoverImageType.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "settings/SettingsServices.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace filvano::test {

// A stand-in for an editor scene of a later issue: records what the entry screen handed over.
class StandInContributionScreen : public BaseContributionViewController {
public:
    int fills = 0;
    // The base version is not called, so the count is the only effect and a test can tell zero,
    // one and repeated fills apart.
    void fillCollectionItem() override { ++fills; }
};

// The contribution screens on the fake service with the record-operations catalogue, shown in a
// harness of their own.
class ContributionUiTest : public DetailsActionsTest {
protected:
    void SetUp() override
    {
        DetailsActionsTest::SetUp();
        CatalogueServices::install();
        registerContributionScreens();
        UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("SyncUpdateProfiles"), false);
    }
    void TearDown() override
    {
        // The harness goes first, while the registrations and services its screens may use are
        // still in place.
        m_harness.reset();
        for (const QString &identifier : ContributionStoryboard::rowSegueIdentifiers())
            platform::Registry::shared().unregisterController(identifier, ContributionStoryboard::name());
        FVNetworkManager::sharedManager().queue().waitUntilAllOperationsAreFinished();
        // Operations that have just finished may have left work for the main queue. It gets 50 ms
        // to run before the services are taken away.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        SettingsServices::install(nullptr);
        DetailsActionsTest::TearDown();
    }

    // Valid only after newHarness, openEntry or openScreen has run; until then there is nothing to
    // dereference.
    ScreenHarness &harness() { return *m_harness; }
    void newHarness(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                    ScreenHarness::Theme theme = ScreenHarness::Theme::White, bool animated = false)
    {
        // Without this reset the new harness would be built while the old one still exists,
        // because the assignment releases the old one last.
        m_harness.reset();
        m_harness = std::make_unique<ScreenHarness>(device, theme, animated);
    }

    std::shared_ptr<DiscItem> storedDisc(const QString &id = QStringLiteral("D5001"))
    {
        auto added = DiscItem::discTitleWithServiceId(id);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
        // A second object is loaded from the database, so the test works on what was really stored
        // and not on what the adding object still holds in memory.
        auto disc = DiscItem::discTitleWithServiceId(id);
        EXPECT_TRUE(disc->loadFromDatabase().ok());
        return disc;
    }
    std::shared_ptr<MovieItem> storedMovie(const QString &id = QStringLiteral("M7001"))
    {
        auto added = MovieItem::movieItemWithServiceId(id);
        EXPECT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
        auto movie = MovieItem::movieItemWithServiceId(id);
        EXPECT_TRUE(movie->loadFromDatabase().ok());
        return movie;
    }

    // Keeps only a back cover of that size (-1: none), `width` points wide.
    static void keepBackCover(const CollectionItemPtr &item, qint64 size, int width = 700)
    {
        // The covers of sizes 0 to 3 are all removed, so a file left from an earlier size cannot
        // pass for the one under test.
        for (qint64 each = 0; each <= 3; ++each)
            QFile::remove(CollectionItem::coverPathForServiceId(item->serviceId(), CoverImageType::Back, each));
        if (size < 0)
            return;
        // The height is 7/5 of the width in whole numbers: 700 gives 980.
        QImage cover(width, width * 7 / 5, QImage::Format_RGB32);
        cover.fill(QColor(70, 110, 150));
        // The size is set before the cover is stored and checked again afterwards, so storing must
        // leave it unchanged.
        item->setBackCoverSize(size);
        ASSERT_TRUE(item->setBackCover(cover).ok());
        ASSERT_EQ(item->backCoverSize(), size);
    }

    // The entry screen on the record as the details screen presents it; the help is closed.
    ContributionMainViewController *openEntry(const CollectionItemPtr &item, bool closeHelp = true)
    {
        if (!m_harness)
            newHarness();
        auto *navigation = dynamic_cast<platform::NavigationController *>(ContributionMainViewController::makeNavigationController());
        auto *entry = dynamic_cast<ContributionMainViewController *>(navigation->topViewController());
        // The record is handed over before the screen is shown, because showing it loads it.
        entry->setCollectionItem(item);
        m_harness->show(navigation);
        m_harness->settle();
        if (closeHelp)
            this->closeHelp(entry);
        return entry;
    }

    // A screen of the storyboard pushed on a navigation, as the entry screen's segue does.
    template <typename Screen>
    Screen *openScreen(const QString &identifier, const CollectionItemPtr &item, const ContributionMainModelPtr &model,
                       bool closeHelp = true)
    {
        // A harness the test already made is kept, so call newHarness first to get a tablet, the
        // black theme or animation.
        if (!m_harness)
            newHarness();
        auto *screen = platform::Registry::shared().make<Screen>(identifier, ContributionStoryboard::name());
        screen->setCollectionItem(item);
        screen->setContributionMainModel(model);
        m_harness->show(new FVBaseNavigationController(screen));
        m_harness->settle();
        if (closeHelp)
            this->closeHelp(screen);
        return screen;
    }

    ContributionHelpViewController *help(platform::ViewController *screen) const
    {
        return dynamic_cast<ContributionHelpViewController *>(screen->presentedViewController());
    }
    void closeHelp(platform::ViewController *screen)
    {
        ContributionHelpViewController *shown = help(screen);
        ASSERT_TRUE(shown) << "the help overlay opens when the screen loads";
        // A tap on the overlay itself closes it; the check below makes sure that later taps reach
        // the screen underneath.
        m_harness->tap(shown->view());
        m_harness->settle();
        ASSERT_FALSE(screen->presentedViewController());
    }

    static QStringList rowTitles(platform::TableView *table)
    {
        QStringList titles;
        // Rows without a cell are skipped, so a position in the list equals the row number only
        // when every row has one.
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            if (platform::TableViewCell *cell = ScreenHarness::cellAt(table, 0, row))
                titles << cell->textLabel()->text();
        return titles;
    }
    static int rowTitled(platform::TableView *table, int section, const QString &title)
    {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row)
            if (platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
                cell && cell->textLabel()->text() == title)
                return row;
        // No row has exactly this title.
        return -1;
    }

    bool alertShows(const QString &start) const { return m_harness->overlayShows(start); }
    bool answer(const QString &title)
    {
        platform::View *overlay = m_harness->window().topOverlay();
        // Without an overlay the list is empty and the answer is false, so callers can assert on
        // it.
        for (platform::Button *button : overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>())
            if (button->currentTitle() == title) {
                m_harness->tap(button);
                m_harness->settle();
                // Leaves at once, because the tap may have closed the alert and with it the other
                // buttons in the list.
                return true;
            }
        return false;
    }
    void typeInAlert(const QString &text)
    {
        platform::View *overlay = m_harness->window().topOverlay();
        const QList<QLineEdit *> fields = overlay ? overlay->findChildren<QLineEdit *>() : QList<QLineEdit *>();
        ASSERT_FALSE(fields.isEmpty());
        m_harness->type(fields.first(), text);
    }
    void typeDescription(platform::TextView *textView, const QString &text)
    {
        textView->becomeFirstResponder();
        m_harness->type(textView->editor(), text);
        m_harness->settle();
    }
    // Until the synchroniser's stop reached the screens and an alert shows.
    [[nodiscard]] bool waitForAlert(const QString &start)
    {
        // Ends as soon as the alert shows; 20 seconds is the limit for a reply that never comes.
        const bool shown = platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this, start] {
            return m_harness->overlayShows(start);
        });
        m_harness->settle();
        return shown;
    }
    // Contribute, "No" to the message, until the thank-you shows: the commands sent meanwhile
    // (none when no thank-you came).
    QStringList contributeWithoutMessage(BaseContributionViewController *screen)
    {
        // Taken before the press, so commands from opening the screen are not counted.
        const qsizetype from = logSize();
        screen->contributeDataButtonDidPress(nullptr);
        m_harness->settle();
        // When there is no "No" to press, the long wait is skipped.
        if (!answer(QStringLiteral("No")) || !waitForAlert(QStringLiteral("Thank you for your contribution")))
            return {};
        return commandsSince(from);
    }
    static void postStop(const QVariantMap &userInfo)
    {
        // Posted directly, so a test can give a screen any outcome without a sync running.
        platform::NotificationCenter::defaultCenter().post(FVNetworkManager::syncOperationDidStopNotification, nullptr, userInfo);
    }

    FakeTitleService::Contribution lastContribution() const
    {
        const auto sent = service->account(username).contributions;
        // With nothing sent, an empty contribution comes back, so a comparison fails instead of
        // the test crashing.
        return sent.isEmpty() ? FakeTitleService::Contribution{} : sent.last();
    }

private:
    // Empty until a test opens a screen or asks for a harness.
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace filvano::test
