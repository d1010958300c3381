/*
 * Takes the poster and backdrop contribution screens from choosing a picture to the request that
 * reaches the fake title service. Most tests install a prepared picker that hands over an image
 * made in memory; one uses the desktop's own picker with real files. A screen enables its
 * contribute button once the picture, the choices in its table and the confirmation switch are in
 * place, and the tests then answer the message prompt and inspect the last contribution received.
 * Image size rules, choices that can be cleared again, the wait for a running contribution and the
 * way in from the posters selection are covered too.
 */
#include "ContributionUiFixture.h"
#include "WindowInput.h"

#include "PreparedImagePicker.h"
#include "contribution-ui/ContributionBackdropViewController.h"
#include "contribution-ui/ContributionPosterViewController.h"
#include "contribution/model/ContributionSerieItemMainModel.h"
#include "artwork-ui/PostersSelectionViewController.h"
#include "model/SerieItem.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Switch.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

// Makes a plain picture with a lighter block in its top left corner, so that its orientation can
// be seen in the screenshots. The same size gives the same pixels.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(60, 90, 130));
    // The painter is a temporary and finishes at the end of this statement, before the image is
    // returned.
    QPainter(&image).fillRect(QRect(0, 0, width / 2, height / 3), QColor(200, 150, 40));
    return image;
}

// Puts a prepared image picker in place of the platform's own for the length of a test, and holds
// the steps shared by the poster and backdrop tests.
class ImageScreensTest : public ContributionUiTest {
protected:
    void SetUp() override
    {
        ContributionUiTest::SetUp();
        platform::ImagePicker::install(m_picker);
    }
    void TearDown() override
    {
        // The picker is installed process-wide, so it is taken out again to keep it from reaching
        // the next test.
        platform::ImagePicker::install(nullptr);
        ContributionUiTest::TearDown();
    }

    // Stores the series through one object and returns a second one loaded from the database, so
    // the screens work on what was really saved.
    std::shared_ptr<SerieItem> storedSerie()
    {
        auto added = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        // EXPECT is used because a fatal assertion can't stand in a function that returns a value.
        EXPECT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
        auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        EXPECT_TRUE(serie->loadFromDatabase().ok());
        return serie;
    }
    // Picks the title from the type and the model class from the record: a movie gets the movie
    // model, and anything else is taken to be a series.
    ContributionMainModelPtr model(const CollectionItemPtr &item, Type type)
    {
        const QString title = type == Type::poster ? QStringLiteral("Poster") : QStringLiteral("Backdrop");
        if (item->itemType() == CollectionItemType::Movie)
            return std::make_shared<ContributionMovieItemMainModel>(title, type);
        return std::make_shared<ContributionSerieItemMainModel>(title, type);
    }
    ContributionPosterViewController *openPoster(const CollectionItemPtr &item)
    {
        return openScreen<ContributionPosterViewController>(ContributionPosterViewController::storyboardIdentifier, item,
                                                            model(item, Type::poster));
    }
    ContributionBackdropViewController *openBackdrop(const CollectionItemPtr &item)
    {
        return openScreen<ContributionBackdropViewController>(ContributionBackdropViewController::storyboardIdentifier, item,
                                                              model(item, Type::backdrop));
    }
    // The image has to be set before the tap, because the picker hands it over while it opens.
    // Whether the picker is still open afterwards depends on the screen accepting the picture.
    void pick(platform::Button *button, const QImage &image)
    {
        m_picker->image = image;
        harness().tap(button);
        harness().settle();
    }
    // Switches on the confirmation in the first row of the given section: section 0 on the poster
    // screen, section 2 on the backdrop screen.
    void confirm(platform::TableView *table, int section)
    {
        auto *cell = dynamic_cast<ContributionCoversTableViewCell *>(ScreenHarness::cellAt(table, section, 0));
        ASSERT_TRUE(cell);
        cell->acceptSwitch()->setOn(true);
        // The handler is called directly after setOn(), so the screen hears of the change without
        // a tap on the switch.
        cell->acceptSwitchValueDidChange(cell->acceptSwitch());
    }
    // A row without a cell reads as not checked, so a false result doesn't prove that the row
    // exists.
    static bool checked(platform::TableView *table, int section, int row)
    {
        platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
        return cell && cell->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark;
    }
    // Contribute, "No" to the message, then the thank-you of the fake's reply.
    void contributeWithoutMessage(BaseContributionViewController *screen)
    {
        // Doubles as a check for callers that contribute several times from one screen: the button
        // must be enabled again each time.
        ASSERT_TRUE(screen->contributeBarButtonItem()->isEnabled());
        screen->contributeBarButtonItem()->trigger();
        harness().settle();
        ASSERT_TRUE(answer(QStringLiteral("No")));
        ASSERT_TRUE(waitForAlert(QStringLiteral("Contribution finished"))) << harness().overlayTexts().join(u'|').toStdString();
        // Closes the last alert, which leaves the screen free for another contribution.
        ASSERT_TRUE(answer(QStringLiteral("OK")));
    }

    // Shared between the installed picker and the tests, which set the next image on it and read
    // whether it is still open.
    std::shared_ptr<PreparedImagePicker> m_picker = std::make_shared<PreparedImagePicker>();
};

TEST_F(ImageScreensTest, PosterSizesAreCheckedWhileThePickerStaysOpen)
{
    ContributionPosterViewController *screen = openPoster(storedMovie());
    EXPECT_TRUE(screen->posterRemoveButton()->isHidden());
    const QString tooLow = QStringLiteral("The selected image must have a height of minimum 500 pixels.");
    const QString badRatio = QStringLiteral(
        "The selected image does not have a correct poster aspect ratio. Please see the Movie contribution guide for details.");
    // An accepted size comes first because a refused one is compared with the poster accepted
    // before it.
    const struct {
        QSize size;
        QString problem;
    } cases[] = {{{340, 500}, {}},      {{340, 499}, tooLow}, {{500, 500}, badRatio},
                 {{500, 800}, badRatio}, {{1000, 1410}, {}},  {{1000, 1570}, {}}};
    // Size of the last accepted poster, and so the size the screen must still hold after a
    // refusal.
    QSize accepted;
    for (const auto &each : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(each.size.width()).arg(each.size.height()).toStdString());
        pick(screen->posterButton(), picture(each.size.width(), each.size.height()));
        if (each.problem.isEmpty()) {
            EXPECT_FALSE(m_picker->open) << "an accepted poster closes the picker";
            accepted = each.size;
            ASSERT_TRUE(screen->poster());
            EXPECT_EQ(screen->poster()->size(), each.size) << "a poster within the print size keeps its size";
            continue;
        }
        // From here on the picture was refused: the message lies over the open picker and must be
        // answered before picking again.
        EXPECT_TRUE(m_picker->open) << "the picker stays open for another choice";
        EXPECT_TRUE(harness().overlayTexts().contains(each.problem)) << harness().overlayTexts().join(u'|').toStdString();
        ASSERT_TRUE(answer(QStringLiteral("OK")));
        ASSERT_TRUE(screen->poster()) << "the poster accepted before stays";
        EXPECT_EQ(screen->poster()->size(), accepted);
        EXPECT_FALSE(screen->posterButton()->currentImage().isNull());
        // Another choice in the open picker.
        m_picker->image = picture(340, 500);
        // Chooses in the picker that is already open, without tapping the screen's button. This
        // closes it, so the next case starts from the button as usual, with 340 x 500 as the
        // poster to be kept.
        m_picker->pickAgain();
        EXPECT_FALSE(m_picker->open);
        accepted = QSize(340, 500);
    }
    // The ratio of 1.5 is accepted, but the picture is larger than the print size and is reduced
    // to 1448 x 2173. The sizes in the table above were small enough to stay as they were.
    pick(screen->posterButton(), picture(3000, 4500));
    ASSERT_TRUE(screen->poster());
    EXPECT_EQ(screen->poster()->size(), QSize(1448, 2173));
    // The button gets a small picture of its own, while poster() keeps the large one for the
    // upload.
    EXPECT_EQ(screen->posterButton()->currentImage().image().size(), QSize(100, 140));
}

// The desktop's own picker, its file dialog answered by a file name: a refused picture used to
// leave the dialog hidden under an empty grey screen with no way out. The person is back on
// the screen that asked, with the message, and picks again from there.
TEST_F(ImageScreensTest, ARefusedPictureFromTheFileDialogLeavesThePersonOnTheScreen)
{
    // Takes out the prepared picker that SetUp() installed, so the platform's own one answers.
    platform::ImagePicker::install(nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString chosenFile;
    // The provider refers to the variable, so writing a new path to chosenFile before a click
    // decides which file the next dialog returns.
    platform::ImagePicker::setFileNameProvider([&chosenFile] { return chosenFile; });
    // Saves a picture as PNG, which keeps its exact size, and returns the path for the dialog.
    const auto write = [&folder](const QString &name, const QSize &size) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture(size.width(), size.height()).save(path, "PNG"));
        return path;
    };
    newHarness(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    // The refused and the taken size lie one pixel apart, 499 against 500 in height and 1921
    // against 1920 in width, so the limit itself decides.
    const struct {
        const char *name;
        bool poster;
        QSize refused;
        QString problem;
        QSize taken;
    } cases[] = {
        {"poster too low", true, {340, 499}, QStringLiteral("The selected image must have a height of minimum 500 pixels."), {340, 500}},
        {"backdrop of a wrong size", false, {1921, 1080},
         QStringLiteral("The provided image must be in 3840 x 2160, 1920 x 1080 or 1280 x 720 pixels."), {1920, 1080}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // The base class serves for the checks on navigation, but the picture button is reached
        // through the concrete screen, so both pointers are set in the branches below.
        BaseContributionViewController *screen = nullptr;
        platform::Button *button = nullptr;
        if (each.poster) {
            auto *poster = openPoster(storedMovie());
            screen = poster;
            button = poster->posterButton();
        } else {
            auto *backdrop = openBackdrop(storedMovie());
            screen = backdrop;
            button = backdrop->backdropButton();
        }
        chosenFile = write(QStringLiteral("refused.png"), each.refused);
        WindowInput::click(button);
        harness().settle();
        EXPECT_TRUE(harness().overlayTexts().contains(each.problem)) << harness().overlayTexts().join(u'|').toStdString();
        // Unlike the prepared picker, which stays open after a refusal, this one has to go, and
        // the next choice starts at the screen's button.
        EXPECT_FALSE(screen->presentedViewController()) << "the picker is gone";
        ASSERT_TRUE(answer(QStringLiteral("OK")));
        EXPECT_FALSE(harness().window().topOverlay());
        EXPECT_EQ(screen->navigationController()->topViewController(), screen);
        EXPECT_TRUE(screen->view()->isVisible());
        // No picture had been accepted on this new screen, so the button must still be without
        // one.
        EXPECT_TRUE(button->currentImage().isNull());

        // Picked again from the screen, a picture that fits is taken.
        chosenFile = write(QStringLiteral("taken.png"), each.taken);
        WindowInput::click(button);
        harness().settle();
        EXPECT_FALSE(harness().window().topOverlay()) << harness().overlayTexts().join(u'|').toStdString();
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_FALSE(button->currentImage().isNull());
    }
    // The provider refers to a local variable and has to go before that variable does.
    platform::ImagePicker::setFileNameProvider(nullptr);
}

// Picture, language and confirmation are needed together. The test takes single pieces away and
// checks that the button follows, then sends the contribution and looks at its parameters.
TEST_F(ImageScreensTest, PosterNeedsAllThreePiecesAndSendsNeutralAsNeu)
{
    ContributionPosterViewController *screen = openPoster(storedMovie());
    platform::TableView *table = screen->tableView();
    // "Neutral" stands in front of the languages from the catalogue, so row 0 of section 1 can be
    // tapped for it whatever the catalogue holds.
    ASSERT_EQ(screen->languagesModels().first()->title(), QStringLiteral("Neutral"));
    EXPECT_EQ(ScreenHarness::cellAt(table, 1, 0)->textLabel()->text(), QStringLiteral("Neutral"));
    EXPECT_GT(table->numberOfRowsInSection(1), 1) << "the catalogue's languages follow";
    auto *confirmation = dynamic_cast<ContributionCoversTableViewCell *>(ScreenHarness::cellAt(table, 0, 0));
    ASSERT_TRUE(confirmation);
    // The wording for a movie; a series has its own text, checked in the next test.
    EXPECT_EQ(confirmation->titleLabel()->text(), QStringLiteral("The poster I supplied is a movie theatre poster, and not a DVD cover."));

    // Two of the three pieces are given first, so the missing language alone must keep the button
    // off.
    pick(screen->posterButton(), picture(340, 500));
    confirm(table, 0);
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled()) << "no language yet";
    // Row 1, then row 0: the list holds one language at a time, and a second tap on the chosen row
    // leaves none.
    harness().tapRow(table, 1, 1);
    EXPECT_TRUE(checked(table, 1, 1));
    harness().tapRow(table, 1, 0);
    EXPECT_TRUE(checked(table, 1, 0));
    EXPECT_FALSE(checked(table, 1, 1)) << "the checkmark moves";
    harness().tapRow(table, 1, 0);
    EXPECT_FALSE(checked(table, 1, 0)) << "the chosen row again clears the choice";
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());
    harness().tapRow(table, 1, 0);
    // The row titled "Neutral" gives the code "neu", which is also what the request must carry.
    ASSERT_EQ(screen->languageCode(), std::optional<QString>(QStringLiteral("neu")));

    // Remove keeps the choices; the switch off disables again.
    harness().tap(screen->posterRemoveButton());
    harness().settle();
    EXPECT_TRUE(screen->posterRemoveButton()->isHidden());
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());
    EXPECT_EQ(screen->languageCode(), std::optional<QString>(QStringLiteral("neu")));
    // The language and the confirmation were kept, so a new picture is enough to enable the button
    // again.
    pick(screen->posterButton(), picture(340, 500));
    EXPECT_TRUE(screen->contributeBarButtonItem()->isEnabled());

    contributeWithoutMessage(screen);
    const FakeTitleService::Contribution sent = lastContribution();
    EXPECT_EQ(sent.command, QStringLiteral("ContributeMovieImage"));
    EXPECT_EQ(sent.params.value(QStringLiteral("type")), QStringLiteral("MoviePoster"));
    EXPECT_EQ(sent.params.value(QStringLiteral("languagecode")), QStringLiteral("neu"));
    // Answering "No" leaves the parameter out, which differs from a message that is sent empty.
    EXPECT_FALSE(sent.params.contains(QStringLiteral("usermessage")));
    EXPECT_EQ(sent.files.size(), 1) << "the poster alone is uploaded";
}

TEST_F(ImageScreensTest, ASeriesPosterAndBackdropNameTheSeriesAndAMessageGoesAlong)
{
    auto serie = storedSerie();
    ContributionPosterViewController *poster = openPoster(serie);
    auto *confirmation = dynamic_cast<ContributionCoversTableViewCell *>(ScreenHarness::cellAt(poster->tableView(), 0, 0));
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->titleLabel()->text(),
              QStringLiteral("The poster I supplied is an official poster, or artwork, and not a DVD cover."));
    pick(poster->posterButton(), picture(340, 500));
    confirm(poster->tableView(), 0);
    harness().tapRow(poster->tableView(), 1, 0);
    // Done step by step, as contributeWithoutMessage() would answer "No". "Yes" brings up a second
    // prompt, and "OK" confirms it with no text typed.
    poster->contributeBarButtonItem()->trigger();
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("Yes")));
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Contribution finished")));
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    FakeTitleService::Contribution sent = lastContribution();
    EXPECT_EQ(sent.command, QStringLiteral("ContributeTVImage"));
    EXPECT_EQ(sent.params.value(QStringLiteral("type")), QStringLiteral("SeriesPoster"));
    // The key is looked for separately because reading a missing parameter would give an empty
    // string too, and the next check would then pass without it.
    EXPECT_TRUE(sent.params.contains(QStringLiteral("usermessage")));
    EXPECT_EQ(sent.params.value(QStringLiteral("usermessage")), QString()) << "an empty message is still sent";

    ContributionBackdropViewController *backdrop = openBackdrop(serie);
    pick(backdrop->backdropButton(), picture(1280, 720));
    // The backdrop table has the kind of picture in section 0, the alignment in section 1 and the
    // confirmation in section 2.
    harness().tapRow(backdrop->tableView(), 0, 0);
    harness().tapRow(backdrop->tableView(), 1, 0);
    confirm(backdrop->tableView(), 2);
    contributeWithoutMessage(backdrop);
    EXPECT_EQ(lastContribution().params.value(QStringLiteral("type")), QStringLiteral("SeriesBackdrop"));
}

TEST_F(ImageScreensTest, BackdropsKeepTheirExactSizeAndSendKindAndAlignment)
{
    ContributionBackdropViewController *screen = openBackdrop(storedMovie());
    const QString wrongSize = QStringLiteral("The provided image must be in 3840 x 2160, 1920 x 1080 or 1280 x 720 pixels.");
    // Swapped sides and one pixel too many are refused, and so is 2560 x 1440: it has the same
    // 16:9 shape as the permitted sizes but isn't one of them.
    for (const QSize size : {QSize(1080, 1920), QSize(1921, 1080), QSize(2560, 1440)}) {
        SCOPED_TRACE(size.width());
        pick(screen->backdropButton(), picture(size.width(), size.height()));
        EXPECT_TRUE(m_picker->open);
        EXPECT_TRUE(harness().overlayTexts().contains(wrongSize)) << harness().overlayTexts().join(u'|').toStdString();
        ASSERT_TRUE(answer(QStringLiteral("OK")));
        // Nothing has been accepted yet in this loop, so a refusal must leave the screen without a
        // backdrop.
        EXPECT_FALSE(screen->backdrop());
        // An empty image stands for cancelling, which closes the picker without a choice and
        // clears the way for the next size.
        m_picker->image = QImage();
        m_picker->pickAgain();
        ASSERT_FALSE(m_picker->open) << "cancelling closes the picker";
    }
    const QImage full = picture(1920, 1080);
    pick(screen->backdropButton(), full);
    ASSERT_TRUE(screen->backdrop());
    // Compares the pixels as well as the size, so a backdrop that was scaled or redrawn on the way
    // would fail.
    EXPECT_EQ(*screen->backdrop(), full) << "kept as picked";
    // The picture on the button is fitted to the button's frame and is separate from the backdrop
    // that is kept.
    EXPECT_EQ(screen->backdropButton()->currentImage().image().size(), screen->backdropButton()->frame().size().toSize());
    confirm(screen->tableView(), 2);

    // content and alignment are row numbers in sections 0 and 1; subtype and align are the
    // parameter values they must turn into. Row 2 of section 1, for example, is sent as "Left".
    const struct {
        int content;
        int alignment;
        const char *subtype;
        const char *align;
    } cases[] = {{0, 0, "ScreenCapture", "Full"}, {1, 1, "ArtWork", "Right"}, {1, 2, "ArtWork", "Left"}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.align);
        // A tap on a row that is already chosen could clear it, so only unticked rows are tapped.
        // In the third case row 1 is still ticked from the second, and just the alignment changes.
        if (!checked(screen->tableView(), 0, each.content))
            harness().tapRow(screen->tableView(), 0, each.content);
        if (!checked(screen->tableView(), 1, each.alignment))
            harness().tapRow(screen->tableView(), 1, each.alignment);
        // Runs three times on one screen: the picture and the confirmation given before the loop
        // have to outlast a finished contribution.
        contributeWithoutMessage(screen);
        const FakeTitleService::Contribution sent = lastContribution();
        EXPECT_EQ(sent.command, QStringLiteral("ContributeMovieImage"));
        EXPECT_EQ(sent.params.value(QStringLiteral("type")), QStringLiteral("MovieBackdrop"));
        EXPECT_EQ(sent.params.value(QStringLiteral("subtype")), QLatin1String(each.subtype));
        EXPECT_EQ(sent.params.value(QStringLiteral("alignment")), QLatin1String(each.align));
        // Backdrops have no language, unlike posters, so the parameter must be absent.
        EXPECT_FALSE(sent.params.contains(QStringLiteral("languagecode")));
    }
}

// While the contribution runs nothing goes twice, and a stop of another record is not ours.
TEST_F(ImageScreensTest, ContributeStaysOffUntilTheRecordsOwnStop)
{
    ContributionBackdropViewController *screen = openBackdrop(storedMovie());
    pick(screen->backdropButton(), picture(1920, 1080));
    harness().tapRow(screen->tableView(), 0, 1);
    harness().tapRow(screen->tableView(), 1, 0);
    confirm(screen->tableView(), 2);
    // Set before the button is triggered, so the request is held back and the contribution is
    // still running during the checks below.
    service->stallCommand(QStringLiteral("ContributeMovieImage"), std::chrono::minutes(5));
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("No")));
    // Picture, choices and confirmation are all in place, so it is the running contribution that
    // keeps the button off.
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());
    // Carries the id of a record other than the one on screen; a screen that reacted to any stop
    // would enable its button here.
    postStop({{QStringLiteral("id"), QStringLiteral("M7002")}, {QStringLiteral("operationType"), 11}});
    harness().settle();
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());
    // Lifts the delay so that the screen's own contribution can finish.
    service->stallCommand(QStringLiteral("ContributeMovieImage"), std::chrono::milliseconds(0));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Contribution finished")));
}

// The posters selection's upload button opens the screen of its mode on the shown title.
TEST_F(ImageScreensTest, ThePostersSelectionUploadButtonOpensPosterAndBackdrop)
{
    auto movie = storedMovie();
    // Mode 0 must lead to the poster screen and mode 1 to the backdrop screen.
    for (const unsigned mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        newHarness();
        auto *selection = new PostersSelectionViewController;
        // Mode, item type and record are set before the screen is shown and its upload button
        // used.
        selection->setImageSelectionMode(mode);
        selection->setImageSelectionItemType(0); // a movie
        selection->setCollectionItem(movie);
        auto *navigation = new FVBaseNavigationController(selection);
        harness().show(navigation);
        harness().settle();
        selection->uploadBarButtonItem()->trigger();
        harness().settle();
        // The cast gives null if the top screen is not a contribution screen, so the assertion
        // also catches a button that opened nothing.
        auto *opened = dynamic_cast<BaseContributionViewController *>(navigation->topViewController());
        ASSERT_TRUE(opened);
        // Must be the same record object that the selection was given, not a second one loaded for
        // the same title.
        EXPECT_EQ(opened->collectionItem(), movie);
        if (mode == 0)
            EXPECT_TRUE(dynamic_cast<ContributionPosterViewController *>(opened));
        else
            EXPECT_TRUE(dynamic_cast<ContributionBackdropViewController *>(opened));
    }
}

// Both screens are filled in completely before their picture is taken. 680 x 1000 has a ratio of
// about 1.47 and 1920 x 1080 is a permitted backdrop size, so neither picture brings up a message
// that would cover the screen.
TEST_F(ImageScreensTest, ScreenshotsOnPhoneAndTabletInBothThemes)
{
    auto movie = storedMovie();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // A new harness for each device and theme, made before the screens because they open
            // in the current one.
            newHarness(device, theme);
            ContributionPosterViewController *poster = openPoster(movie);
            pick(poster->posterButton(), picture(680, 1000));
            confirm(poster->tableView(), 0);
            harness().tapRow(poster->tableView(), 1, 0);
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-poster"));

            ContributionBackdropViewController *backdrop = openBackdrop(movie);
            pick(backdrop->backdropButton(), picture(1920, 1080));
            harness().tapRow(backdrop->tableView(), 0, 1);
            harness().tapRow(backdrop->tableView(), 1, 0);
            confirm(backdrop->tableView(), 2);
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-backdrop"));
        }
    }
}

} // namespace
} // namespace filvano::test
