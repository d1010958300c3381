// The report of a missing disc title: its input rules and checks, the sticker check, the
// uploads and the report on the fake service.
#include "PreparedImagePicker.h"
#include "ScanResultsFixture.h"

#include "adding/FVReportMissTitleViewController.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "service/APIRequest.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QLineEdit>

namespace filvano::test {
namespace {

// Swaps in an image picker with a prepared picture for the length of each test and drives the form
// through its own handlers. The usual path is completeForm, then a submit or send, then
// waitForAnswer; only after that do reports and commandCount show what reached the fake service.
class ReportMissingTitleTest : public ScanResultsTest {
protected:
    void SetUp() override
    {
        ScanResultsTest::SetUp();
        picker = std::make_shared<PreparedImagePicker>();
        picker->camera = true;
        // A 3:2 picture, unlike the roughly 4:3 size of 750 by 563 that the form is later expected
        // to hold, so an unchanged picture would be noticed.
        picker->image = QImage(1200, 800, QImage::Format_RGB32);
        picker->image.fill(Qt::darkGreen);
        platform::ImagePicker::install(picker);
        // Counts the explanation as already seen. Otherwise the first form opened would put up its
        // own alert, and alertText or waitForAnswer would meet that instead of the answer under
        // test.
        platform::SettingsStore::standard().setValue(FVReportMissTitleViewController::explanationShownKey, true);
    }
    void TearDown() override
    {
        // The picker is installed through a static call and not on one form, so it is taken out
        // before the rest is torn down and cannot reach a later test.
        platform::ImagePicker::install(nullptr);
        ScanResultsTest::TearDown();
    }

    // The form pushed over a stand-in scanner with the scanned barcode.
    FVReportMissTitleViewController *open(const QString &barcode = QStringLiteral("5012345678900"))
    {
        scanner = new platform::ViewController;
        auto *navigation = new FVBaseNavigationController(scanner);
        auto *form = new FVReportMissTitleViewController;
        form->setBarcode(barcode);
        // Both names are alike, so the country text expected in a report does not depend on which
        // of them the form sends.
        form->setCountry({{"id", 1}, {"name", "United Kingdom"}, {"name_localized", "United Kingdom"}, {"icon_name", "GB"}});
        navigation->pushViewController(form, false);
        harness->show(navigation);
        return form;
    }
    // A form that passes every check of its own: title, barcode, type and both photos.
    FVReportMissTitleViewController *completeForm()
    {
        auto *form = open();
        form->textField(FVReportMissTitleViewController::titleRow)->setText(QStringLiteral("Quiet Water"));
        form->setType({{"id", 2}, {"name", "DVD"}});
        // The image type control has not been touched yet, so these two pictures are kept as
        // photos; a scan needs the second segment chosen first.
        form->addButtonDidPress(FVReportMissTitleViewController::frontTag);
        form->addButtonDidPress(FVReportMissTitleViewController::backTag);
        return form;
    }
    // Runs until the request under way has ended: input back and an answer on screen or sent.
    void waitForAnswer()
    {
        // Both halves are needed: a hold count of zero alone does not show that an answer came,
        // and a message alone does not show that input is back. Errors are looked for in alerts,
        // other messages on the overlay.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] {
            return platform::InteractionBlock::holdCount() == 0 && (!alerts.isEmpty() || !harness->overlayTexts().isEmpty());
        }));
        harness->settle();
    }
    // Returns a copy of the list as it stands now, so it has to be called again after each wait.
    QList<QMap<QString, QString>> reports() const { return service->account(username).missingTitleReports; }
    int commandCount(const QString &command) const { return int(service->commandLog().count(command)); }

    std::shared_ptr<PreparedImagePicker> picker;
    platform::ViewController *scanner = nullptr;
};

} // namespace

TEST_F(ReportMissingTitleTest, InputRulesLookAtTheResultingText)
{
    auto *form = open(QString());
    platform::TextField *barcode = form->textField(FVReportMissTitleViewController::barcodeRow);
    platform::TextField *title = form->textField(FVReportMissTitleViewController::titleRow);
    // The range given by location and length is the part of before that inserted replaces. An
    // insertion has length 0 and a deletion has an empty inserted.
    struct Case {
        const char *name;
        platform::TextField *field;
        QString before;
        int location, length;
        QString inserted;
        bool accepted;
    };
    const QString digits13 = QStringLiteral("5012345678900");
    const QString chars50 = QString(50, QLatin1Char('x'));
    // Limits apply to the length after the change. Replacing one of 13 digits gives 13 - 1 + 1 =
    // 13 and passes, while a digit added at position 13 gives 14 and is refused. "Quiet" with 46
    // pasted characters gives 51, one over the title's 50.
    const Case cases[] = {
        {"a digit", barcode, {}, 0, 0, "5", true},
        {"a letter", barcode, "50", 2, 0, "a", false},
        // A paste whose first character is a digit used to pass.
        {"a pasted mix", barcode, {}, 0, 0, "12ab", false},
        {"a 14th digit", barcode, digits13, 13, 0, "1", false},
        {"a digit replacing one of 13", barcode, digits13, 12, 1, "1", true},
        {"a deletion", barcode, digits13, 3, 2, "", true},
        {"the 50th character", title, QString(49, QLatin1Char('x')), 49, 0, "y", true},
        {"the 51st character", title, chars50, 50, 0, "y", false},
        {"a paste past 50", title, QStringLiteral("Quiet"), 5, 0, QString(46, QLatin1Char('!')), false},
    };
    // Each case sets its own starting text, so the order of the cases does not matter. The call
    // only gives a verdict on the change, and that verdict is all that is compared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setText(c.before);
        EXPECT_EQ(form->textFieldShouldChangeCharacters(c.field, c.location, c.length, c.inserted), c.accepted);
    }
    // Typing goes through the same rule.
    barcode->setText({});
    // The letter is refused by itself and the digits on either side still go in, which leaves
    // "42".
    harness->type(barcode->editor(), QStringLiteral("4a2"));
    EXPECT_EQ(barcode->text(), QStringLiteral("42"));
}

TEST_F(ReportMissingTitleTest, IncompleteFormsAreRefusedBeforeAnythingIsSent)
{
    // Each spoil breaks one thing in a form that is otherwise complete, so the alert that follows
    // can be put down to that one check.
    struct Case {
        const char *name;
        std::function<void(FVReportMissTitleViewController *)> spoil;
        const char *alert;
    };
    // The short barcode has 11 characters, one fewer than the 12 zeros that another test here
    // sends with success.
    const Case cases[] = {
        {"no title", [](auto *f) { f->textField(FVReportMissTitleViewController::titleRow)->setText({}); }, "Please, enter a title"},
        {"11 barcode characters", [](auto *f) { f->textField(FVReportMissTitleViewController::barcodeRow)->setText("50123456789"); },
         "Please, enter the title's barcode"},
        {"no type", [](auto *f) { f->setType({}); }, "Please, select a type"},
        {"scans but no photos", [](auto *f) {
             // Takes the back photo away and adds a back scan in its place, which must not count
             // as a photo. The change handler is called explicitly so that the form takes up the
             // new segment before the next picture is added.
             f->removeButtonDidPress(FVReportMissTitleViewController::backTag);
             f->imageTypeSegmentedControl()->setSelectedSegmentIndex(1);
             f->imageTypeSegmentedControlValueDidChange();
             f->addButtonDidPress(FVReportMissTitleViewController::backTag);
         },
         "Please, provide photos of front and back covers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case keeps the damage done by one case out of the next.
        auto *form = completeForm();
        c.spoil(form);
        form->submitPressed();
        // Only the beginning is compared, because alertText joins all the labels of the overlay
        // into one string.
        EXPECT_TRUE(alertText().startsWith(QString::fromUtf8(c.alert))) << alertText().toStdString();
        ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));
    }
    // Checked once for all the cases together: none of them may get as far as the sticker check,
    // which comes before the uploads and the report.
    EXPECT_EQ(commandCount(QStringLiteral("IsDiscTitleBarcodeOnSticker")), 0);
}

TEST_F(ReportMissingTitleTest, WithoutACameraTheReportGoesWithoutPhotosAndThanksTheUser)
{
    // With no camera the form must let the report go without the photos it otherwise insists on.
    // The barcode of 12 zeros is also the shortest length sent in these tests.
    picker->camera = false;
    auto *form = open(QStringLiteral("000000000000"));
    form->textField(FVReportMissTitleViewController::titleRow)->setText(QStringLiteral("Quiet Water"));
    form->setType({{"id", 2}, {"name", "DVD"}});
    form->submitPressed();
    waitForAnswer();
    ASSERT_EQ(reports().size(), 1);
    // The whole map is compared, so a cover file key of any kind in the report would fail here.
    EXPECT_EQ(reports().first(), (QMap<QString, QString>{{"title", "Quiet Water"}, {"barcode", "000000000000"},
                                                         {"country", "United Kingdom"}, {"type", "DVD"}}));
    EXPECT_TRUE(alertText().contains(QStringLiteral("Thank you for your report.")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));
    EXPECT_EQ(scanner->navigationController()->viewControllers().size(), 1);
}

TEST_F(ReportMissingTitleTest, TheStickerCheckWarnsAsksOrSendsAtOnce)
{
    struct Case {
        const char *name;
        QString response; // null: a reply without "Response"
        const char *answer; // the button tapped on the warning, or none
        int reportsSent;
    };
    // Only "True" brings up the question. A "false" in either spelling, and a reply without the
    // field, let the report go at once.
    const Case cases[] = {
        {"on a sticker, user declines", QStringLiteral("True"), "No", 0},
        {"on a sticker, user goes on", QStringLiteral("True"), "Yes", 1},
        {"not on a sticker", QStringLiteral("false"), nullptr, 1},
        {"not on a sticker, capitals", QStringLiteral("FALSE"), nullptr, 1},
        {"no answer at all", QString(), nullptr, 1},
    };
    // The cases share one account and its reports pile up, so the expected total is carried along:
    // 0, 1, 2, 3, 4 after the five cases.
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is set for the barcode that open puts into the form by default; another
        // barcode would not get it.
        service->setBarcodeOnSticker(QStringLiteral("5012345678900"), c.response);
        auto *form = completeForm();
        form->submitPressed();
        waitForAnswer();
        if (c.answer) {
            EXPECT_TRUE(alertText().contains(QStringLiteral("was on a sticker")));
            ASSERT_TRUE(tapAlertButton(QString::fromUtf8(c.answer)));
            // The warning itself ended the first wait, so going on needs a second one for the
            // report. After "No" nothing more is sent and there is nothing to wait for.
            if (c.reportsSent)
                waitForAnswer();
        }
        sent += c.reportsSent;
        EXPECT_EQ(reports().size(), sent);
        if (c.reportsSent) {
            EXPECT_FALSE(reports().last().value("frontcoverfile").isEmpty());
            ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));
        } else {
            // Declining must leave the form on the stack with its pictures, so the user can
            // correct the barcode and send again.
            EXPECT_TRUE(form->navigationController());
            EXPECT_FALSE(form->photoFront().isNull());
        }
    }

    // A failed check shows the error, sends nothing and gives the input back.
    service->setCommandFault(QStringLiteral("IsDiscTitleBarcodeOnSticker"), FakeTitleService::CommandFault::FailedStatus);
    auto *form = completeForm();
    form->submitPressed();
    waitForAnswer();
    // The count spans the whole test, so the five cases above must have added nothing to alerts;
    // their messages are read from the overlay.
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(reports().size(), sent);
    EXPECT_EQ(platform::InteractionBlock::holdCount(), 0);
    EXPECT_TRUE(form->navigationController());
}

TEST_F(ReportMissingTitleTest, AFailedUploadSendsNoReportAndKeepsTheFormForAnotherTry)
{
    auto *form = completeForm();
    // Adds a front scan to the two photos of the complete form, which makes three pictures to
    // upload.
    form->imageTypeSegmentedControl()->setSelectedSegmentIndex(1);
    form->imageTypeSegmentedControlValueDidChange();
    form->addButtonDidPress(FVReportMissTitleViewController::frontTag);
    ASSERT_FALSE(form->scanFront().isNull());
    // The picture the staff gets is the size it expects, whatever the camera gave.
    EXPECT_EQ(form->photoFront().size(), QSize(750, 563));

    // With the handshake in place, the second of the three uploads is the second request.
    ASSERT_TRUE(RecordOpsTest::offMain([] { return APIRequest::updateHandshake(); }).ok());
    service->peer().injectFault(Fault::None, 1);
    // Faults are used up in the order they are queued: one request passes untouched, then the next
    // is answered with status 500.
    service->peer().injectFault(Fault::Status, 1, 500);
    // Calls the send step directly, because submitPressed would make the sticker check first and
    // shift which request meets the fault.
    form->sendReport();
    waitForAnswer();
    EXPECT_EQ(alerts.size(), 1);
    // The report names the uploaded files, so it may go out only after every upload has succeeded.
    EXPECT_EQ(commandCount(QStringLiteral("ReportMissingDiscTitle")), 0);
    EXPECT_EQ(platform::InteractionBlock::holdCount(), 0);
    EXPECT_FALSE(form->photoBack().isNull());

    // Another "Send" uploads every picture again.
    form->sendReport();
    // The first attempt's error is still in alerts, so here the wait is decided by the hold count
    // alone.
    waitForAnswer();
    ASSERT_EQ(reports().size(), 1);
    const QMap<QString, QString> report = reports().first();
    // Each value is the name of an uploaded file and must be found among the account's uploads.
    // Photos go under the coverfile keys and scans under the coverimagefile keys; no back scan was
    // added, so that key must be absent.
    for (const char *key : {"frontcoverfile", "backcoverfile", "frontcoverimagefile"})
        EXPECT_TRUE(service->account(username).uploads.contains(report.value(key))) << key;
    EXPECT_FALSE(report.contains("backcoverimagefile"));
}

TEST_F(ReportMissingTitleTest, TheExplanationShowsOnTheFirstOpeningOnly)
{
    // Undoes the value written in SetUp, so that this opening counts as the first.
    platform::SettingsStore::standard().setValue(FVReportMissTitleViewController::explanationShownKey, QVariant());
    open();
    EXPECT_TRUE(alertText().contains(QStringLiteral("report the titles as missing")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));
    // The old harness is destroyed before the new one is built; assigning straight away would have
    // both alive for a moment. The setting outlives them, which is why the second opening stays
    // quiet.
    harness.reset();
    harness = std::make_unique<ScreenHarness>();
    open();
    EXPECT_TRUE(alertText().isEmpty());
}

TEST_F(ReportMissingTitleTest, Screenshots)
{
    auto *form = completeForm();
    // One form goes through all four combinations of device and theme, so this also covers
    // changing both while the form is open.
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            harness->setDevice(device);
            harness->setTheme(theme);
            form->tableView()->reloadData();
            harness->settle();
            // The rows holding the text fields outlive a theme change and follow it all the same.
            const QString themeName = theme == ScreenHarness::Theme::Black ? FVThemeManager::blackTheme : FVThemeManager::whiteTheme;
            // The expected colour is asked for by theme name, so it does not depend on which theme
            // the manager holds as current.
            EXPECT_EQ(ScreenHarness::cellAt(form->tableView(), 0, 0)->backgroundColor(),
                      FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, themeName));
            EXPECT_FALSE(harness->saveScreenshot(QStringLiteral("report-missing-title")).isEmpty());
        }
    }
}

} // namespace filvano::test
