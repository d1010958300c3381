/*
 * Checks the full-screen poster preview: how it fits and centres an image, how it reacts to taps,
 * and what it shows without a model or after a failed download. Test images are generated and put
 * on the fake service; openPreview then shows the screen and returns once the load has ended or
 * its wait has run out. The model and mode are set before the screen is shown.
 */
#include "PostersUiFixture.h"

#include "artwork-ui/PosterPreviewViewController.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationItem.h"

namespace filvano::test {

class PosterPreviewTest : public PostersUiTest {
protected:
    // The name supplies the file, the id and the hash: "tall" becomes tall.jpg, "tall" and
    // "tall-hash". Both image addresses of the model point to the same file.
    PosterModel servedPoster(const QString &name, const QSize &size)
    {
        const QString file = service->addImage(name + ".jpg", jpeg(size, QColor(60, 110, 170), name));
        return PosterModel(name, file, file, name + "-hash");
    }

    PosterPreviewViewController *openPreview(const std::optional<PosterModel> &model, qint64 mode,
                                             ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                             ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        m_harness.reset();
        m_harness = std::make_unique<ScreenHarness>(device, theme);
        auto *preview = new PosterPreviewViewController;
        preview->setPosterModel(model);
        preview->setImageSelectionMode(mode);
        m_harness->show(new FVBaseNavigationController(preview));
        // The waits follow the image's path: the download queue first, then the main queue until
        // the progress overlay is gone, then the layout. The overlay wait ends after five seconds
        // in any case, so the tests check the result themselves.
        PosterModel::posterImageQueue().waitUntilAllOperationsAreFinished();
        platform::DispatchQueue::drainMain(std::chrono::seconds(5), [preview] {
            return !preview->view()->viewWithTag(ProgressView::defaultTag);
        });
        m_harness->settle();
        return preview;
    }
    void TearDown() override
    {
        // The screen is taken down before the service and the rest of the base fixture.
        m_harness.reset();
        PostersUiTest::TearDown();
    }

    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(PosterPreviewTest, ATallPosterFitsByItsHeightAndIsCentred)
{
    // At 400 by 1600 the image is four times as tall as it is wide, so the height limits the fit.
    // In a view of 400 by 800 the height would give 800 / 1600 = 0.5 and the width 1.0, and the
    // smaller one has to win.
    auto *preview = openPreview(servedPoster(QStringLiteral("tall"), QSize(400, 1600)), 0);
    const QSizeF screenSize = preview->view()->bounds().size();
    const QSizeF image = preview->imageView()->image().size();
    // An empty image would make the division by its height below meaningless, so the test stops
    // here.
    ASSERT_FALSE(image.isEmpty());
    EXPECT_TRUE(preview->initialSetupDone());
    const double byHeight = screenSize.height() / image.height();
    EXPECT_DOUBLE_EQ(preview->scrollView()->minimumZoomScale(), byHeight);
    EXPECT_DOUBLE_EQ(preview->scrollView()->zoomScale(), byHeight);
    // The upper limit of 1.0 means that the image is not enlarged beyond its own size.
    EXPECT_DOUBLE_EQ(preview->scrollView()->maximumZoomScale(), 1.0);
    const QRectF frame = preview->imageView()->frame();
    EXPECT_NEAR(frame.height(), screenSize.height(), 0.5);
    // The space left over is shared equally between the sides: a frame 200 wide in a view 400 wide
    // gives a left constant of 100. Half a unit of tolerance allows for rounding.
    EXPECT_NEAR(preview->imageViewLeftConstant(), (screenSize.width() - frame.width()) / 2, 0.5);
    EXPECT_NEAR(frame.left(), preview->imageViewLeftConstant(), 0.5);
    EXPECT_NEAR(preview->imageViewTopConstant(), 0, 0.5);
    EXPECT_EQ(preview->navigationItem()->title(), u"Poster");
    // The bars showed on appearing and went after a moment.
    EXPECT_TRUE(preview->barsHidden());
    preview->viewDidTap();
    EXPECT_FALSE(preview->barsHidden());

    // A double tap zooms to the image's own size and back.
    preview->viewDidDoubleTap();
    // The scale is read after the zoom has settled, and the second double tap starts from 1.0, so
    // it has to lead back to the fitted scale.
    m_harness->settle();
    EXPECT_DOUBLE_EQ(preview->scrollView()->zoomScale(), 1.0);
    preview->viewDidDoubleTap();
    m_harness->settle();
    EXPECT_DOUBLE_EQ(preview->scrollView()->zoomScale(), byHeight);
}

TEST_F(PosterPreviewTest, WithoutAModelOrAnImageTheBackgroundStaysEmpty)
{
    // Opened without a model: no overlay, no load, no crash.
    auto *preview = openPreview(std::nullopt, 1);
    // The title follows the mode alone: 1 gives "Backdrop" even though there is no model.
    EXPECT_EQ(preview->navigationItem()->title(), u"Backdrop");
    EXPECT_FALSE(preview->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_TRUE(preview->imageView()->image().isNull());
    // The initial setup counts as done once an image has been fitted, as in the tall poster's
    // test; here there is none.
    EXPECT_FALSE(preview->initialSetupDone());

    // A failed download: the overlay goes and the image stays empty.
    PosterModel missing(QStringLiteral("gone"), service->imageUrl(QStringLiteral("gone.jpg")),
                        service->imageUrl(QStringLiteral("gone.jpg")), QStringLiteral("gone-hash"));
    preview = openPreview(missing, 0);
    EXPECT_FALSE(preview->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_TRUE(preview->imageView()->image().isNull());
}

TEST_F(PosterPreviewTest, Screenshots)
{
    const PosterModel poster = servedPoster(QStringLiteral("preview"), QSize(400, 600));
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            auto *preview = openPreview(poster, 0, device, theme);
            // A preview without its image could still be saved as a picture, so this is checked
            // first.
            ASSERT_FALSE(preview->imageView()->image().isNull());
            m_harness->saveScreenshot(QStringLiteral("poster-preview"));
        }
}

} // namespace filvano::test
