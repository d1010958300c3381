/*
 * Sets the stage for UI tests of the screen that picks a poster or backdrop. The helpers give a
 * title images on the fake service, store the title in the local catalogue, and open the screen in
 * a fresh harness, returning once the list and its thumbnails are in. Requests and thumbnail loads
 * finish away from the main thread and report back through the main queue, so both opening and
 * teardown empty these queues in a set order. The image queue, pending loads and image cache
 * outlive a single test, so teardown has to leave them empty.
 */
#pragma once

#include "collection_ui/CollectionUiFixture.h"
#include "JpegBytes.h"

#include "database/CatalogueServices.h"
#include "artwork-ui/PostersSelectionViewController.h"
#include "model/ImageMemoryCache.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/NavigationController.h"
#include "service/APIRequest.h"
#include "settings/SettingsServices.h"
#include "settings/ListViewSettings.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "support/Waits.h"

#include <QPainter>
#include <QPointer>

namespace filvano::test {

// A movie and a series of the record-operations catalogue that offer posters and backdrops,
// and the selection screen opened on a navigation stack the way the details screen does.
class PostersUiTest : public CollectionUiTest {
protected:
    // One offered image: id, language ("" for neutral), service rating, resolution, number.
    struct Offered {
        QString id;
        QString language;
        int rating = 0;
        int resolution = 1000;
        int number = 0;
    };

    void SetUp() override
    {
        CollectionUiTest::SetUp();
        // Language names come from the catalogue's lists.
        CatalogueServices::install();
        // The setting is shared, so a language picked by an earlier test would otherwise still
        // narrow the list here.
        ListViewSettings::shared().setPostersLanguageFilter(0);
    }
    void TearDown() override
    {
        // The screen goes first, so that it can start no further requests while the queues below
        // are being emptied.
        m_screen.reset();
        APIRequest::waitUntilQueueIsIdle();
        // Image loads are process-wide: none may reach the next test.
        PosterModel::posterImageQueue().setSuspended(false);
        // Cancelling comes after resuming, because a test may have left the queue suspended, and
        // before waiting, so that loads not yet begun need not run to their end.
        PosterModel::posterImageQueue().cancelAllOperations();
        PosterModel::posterImageQueue().waitUntilAllOperationsAreFinished();
        // Finished loads may have left work on the main queue. It runs now, before the pending
        // loads and the cache are cleared, as it could otherwise fill them again.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        PosterModel::pendingLoads().clear();
        PosterModel::posterImageCache().removeAllObjects();
        SettingsServices::install(nullptr);
        CollectionUiTest::TearDown();
    }

    // The text is scaled to a tenth of the height but never below 10 points: a 600 high poster
    // gets 60, its 150 high thumbnail 15, and a 90 high backdrop thumbnail 10 instead of 9.
    static QByteArray jpeg(const QSize &size, const QColor &colour, const QString &text)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, 6));
        painter.drawRect(image.rect().adjusted(8, 8, -8, -8));
        painter.setFont(QFont(QStringLiteral("Sans"), qMax(10, size.height() / 10), QFont::Bold));
        painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
        // Painting must have ended before the image is encoded.
        painter.end();
        return jpegBytes(image);
    }

    // Gives the title the images, served by the fake: posters 400 x 600, backdrops 640 x 360.
    void offerImages(const QString &titleId, const QList<Offered> &posters, const QList<Offered> &backdrops)
    {
        QList<FakeTitleService::Node> images;
        const auto add = [&](const Offered &offered, bool backdrop) {
            const QSize size = backdrop ? QSize(640, 360) : QSize(400, 600);
            // The hue follows from the id, so an image and its thumbnail share one colour and
            // differ from most others. Taking the remainder before the cast keeps it within 0 to
            // 359, the range of hues that Qt accepts.
            const QColor colour = QColor::fromHsv(int(qHash(offered.id) % 360), 150, 190);
            const QString file = service->addImage(offered.id + ".jpg", jpeg(size, colour, offered.id));
            // A quarter of each side: 100 x 150 for a poster, 160 x 90 for a backdrop.
            const QString thumb = service->addImage(offered.id + "t.jpg", jpeg(size / 4, colour, offered.id));
            FakeTitleService::Node node{backdrop ? QStringLiteral("Backdrop") : QStringLiteral("Poster"), {}, {}, {}};
            // The attribute name differs in case between the two kinds, and XML names are
            // case-sensitive.
            node.setAttribute(backdrop ? QStringLiteral("id") : QStringLiteral("Id"), offered.id);
            node.setAttribute(QStringLiteral("File"), file);
            node.setAttribute(QStringLiteral("ThumbFile"), thumb);
            node.setAttribute(QStringLiteral("Hash"), offered.id + "-hash");
            // A neutral image has no language attribute at all, rather than an empty one.
            if (!offered.language.isEmpty())
                node.setAttribute(QStringLiteral("LanguageCode"), offered.language);
            node.setAttribute(QStringLiteral("Rating"), QString::number(offered.rating));
            node.setAttribute(QStringLiteral("Resolution"), QString::number(offered.resolution));
            node.setAttribute(QStringLiteral("Number"), QString::number(offered.number));
            images.append(node);
        };
        for (const Offered &offered : posters)
            add(offered, false);
        for (const Offered &offered : backdrops)
            add(offered, true);
        // The node is appended, so a second call for the same title adds another set of choices
        // beside the first. Posters come before backdrops in it.
        service->changeTitle(titleId, [&images](FakeTitleService::Node &title) {
            title.children.append(FakeTitleService::Node{QStringLiteral("ImageChoices"), {}, {}, images});
        });
    }

    // The sample's choices for both titles: English, Dutch and neutral images.
    void offerSampleImages()
    {
        // Number and rating give different orders: by number the list starts with P-en-1, by
        // rating with P-nl-2. A test can therefore tell which of the two the screen sorts by.
        const QList<Offered> posters{{"P-en-1", "en", 7, 1500, 1}, {"P-nl-2", "nl", 9, 1500, 2}, {"P-neu-3", "", 6, 1200, 3},
                                     {"P-en-4", "en", 5, 1000, 4}};
        const QList<Offered> backdrops{{"B-en-1", "en", 8, 1080, 1}, {"B-neu-2", "", 6, 720, 2}};
        offerImages(QStringLiteral("M7001"), posters, backdrops);
        QList<Offered> seriePosters;
        // The prefix keeps the file names of the two titles apart on the fake service, as in
        // SP-en-1.jpg beside P-en-1.jpg.
        for (const Offered &p : posters)
            seriePosters.append({"S" + p.id, p.language, p.rating, p.resolution, p.number});
        offerImages(QStringLiteral("S6001"), seriePosters, {{"SB-en-1", "en", 8, 1080, 1}});
    }

    // A failed add is recorded with EXPECT, since ASSERT cannot be used in a function that returns
    // a value. The record is returned either way.
    static CollectionItemPtr storedMovie()
    {
        auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
        const auto added = offMain([&] { return movie->addToCollection(); });
        EXPECT_TRUE(added.ok());
        return movie;
    }
    static CollectionItemPtr storedSerie()
    {
        auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        const auto added = offMain([&] { return serie->addToCollection(); });
        EXPECT_TRUE(added.ok());
        return serie;
    }

    // The screen pushed over a root screen (phone) or presented in its navigation controller
    // (tablet), its list loaded.
    PostersSelectionViewController *open(const CollectionItemPtr &item, unsigned mode, int type,
                                         ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                         ScreenHarness::Theme theme = ScreenHarness::Theme::White,
                                         const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Reset on its own line, because the assignment below would build the new harness before
        // destroying the old one, and two would exist at once.
        m_screen.reset();
        m_screen = std::make_unique<ScreenHarness>(device, theme);
        m_root = new platform::ViewController;
        m_navigation = new FVBaseNavigationController(m_root);
        m_screen->show(m_navigation);
        auto *selection = new PostersSelectionViewController;
        // A failed list closes the screen, which may then be deleted before the list is waited for.
        const QPointer<PostersSelectionViewController> shown(selection);
        // On the tablet the selection gets its own navigation controller, while navigation() still
        // returns the one underneath it.
        if (device == ScreenHarness::Device::Tablet) {
            auto *navigation = new FVBaseNavigationController(selection);
            navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
            m_root->present(navigation, false);
        } else {
            m_navigation->pushViewController(selection, false);
        }
        // The details screen hands the values over after showing the screen.
        selection->setImageSelectionMode(mode);
        selection->setImageSelectionItemType(type);
        selection->setCollectionItem(item);
        waitForList(shown, where);
        // Null when the screen was deleted during the wait, so a test of a failing list must check
        // the result before using it.
        return shown;
    }

    // Until the list is in and its thumbnails are loaded; a timeout ends the test.
    void waitForList(const QPointer<PostersSelectionViewController> &shown,
                     const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Replies first, then the main queue until the progress view is gone. The wait also ends
        // when the screen has been deleted or has no view, as then no progress view can disappear.
        APIRequest::waitUntilQueueIsIdle();
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [shown] {
            return !shown || !shown->isViewLoaded() || !shown->view()->viewWithTag(ProgressView::defaultTag);
        }), "the posters list", where);
        // Thumbnails of the rows on screen, unless a test holds them back.
        if (!PosterModel::posterImageQueue().isSuspended())
            PosterModel::posterImageQueue().waitUntilAllOperationsAreFinished();
        // Loaded thumbnails still have to be handed to their cells on the main queue before the
        // layout settles.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        m_screen->settle();
    }

    // Ids in the order of the screen's model, whether or not their rows are visible.
    static QStringList shownIds(PostersSelectionViewController *selection)
    {
        QStringList ids;
        for (const PosterModel &p : selection->postersModels())
            ids << p.serviceID();
        return ids;
    }

    // Null when the cell at that index is of another type.
    PostersSelectionTableViewCell *row(PostersSelectionViewController *selection, int index)
    {
        return dynamic_cast<PostersSelectionTableViewCell *>(ScreenHarness::cellAt(selection->tableView(), 0, index));
    }

    // Needs a preceding call of open, as there is no harness before it.
    ScreenHarness &screen() { return *m_screen; }
    platform::NavigationController *navigation() const { return m_navigation; }

private:
    std::unique_ptr<ScreenHarness> m_screen;
    platform::ViewController *m_root = nullptr;
    platform::NavigationController *m_navigation = nullptr;
};

} // namespace filvano::test
