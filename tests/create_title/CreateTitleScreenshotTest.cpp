/*
 * Photographs the create-title form on phone and tablet in the white and the black theme, first
 * untouched and then filled in. The filled pass stores text values, hands over two covers painted
 * by drawnCover, and checks that the form can be submitted. Both passes check that the picture
 * reached the disk.
 */
#include "CreateTitleFormFixture.h"

#include <QFile>
#include <QPainter>

namespace filvano::test {
namespace {

// A cover a person can tell apart: a dark field with a light band and a title block.
QImage drawnCover(const QColor &colour, const QString &caption)
{
    QImage image(600, 800, QImage::Format_RGB32);
    // A factor of 250 divides the brightness by 2.5, so a value of 170 drops to 68 and the band
    // painted in the full colour stands out.
    image.fill(colour.darker(250));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 520, 600, 120), colour);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(72);
    painter.setFont(font);
    painter.drawText(QRect(0, 120, 600, 300), Qt::AlignCenter | Qt::TextWordWrap, caption);
    return image;
}

TEST_F(CreateTitleFormTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            {
                // The inner scope destroys this harness before the second one is made for the same
                // device and theme.
                noticeSeen(false);
                ScreenHarness harness(device, theme);
                open(harness);
                const QString path = harness.saveScreenshot(QStringLiteral("create-title"));
                EXPECT_TRUE(QFile::exists(path));
            }
            ScreenHarness harness(device, theme);
            CreateTitle *form = open(harness);
            for (const auto &[tag, value] : {std::pair{"title", "Summer in Skagen"}, std::pair{"ortitle", "Sommer i Skagen"},
                                             std::pair{"barcode", "5708758701234"}, std::pair{"runtime", "94"},
                                             std::pair{"year", "2023"}, std::pair{"imdb", "tt7654321"}})
                form->storeValue(QLatin1String(tag), QLatin1String(value));
            // The picker type has to be set before the image is handed over, since the image call
            // does not say which cover it is for.
            form->setPickerType(0);
            form->imagePickerDidFinishPickingImage(drawnCover(QColor(40, 110, 170), QStringLiteral("Summer in Skagen")));
            form->setPickerType(1);
            form->imagePickerDidFinishPickingImage(drawnCover(QColor(170, 90, 40), QStringLiteral("Extras")));
            harness.settle();
            EXPECT_TRUE(submitEnabled(form));
            EXPECT_TRUE(QFile::exists(harness.saveScreenshot(QStringLiteral("create-title-filled"))));
        }
    }
}

} // namespace
} // namespace filvano::test
