/*
 * Renders the contribution screens for a stored disc and a stored movie and saves pictures of
 * them. One test also reads the pixels back: it maps the placeholder label's rectangle into the
 * saved picture, picks out the ink colour there and compares it with the theme's colour. The other
 * walks the entry, description and rating screens on both devices and both themes, and leaves the
 * judging to whoever looks at the pictures. The records are made once and reused under each new
 * harness, so a value changed for one picture has to be put back before the next pass.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"
#include "contribution-ui/ContributionDescriptionMovieItemViewController.h"
#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionParentalRatingViewController.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <cstdlib>

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

class ContributionScreenshotsTest : public ContributionUiTest {};

// The back of a case: a text block and a strip of logos, so the preview shows what is typed from.
void giveBackCover(const CollectionItemPtr &item)
{
    QImage cover(700, 980, QImage::Format_RGB32);
    cover.fill(QColor(38, 52, 74));
    QPainter painter(&cover);
    painter.setPen(QColor(230, 230, 230));
    painter.setFont(QFont(QStringLiteral("Sans"), 22));
    painter.drawText(QRectF(50, 60, 600, 520), Qt::TextWordWrap,
                     QStringLiteral("A lighthouse keeper's last winter on the harbour, when the lights of the town "
                                    "go out one by one and a stranger asks to be taken across the bay."));
    painter.fillRect(QRectF(50, 820, 600, 90), QColor(200, 200, 200));
    // The painter must let go of the image before the image is handed on to be stored.
    painter.end();
    // Files for sizes 0 to 3 are removed first, so a cover left by an earlier run cannot stand in
    // for this one.
    for (qint64 each = 0; each <= 3; ++each)
        QFile::remove(CollectionItem::coverPathForServiceId(item->serviceId(), CoverImageType::Back, each));
    item->setBackCoverSize(3);
    // ASSERT_TRUE returns from this helper only: a failed store marks the test as failed, but the
    // calling test carries on without the cover.
    ASSERT_TRUE(item->setBackCover(cover).ok());
}

// The drawn colour of a label's text: of the pixels under the label, the one farthest from the
// most common (the background).
QColor drawnTextColor(const QImage &shot, const QRectF &rect)
{
    QHash<QRgb, int> counts;
    for (int y = int(rect.top()); y < int(rect.bottom()); ++y)
        for (int x = int(rect.left()); x < int(rect.right()); ++x)
            ++counts[shot.pixel(x, y)];
    // Zero is a fully transparent black, which an opaque picture does not contain, so the first
    // colour counted replaces it and later ones need a higher count. With an empty rectangle
    // nothing is counted and the answer is black.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!counts.contains(background) || it.value() > counts.value(background))
            background = it.key();
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    // Smoothed glyph edges are blends of ink and background, so they lie nearer to the background
    // than the full ink does. On white, ink of (140, 140, 140) is 345 away and a half blend of
    // (198, 198, 198) only 171, so the ink wins.
    QRgb text = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key(), background) > distance(text, background))
            text = it.key();
    return QColor(text);
}

// The empty description shows its placeholder in the theme's placeholder colour, on both themes
// (it was drawn black: invisible on black, like typed text on white).
TEST_F(ContributionScreenshotsTest, TheDescriptionPlaceholderIsDrawnInThePlaceholderColour)
{
    auto movie = storedMovie();
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        newHarness(ScreenHarness::Device::Phone, theme);
        auto *screen = openScreen<ContributionDescriptionMovieItemViewController>(
            ContributionStoryboard::descriptionMovieItemSegue, movie,
            std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Description"), Type::descriptionMovieItem));
        platform::TableViewCell *cell = ScreenHarness::cellAt(screen->tableView(), 1, 0);
        ASSERT_TRUE(cell);
        const platform::Label *placeholder = cell->textLabel();
        ASSERT_EQ(placeholder->text(), u"Description");
        const QImage shot(harness().saveScreenshot(QStringLiteral("contribution-description-placeholder")));
        ASSERT_FALSE(shot.isNull());
        // The label is measured in window units and the picture in pixels. A picture 750 wide of a
        // window 375 wide gives 2, so a label starting at x = 16 is sampled from pixel 32.
        const double scale = shot.width() / harness().window().bounds().width();
        const QRectF drawn = placeholder->convertRectTo(placeholder->bounds(), nullptr);
        const QColor text = drawnTextColor(shot, QRectF(drawn.topLeft() * scale, drawn.size() * scale));
        const QColor expected = FVThemeManager::sharedManager().colorForKey(ThemeKey::PlaceholderTextColor, screen->applicationTheme());
        ASSERT_TRUE(expected.isValid());
        // The differences of the three channels are summed, so 8 off in each still passes and one
        // step more in any of them fails.
        EXPECT_LE(std::abs(text.red() - expected.red()) + std::abs(text.green() - expected.green())
                      + std::abs(text.blue() - expected.blue()),
                  24)
            << "drawn " << text.name().toStdString() << ", theme " << expected.name().toStdString();
    }
}

// Two devices and two themes make four passes of five pictures each.
TEST_F(ContributionScreenshotsTest, ScreensOnPhoneAndTabletInBothThemes)
{
    auto disc = storedDisc();
    giveBackCover(disc);
    auto movie = storedMovie();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            newHarness(device, theme);
            // The help is left open for the first picture and closed before the second, which
            // would otherwise show it again.
            ContributionMainViewController *entry = openEntry(disc, false);
            harness().saveScreenshot(QStringLiteral("contribution-help"));
            closeHelp(entry);
            harness().saveScreenshot(QStringLiteral("contribution-main"));

            auto *discScreen = openScreen<ContributionDescriptionDiscItemViewController>(
                ContributionStoryboard::descriptionDiscItemSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Description"), Type::descriptionDiscItem));
            typeDescription(discScreen->descriptionRow()->textView(), QStringLiteral("A lighthouse keeper's last winter"));
            harness().saveScreenshot(QStringLiteral("contribution-description-disc"));

            auto *movieScreen = openScreen<ContributionDescriptionMovieItemViewController>(
                ContributionStoryboard::descriptionMovieItemSegue, movie,
                std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Description"), Type::descriptionMovieItem));
            harness().tapRow(movieScreen->tableView(), 0, 2);
            harness().saveScreenshot(QStringLiteral("contribution-description-movie"));

            // The disc serves all the passes, so its country is kept here and restored after the
            // picture; otherwise the later passes would show an American title on the entry screen
            // too.
            const QVariant country = disc->value(QStringLiteral("country_name"));
            disc->setDataValue(QStringLiteral("United States"), QStringLiteral("country_name"));
            auto *rating = openScreen<ContributionParentalRatingViewController>(
                ContributionStoryboard::parentalRatingSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Par. Rating"), Type::parentalRating));
            // An American disc has the series-scale row in section 0, so the tap goes to section
            // 1.
            harness().tapRow(rating->tableView(), 1, 2);
            harness().saveScreenshot(QStringLiteral("contribution-parental-rating"));
            disc->setDataValue(country, QStringLiteral("country_name"));
        }
    }
}

} // namespace
} // namespace filvano::test
