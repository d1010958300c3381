/*
 * Checks the covers screen from picking an image to the thank-you alert: when contributing is
 * allowed, how a full scan is split, which images are refused, what is sent and how the screen is
 * laid out. A prepared picker replaces the platform's, so each test decides which image and which
 * file bytes a press on a cover button yields. Most tests open the screen on a stored title, pick
 * covers, switch on the confirmations and then answer the questions about evidence and message.
 * Refusals are judged by the covers the screen holds afterwards, and sending by what the fake
 * service recorded.
 */
#include "ContributionUiFixture.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include "PreparedImagePicker.h"
#include "contribution-ui/ContributionCoversViewController.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Switch.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-tag.h>
#include <memory>

namespace filvano::test {
namespace {

// A JPEG of `image`; with a maker, an EXIF block naming it is put right after the start marker.
QByteArray jpegFile(const QImage &image, const char *make = nullptr)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    if (!make)
        return jpeg;
    // The entry is added to the first directory, which takes its own reference. Dropping ours
    // below therefore leaves the directory as owner, and releasing the EXIF data frees both.
    ExifData *exif = exif_data_new();
    ExifEntry *entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    // EXIF text counts its closing zero, so "Apple" has 6 components and 6 bytes.
    const size_t length = std::strlen(make) + 1;
    entry->tag = EXIF_TAG_MAKE;
    entry->format = EXIF_FORMAT_ASCII;
    entry->components = length;
    entry->size = unsigned(length);
    // libexif frees this buffer with its own allocator, by default the C one, so it must come from
    // malloc and not from new.
    entry->data = static_cast<unsigned char *>(std::malloc(length));
    std::memcpy(entry->data, make, length);
    exif_entry_unref(entry);
    unsigned char *block = nullptr;
    unsigned int blockLength = 0;
    // The saved block is a separate allocation that belongs to the caller. That is why the EXIF
    // data can be released before the block is used, and why the block is freed below.
    exif_data_save_data(exif, &block, &blockLength);
    exif_data_unref(exif);
    // The marker of an APP1 segment, where JPEG files carry EXIF. The length is given because the
    // bytes are not text.
    QByteArray segment("\xFF\xE1", 2);
    // The segment length is big-endian and counts its own two bytes but not the marker. A block of
    // 300 bytes gives 302, written as 01 2E. Two bytes hold at most 65535, so the block may have
    // up to 65533.
    segment.append(char(((blockLength + 2) >> 8) & 0xFF));
    segment.append(char((blockLength + 2) & 0xFF));
    segment.append(reinterpret_cast<const char *>(block), int(blockLength));
    std::free(block);
    // The first two bytes are the start marker; everything the encoder wrote after them follows
    // the new segment unchanged.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage filled(int width, int height, const QColor &color = QColor(90, 120, 160))
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill is needed for a repeatable picture.
    image.fill(color);
    return image;
}

// Each test gets a new fixture and so a new picker, with no image or record of presentations left
// from another test.
class CoversScreenTest : public ContributionUiTest {
protected:
    void SetUp() override
    {
        ContributionUiTest::SetUp();
        platform::ImagePicker::install(m_picker);
    }
    void TearDown() override
    {
        // The installed picker is global, so it is taken out before the next test can meet it.
        platform::ImagePicker::install(nullptr);
        ContributionUiTest::TearDown();
    }
    ContributionCoversViewController *open(const QString &id = QStringLiteral("D5001"))
    {
        // Kept in the fixture because the screen holds the same object: a test can change the
        // record behind an open screen.
        m_disc = storedDisc(id);
        auto model = std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Covers"), ContributionMainModelType::covers);
        return openScreen<ContributionCoversViewController>(ContributionStoryboard::coversSegue, m_disc, model);
    }
    void pick(platform::Button *button, const QImage &image, const QByteArray &data = {})
    {
        // Image and bytes are set before the tap that opens the picker. Leaving out the data
        // clears it, so a pick cannot inherit the file of an earlier one.
        m_picker->image = image;
        m_picker->data = data;
        harness().tap(button);
        harness().settle();
    }
    void confirmAll(ContributionCoversViewController *screen)
    {
        // The four confirmations are the rows of the first section. A missing cell ends only this
        // helper, and the calling test runs on with the failure recorded.
        for (int row = 0; row < 4; ++row) {
            auto *cell = dynamic_cast<ContributionCoversTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, row));
            ASSERT_TRUE(cell) << row;
            cell->acceptSwitch()->setOn(true);
            // The screen's handler is called by hand, so the confirmation reaches the screen
            // without a simulated tap on the switch.
            screen->contributionCoversTableViewCell(cell, cell->acceptSwitch());
        }
    }
    static bool contributeEnabled(ContributionCoversViewController *screen) { return screen->contributeBarButtonItem()->isEnabled(); }

    std::shared_ptr<PreparedImagePicker> m_picker = std::make_shared<PreparedImagePicker>();
    std::shared_ptr<DiscItem> m_disc;
};

TEST_F(CoversScreenTest, ContributeNeedsAFrontCoverAndEveryConfirmation)
{
    ContributionCoversViewController *screen = open();
    EXPECT_FALSE(contributeEnabled(screen));
    EXPECT_TRUE(screen->coverFrontRemoveButton()->isHidden());
    pick(screen->coverFrontButton(), filled(800, 600));
    // The landscape image keeps its proportions: 800 x 600 divided by 8 is 100 x 75.
    EXPECT_EQ(screen->coverFrontButton()->currentImage().image().size(), QSize(100, 75));
    EXPECT_FALSE(screen->coverFrontRemoveButton()->isHidden());
    EXPECT_FALSE(contributeEnabled(screen)) << "the confirmations are still off";
    confirmAll(screen);
    EXPECT_TRUE(contributeEnabled(screen)) << "the back cover is optional";
    pick(screen->coverBackButton(), filled(600, 800));
    // The portrait image gets the cover shape of 7/5, 100 x 140; its own proportions would give
    // about 100 x 133.
    EXPECT_EQ(screen->coverBackButton()->currentImage().image().size(), QSize(100, 140));
    harness().tap(screen->coverFrontRemoveButton());
    harness().settle();
    // The confirmations were not touched since, so it is the missing front cover that blocks
    // contributing.
    EXPECT_FALSE(contributeEnabled(screen));
    EXPECT_TRUE(screen->coverFrontRemoveButton()->isHidden());
    // Removing one cover must leave the other alone.
    EXPECT_TRUE(screen->backCover().has_value());
}

// The picker opens as a popover from the pressed button on a tablet, in the theme's popover
// colour, and full screen on a phone (a plain file dialog opened on both before).
TEST_F(CoversScreenTest, TheTabletPickerIsAPopoverFromThePressedButton)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            const bool tablet = device == ScreenHarness::Device::Tablet;
            SCOPED_TRACE(std::string(tablet ? "tablet " : "phone ") + (theme == ScreenHarness::Theme::White ? "white" : "black"));
            // Made before the screen is opened, since openScreen would otherwise keep the harness
            // of the previous round.
            newHarness(device, theme);
            // Every round adds the same title again, and storedDisc expects that to succeed.
            ContributionCoversViewController *screen = open();
            // Cleared so that values from the previous round cannot satisfy the checks below.
            m_picker->lastPresentation = {};
            pick(screen->coverBackButton(), filled(600, 800));
            ASSERT_FALSE(m_picker->sources.isEmpty());
            EXPECT_EQ(m_picker->sources.last(), platform::ImagePicker::SourceType::PhotoLibrary);
            // On the phone there is no anchor and the colour is the invalid default, which is how
            // a full-screen picker is told from a popover.
            EXPECT_EQ(m_picker->lastPresentation.anchorView, tablet ? screen->coverBackButton() : nullptr);
            EXPECT_EQ(m_picker->lastPresentation.popoverBackground,
                      tablet ? FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor, screen->applicationTheme())
                             : QColor());
            EXPECT_EQ(m_picker->lastPresentation.dark, theme == ScreenHarness::Theme::Black);
            EXPECT_TRUE(screen->backCover().has_value()) << "the pick is taken";
            EXPECT_FALSE(m_picker->open) << "the picker closed";
        }
    }
}

TEST_F(CoversScreenTest, AFullScanFillsBackFromTheLeftAndFrontFromTheRight)
{
    ContributionCoversViewController *screen = open();
    QImage scan = filled(1500, 1000, Qt::red);
    // The painter is a temporary that ends with the statement, so the scan is no longer being
    // painted on when it is picked. Columns 0 to 749 stay red and 750 to 1499 turn blue.
    QPainter(&scan).fillRect(QRect(750, 0, 750, 1000), Qt::blue);
    pick(screen->importFullCoverButton(), scan);
    ASSERT_TRUE(screen->frontCover() && screen->backCover());
    const QImage front = *screen->frontCover();
    const QImage back = *screen->backCover();
    // The middle pixel is well away from the cut, where scaling could mix the two colours.
    EXPECT_EQ(QColor(front.pixel(front.width() / 2, front.height() / 2)).blue(), 255);
    EXPECT_EQ(QColor(back.pixel(back.width() / 2, back.height() / 2)).red(), 255);
}

TEST_F(CoversScreenTest, ScansOfOtherShapesAreRefusedAndChangeNothing)
{
    ContributionCoversViewController *screen = open();
    // At a height of 1000 the full scans of the other tests are 1500 wide. The widths 1450 and
    // 1530 are near misses on either side, so a scan only 2 percent too wide must already be
    // refused.
    for (const int width : {1600, 1450, 1530, 1760, 1870}) {
        SCOPED_TRACE(width);
        pick(screen->importFullCoverButton(), filled(width, 1000));
        EXPECT_FALSE(screen->frontCover().has_value());
        EXPECT_FALSE(screen->backCover().has_value());
        EXPECT_TRUE(harness().overlayTexts().size() > 0) << "the full-cover alert shows";
        // The alert is closed in each round; left open, it would make the next round's check pass
        // by itself.
        harness().tapOverlayButton();
        harness().settle();
    }
}

TEST_F(CoversScreenTest, PhonePhotosAreRefusedForEveryImageAndOtherCamerasPass)
{
    EXPECT_TRUE(ContributionCoversViewController::checkIsDeviceCameraPhoto(jpegFile(filled(40, 30), "Apple")));
    EXPECT_FALSE(ContributionCoversViewController::checkIsDeviceCameraPhoto(jpegFile(filled(40, 30), "Canon")));
    // A file without a maker, and below one that is no JPEG at all, count as not taken by a phone,
    // so missing information does not block a cover.
    EXPECT_FALSE(ContributionCoversViewController::checkIsDeviceCameraPhoto(jpegFile(filled(40, 30))));
    EXPECT_FALSE(ContributionCoversViewController::checkIsDeviceCameraPhoto(QByteArray("not a picture")));

    ContributionCoversViewController *screen = open();
    const QImage cover = filled(600, 800);
    // The picture is the same in every pick here; only the maker in the file bytes decides.
    pick(screen->coverFrontButton(), cover, jpegFile(cover, "Apple"));
    EXPECT_FALSE(screen->frontCover().has_value());
    // The refusal's alert has to go before the next button can be pressed.
    harness().tapOverlayButton();
    harness().settle();
    pick(screen->coverBackButton(), cover, jpegFile(cover, "Apple"));
    EXPECT_FALSE(screen->backCover().has_value());
    harness().tapOverlayButton();
    harness().settle();
    pick(screen->coverFrontButton(), cover, jpegFile(cover, "Canon"));
    EXPECT_TRUE(screen->frontCover().has_value());

    // Evidence: no camera here, so "Yes" opens the library at once.
    confirmAll(screen);
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    // The picker is filled directly instead of through pick, because here the library is opened by
    // the answer to an alert and not by a button on the screen.
    m_picker->image = cover;
    m_picker->data = jpegFile(cover, "Apple");
    ASSERT_TRUE(answer(QStringLiteral("Yes")));
    EXPECT_FALSE(screen->evidenceImage().has_value());
    // Refused evidence also stops the sequence: the question about a message must not follow.
    EXPECT_FALSE(alertShows(QStringLiteral("Include Message?")));
}

TEST_F(CoversScreenTest, NoEvidenceAndNoMessageSendsBothCoversAlone)
{
    ContributionCoversViewController *screen = open();
    pick(screen->coverFrontButton(), filled(600, 800), jpegFile(filled(10, 10), "Canon"));
    pick(screen->coverBackButton(), filled(600, 800));
    confirmAll(screen);
    // The sending is held while the test looks at the screen: a quick reply would end it first.
    service->stallCommand(QStringLiteral("ContributeDiscTitleCovers"), std::chrono::minutes(5));
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    // The first "No" declines the evidence, the second the message.
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(answer(QStringLiteral("No")));
    EXPECT_FALSE(contributeEnabled(screen)) << "nothing goes twice while sending";
    // The hold has to be lifted before waiting, as its five minutes far exceed the 20 seconds
    // waitForAlert allows.
    service->stallCommand(QStringLiteral("ContributeDiscTitleCovers"), std::chrono::milliseconds(0));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Your covers"))) << harness().overlayTexts().join(u'|').toStdString();
    const FakeTitleService::Contribution sent = lastContribution();
    EXPECT_EQ(sent.command, QStringLiteral("ContributeDiscTitleCovers"));
    EXPECT_TRUE(sent.params.contains(QStringLiteral("frontcoverfile")));
    EXPECT_TRUE(sent.params.contains(QStringLiteral("backcoverfile")));
    // What the user declined is left out of the command altogether, not sent as an empty value.
    EXPECT_FALSE(sent.params.contains(QStringLiteral("usermessage")));
    EXPECT_FALSE(sent.params.contains(QStringLiteral("evidenceimage")));
}

// A title without covers takes the front at once: 5 points, with the service's message first.
TEST_F(CoversScreenTest, ARewardedContributionShowsTheComposedThankYou)
{
    ContributionCoversViewController *screen = open(QStringLiteral("D5101"));
    pick(screen->coverFrontButton(), filled(600, 800));
    confirmAll(screen);
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Your covers are online."))) << harness().overlayTexts().join(u'|').toStdString();
    // The wait above is given only the opening words. Here one overlay text must equal the whole
    // string, including the blank line between the service's message and the thank-you.
    EXPECT_TRUE(harness().overlayTexts().contains(
        QStringLiteral("Your covers are online.\n\nContribution finished, thank you for supporting our online service. "
                       "You have received 5 contribution points for this contribution.")))
        << harness().overlayTexts().join(u'|').toStdString();
}

TEST_F(CoversScreenTest, ARecordWithoutBarcodeConfirmsTwelveZeros)
{
    ContributionCoversViewController *screen = open();
    // The barcode is emptied after the screen has opened, so the title must be built from the
    // record at the time of the call.
    m_disc->setDataValue(QVariant(), QStringLiteral("barcode"));
    EXPECT_TRUE(screen->confirmationTitle(ContributionCoversViewController::RowType::barcodeConfirmation)
                    .endsWith(QStringLiteral("barcode 000000000000.")));
}

// In the tablet's form sheet the screen laid itself out from the screen's size: the front cover
// stood outside the sheet and only "Cover Back" showed.
TEST_F(CoversScreenTest, OnTheTabletEveryCoverButtonStandsInsideTheFormSheet)
{
    newHarness(ScreenHarness::Device::Tablet, ScreenHarness::Theme::White, true);
    // openScreen shows its navigation directly, so a plain root is needed here to present the
    // screen from as a form sheet.
    auto *root = new platform::ViewController;
    harness().show(root);
    auto *screen = platform::Registry::shared().make<ContributionCoversViewController>(ContributionStoryboard::coversSegue,
                                                                                       ContributionStoryboard::name());
    screen->setCollectionItem(storedDisc());
    screen->setContributionMainModel(
        std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Covers"), ContributionMainModelType::covers));
    auto *navigation = new FVBaseNavigationController(screen);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    root->present(navigation, true);
    harness().settle();
    platform::Window &window = harness().window();
    // The sheet and its parts are all converted to window coordinates; only then can their
    // rectangles be compared.
    const QRectF sheet = navigation->view()->convertRectTo(navigation->view()->bounds(), &window);
    // Were the sheet as wide as the window, lying inside it would prove nothing about the layout.
    ASSERT_LT(sheet.width(), window.bounds().width()) << "a form sheet, narrower than the screen";
    // The casts give the list one element type, since the parts are of different view classes.
    for (platform::View *part : {static_cast<platform::View *>(screen->coverFrontButton()), static_cast<platform::View *>(screen->coverBackButton()),
                                 static_cast<platform::View *>(screen->coverFrontRemoveButton()), static_cast<platform::View *>(screen->importFullCoverButton()),
                                 static_cast<platform::View *>(screen->tableView())}) {
        const QRectF drawn = part->convertRectTo(part->bounds(), &window);
        // A part squeezed to no width or height could still lie inside the sheet, so it is ruled
        // out first.
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(sheet.contains(drawn)) << part->metaObject()->className();
    }
}

TEST_F(CoversScreenTest, ScreenshotsOnPhoneAndTabletInBothThemes)
{
    // Stored once for all four rounds, whereas open would add the title again each time.
    m_disc = storedDisc();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            newHarness(device, theme);
            auto *screen = openScreen<ContributionCoversViewController>(
                ContributionStoryboard::coversSegue, m_disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Covers"), ContributionMainModelType::covers));
            QImage scan = filled(1500, 1000, QColor(150, 60, 50));
            QPainter(&scan).fillRect(QRect(750, 0, 750, 1000), QColor(40, 80, 140));
            // One full scan fills front and back together, so the picture shows both covers.
            pick(screen->importFullCoverButton(), scan);
            confirmAll(screen);
            // confirmAll does not settle by itself, so the switches need this before the picture
            // is taken.
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-covers"));
        }
    }
}

} // namespace
} // namespace filvano::test
