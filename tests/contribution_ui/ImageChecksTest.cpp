/*
 * Checks the size rules for contributed posters and backdrops, the scaling of a poster for print
 * and the test that tells a front-and-back cover scan from other pictures. The functions are
 * called directly, without a screen, and the sizes sit on or just beside the limits.
 */
#include "ui/services/CreateTitleCovers.h"
#include "contribution-ui/ContributionImageChecks.h"
#include "settings/ImageResize.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

const QString tooLow = QStringLiteral("The selected image must have a height of minimum 500 pixels.");
const QString badRatio =
    QStringLiteral("The selected image does not have a correct poster aspect ratio. Please see the Movie contribution guide for details.");

TEST(ContributionImageChecks, PosterSizes)
{
    // The height is tested on its own by 340 x 499, whose ratio of about 1.47 is fine. The ratio,
    // height by width, passes from 1.41 to 1.57: at width 1000, 1410 and 1570 are accepted, 1409
    // and 1571 are not.
    const struct {
        QSize size;
        QString problem;
    } cases[] = {
        {{340, 500}, {}},         {{340, 499}, tooLow},      {{500, 500}, badRatio}, {{500, 800}, badRatio},
        {{1000, 1410}, {}},       {{1000, 1570}, {}},        {{1000, 1409}, badRatio}, {{1000, 1571}, badRatio},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(each.size.width()).arg(each.size.height()).toStdString());
        EXPECT_EQ(ContributionImageChecks::posterProblem(each.size).value_or(QString()), each.problem);
    }
}

TEST(ContributionImageChecks, BackdropSizesAreExact)
{
    for (const QSize &size : {QSize(3840, 2160), QSize(1920, 1080), QSize(1280, 720)})
        EXPECT_FALSE(ContributionImageChecks::backdropProblem(size));
    // Swapped sides, one pixel too many either way and an empty size are refused alike.
    for (const QSize &size : {QSize(1080, 1920), QSize(1921, 1080), QSize(1920, 1081), QSize(0, 0)})
        EXPECT_EQ(ContributionImageChecks::backdropProblem(size).value_or(QString()),
                  QStringLiteral("The provided image must be in 3840 x 2160, 1920 x 1080 or 1280 x 720 pixels."));
}

TEST(ContributionImageChecks, PrintFitAndScanRatios)
{
    QImage poster(3000, 4500, QImage::Format_RGB32);
    poster.fill(Qt::gray);
    // The 1.5 ratio survives to within a pixel: 2173 / 1.5 is 1448.67, against a width of 1448.
    EXPECT_EQ(ImageResize::resizedImageForDPI(poster, 300).size(), QSize(1448, 2173));
    const struct {
        int width;
        bool splits;
    } scans[] = {{1500, true}, {1600, false}, {1450, false}, {1530, false}, {1760, false}, {1870, false}};
    // With a height of 1000 the width gives the ratio directly: 1.5 is split, 1.45 and 1.53 are
    // not.
    for (const auto &scan : scans) {
        SCOPED_TRACE(scan.width);
        QImage image(scan.width, 1000, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_EQ(CreateTitleCovers::splitIntoFrontAndBackCover(image).has_value(), scan.splits);
    }
}

} // namespace
} // namespace filvano::test
