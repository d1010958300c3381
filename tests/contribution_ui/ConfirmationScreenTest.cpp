/*
 * Runs the screen on which a user checks a title's data and contributes it, from typing in its
 * fields to the thank-you alert. Tests change a stored record, open the screen on a copy of it,
 * work the fields and switches, and then read the row models, the Contribute button, the alerts
 * and the commands logged by a fake service. Sending is watched by stalling the upload command,
 * looking at the screen, and then lifting the stall. Other tests cover layout on phone and tablet,
 * the screens opened from here, and the way in from the details screen.
 */
#include "ContributionUiFixture.h"

#include "platform/views/NavigationBar.h"
#include "platform/views/Label.h"

#include "PreparedImagePicker.h"
#include "contribution_upload/UserCreatedTitle.h"
#include "adding/SearchInIMDBWebBrowserViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionConfirmationSwitchTableViewCell.h"
#include "contribution-ui/ContributionConfirmationTextFieldWithButtonCell.h"
#include "contribution-ui/ContributionConfirmationViewController.h"
#include "details/DetailsReporting.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/LinkButton.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Switch.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <chrono>
#include <memory>

namespace filvano::test {
namespace {

using Base = GeneralDataFieldType::Base;
using RowType = ContributionConfirmationRowType;
using Content = ContributionConfirmationContent;

class ConfirmationScreenTest : public ContributionUiTest {
protected:
    void SetUp() override
    {
        ContributionUiTest::SetUp();
        // The picker is installed for the whole process, so TearDown() has to take it out again or
        // later tests would be handed this one's images.
        platform::ImagePicker::install(m_picker);
    }
    void TearDown() override
    {
        platform::ImagePicker::install(nullptr);
        // Cleared here and not in the test that sets it, so the address does not leak into other
        // tests when an assertion ends that test early.
        qunsetenv("FILVANO_CONTRIBUTION_GUIDELINES_URL");
        ContributionUiTest::TearDown();
    }

    // A title the account made itself, on the service and in the catalogue.
    std::shared_ptr<DiscItem> storeUserCreatedTitle(const QString &barcode = QStringLiteral("4006680012346"))
    {
        // The qualified name is needed: inside this class a plain call would find this method and
        // not the free function of the same name.
        return test::storeUserCreatedTitle([&](DiscItem &disc) {
            disc.setDataValue(barcode, QStringLiteral("barcode"));
            disc.setDataValue(QStringLiteral("Denmark"), QStringLiteral("country_name"));
        });
    }

    // The screen as the details screen presents it, on a copy; the help is closed.
    ContributionConfirmationViewController *open(const CollectionItemPtr &item, bool closeHelp = true)
    {
        // A harness made beforehand is kept, so a test picks its device or theme by calling
        // newHarness() first. Calling open() again in a loop reuses the same harness.
        if (!hasHarness())
            newHarness();
        auto *screen = platform::Registry::shared().make<ContributionConfirmationViewController>(
            DetailsLinkedScreens::contributionConfirmation, ContributionStoryboard::name());
        screen->setCollectionItem(item->copy());
        // Presented over another screen, as the details screen does, so that closing can dismiss it.
        m_root = new platform::ViewController;
        harness().show(m_root);
        harness().settle();
        m_root->present(new FVBaseNavigationController(screen), false);
        harness().settle();
        if (closeHelp)
            this->closeHelp(screen);
        return screen;
    }

    // Finds the cell of a row type. The content also lists hidden rows, while the table counts
    // just the visible ones, so the index has to be translated. With the target at index 2 and row
    // 1 hidden, shown goes from -1 to 0, stays 0, then becomes 1, which is the table row. A hidden
    // target would resolve to the visible row before it. The result is null when the cell is of
    // another class.
    template <typename Cell>
    Cell *cellOf(ContributionConfirmationViewController *screen, const RowType &type)
    {
        const auto [section, index] = Content::position(screen->tableContent(), type);
        int shown = -1;
        for (int row = 0; row <= index; ++row)
            shown += screen->tableContent().at(section).at(row)->isHidden() ? 0 : 1;
        return dynamic_cast<Cell *>(ScreenHarness::cellAt(screen->tableView(), section, shown));
    }
    platform::TextField *barcodeField(ContributionConfirmationViewController *screen)
    {
        auto *cell = cellOf<DetailsTextFieldTableViewCell>(screen, RowType::field(Base::barcode));
        return cell ? cell->titleTextFiled() : nullptr;
    }
    platform::TextField *imdbField(ContributionConfirmationViewController *screen)
    {
        auto *cell = cellOf<ContributionConfirmationTextFieldWithButtonCell>(screen, RowType::field(Base::imdbId));
        return cell ? cell->subtitleTextField() : nullptr;
    }
    // Replaces the field's text as typing would, then asks it to end editing.
    void retype(platform::TextField *field, const QString &text)
    {
        // A failed assertion leaves only this helper, and the calling test goes on. The same holds
        // for the assertions in switchOn().
        ASSERT_TRUE(field);
        field->becomeFirstResponder();
        field->editor()->selectAll();
        // Typing an empty string presses no key and would leave the selected text in place, so
        // emptying a field takes a Backspace.
        if (text.isEmpty())
            harness().pressKey(field->editor(), Qt::Key_Backspace);
        else
            harness().type(field->editor(), text);
        harness().settle();
    }
    // Reads the row's model and not the text field, which shows whether typing has reached the
    // data. The answer is empty both when the row is not found and when it has no value.
    static std::optional<QString> textValue(ContributionConfirmationViewController *screen, Base base)
    {
        const auto row = Content::rowModel<QString>(screen->tableContent(), RowType::field(base));
        return row ? row->value() : std::nullopt;
    }
    // Moves a switch and then calls the cell's change handler, which is what passes the change on.
    // The "not in IMDb" row and the confirmation rows use different cell classes with differently
    // named switches, so the type decides which way is taken.
    void switchOn(ContributionConfirmationViewController *screen, const RowType &type, bool on = true)
    {
        if (type == RowType::field(Base::isNoIMDBID)) {
            auto *cell = cellOf<ContributionConfirmationSwitchTableViewCell>(screen, type);
            ASSERT_TRUE(cell);
            cell->switchButton()->setOn(on);
            cell->switchButtonValueDidChange(cell->switchButton());
            return;
        }
        auto *cell = cellOf<ContributionCoversTableViewCell>(screen, type);
        ASSERT_TRUE(cell);
        cell->acceptSwitch()->setOn(on);
        cell->acceptSwitchValueDidChange(cell->acceptSwitch());
    }
    // The presented screen may hang on this screen or on the navigation controller around it. Both
    // are tried, so tests need not know which of them did the presenting.
    static platform::ViewController *presentedOver(ContributionConfirmationViewController *screen)
    {
        if (platform::ViewController *presented = screen->presentedViewController())
            return presented;
        return screen->navigationController()->presentedViewController();
    }
    bool contributeEnabled(ContributionConfirmationViewController *screen) const
    {
        return screen->contributeBarButtonItem()->isEnabled();
    }
    bool hasHarness() const { return m_hasHarness; }
    // Wraps the inherited method to set the flag that open() reads. Each call starts afresh, which
    // is how the tests that loop over devices and themes change from one to the next.
    void newHarness(ScreenHarness::Device device = ScreenHarness::Device::Phone, ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        ContributionUiTest::newHarness(device, theme);
        m_hasHarness = true;
    }

    std::shared_ptr<PreparedImagePicker> m_picker = std::make_shared<PreparedImagePicker>();
    bool m_hasHarness = false;
    // Turns null by itself when the controller is destroyed, so tests check it before asking what
    // it still presents.
    QPointer<platform::ViewController> m_root;
};

// On the phone the title fits between the bar's buttons; "Contribute Item to Service" was cut
// short there.
TEST_F(ConfirmationScreenTest, ThePhoneTitleIsShownWhole)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        newHarness(device);
        ContributionConfirmationViewController *screen = open(storedDisc());
        platform::NavigationBar *bar = screen->navigationController()->navigationBar();
        const platform::Label *title = nullptr;
        // The bar may hold other labels, such as those of its buttons, so the title is picked out
        // by its text and by being visible.
        for (const platform::Label *label : bar->findChildren<platform::Label *>())
            if (label->isVisible() && label->text() == screen->title())
                title = label;
        ASSERT_TRUE(title) << screen->title().toStdString();
        EXPECT_TRUE(screen->title().startsWith(QStringLiteral("Contribute"))) << screen->title().toStdString();
        // The label is measured with practically no limit on its width, which gives the room the
        // whole text needs. The half point allows for rounding.
        EXPECT_LE(title->sizeThatFits(QSizeF(10000, 10000)).width(), title->bounds().width() + 0.5)
            << screen->title().toStdString() << " is cut short";
    }
}

// The title, barcode and IMDb id stood under their captions, the country beside its own: every
// caption now stands beside its value, and the values start in one column.
TEST_F(ConfirmationScreenTest, EveryCaptionStandsBesideItsValueInOneColumn)
{
    auto disc = storedDisc();
    disc->setDataValue(QStringLiteral("Denmark"), QStringLiteral("country_name"));
    disc->setDataValue(QStringLiteral("tt1234567"), QStringLiteral("imdb_id"));
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        newHarness(device);
        ContributionConfirmationViewController *screen = open(disc);
        // The barcode is entered by a click and keys sent to the window. retype() would focus the
        // field itself and so would not show that the row can be reached.
        harness().clickInWindow(barcodeField(screen));
        barcodeField(screen)->editor()->selectAll();
        harness().typeInWindow(QStringLiteral("4006680012346"));
        harness().settle();
        EXPECT_EQ(textValue(screen, Base::barcode), QStringLiteral("4006680012346"));

        QList<double> columns;
        const int rows = screen->tableView()->numberOfRowsInSection(0);
        ASSERT_EQ(rows, 5);
        for (int r = 0; r < rows; ++r) {
            platform::TableViewCell *cell = ScreenHarness::cellAt(screen->tableView(), 0, r);
            platform::View *caption = nullptr;
            platform::View *shown = nullptr;
            bool inColumn = true;
            if (auto *text = dynamic_cast<DetailsTextFieldTableViewCell *>(cell)) {
                caption = text->detailLabel();
                shown = text->titleTextFiled();
            } else if (auto *details = dynamic_cast<DetailsTableViewCell *>(cell)) {
                caption = details->detailLabel();
                // This kind of row shows its value either as an icon or as text, and the one that
                // is visible is the one to measure.
                shown = details->iconImageView()->isHidden() ? static_cast<platform::View *>(details->titleLabel())
                                                             : details->iconImageView();
            } else if (auto *imdb = dynamic_cast<ContributionConfirmationTextFieldWithButtonCell *>(cell)) {
                caption = imdb->mainLabel();
                shown = imdb->subtitleTextField();
            } else if (auto *toggle = dynamic_cast<ContributionConfirmationSwitchTableViewCell *>(cell)) {
                caption = toggle->detailLabel();
                shown = toggle->switchButton();
                inColumn = false; // a switch stands at the row's end
            }
            ASSERT_TRUE(caption && shown) << r;
            // Caption and value may sit in different parent views, so both are converted to the
            // cell's coordinates before they are compared.
            const QRectF captionRect = caption->convertRectTo(caption->bounds(), cell);
            const QRectF valueRect = shown->convertRectTo(shown->bounds(), cell);
            EXPECT_LE(captionRect.right(), valueRect.left()) << "row " << r;
            EXPECT_NEAR(captionRect.center().y(), valueRect.center().y(), 2) << "row " << r;
            if (inColumn)
                columns.append(valueRect.left());
        }
        // Five rows less the one with the switch leave four left edges. The count also catches a
        // row whose cell class has changed.
        ASSERT_EQ(columns.size(), 4);
        for (const double left : std::as_const(columns))
            EXPECT_NEAR(left, columns.first(), 0.5);
        EXPECT_TRUE(harness().layoutIsSound());
    }
}

TEST_F(ConfirmationScreenTest, TwelveZerosAloneAskToConfirmThereIsNoBarcode)
{
    // Eleven and thirteen zeros stand on either side of the twelve, so a check that merely looks
    // for "all zeros" would fail here. An ordinary code needs only the general confirmation.
    const struct {
        QString barcode;
        int confirmations;
    } cases[] = {{QStringLiteral("000000000000"), 2}, {QStringLiteral("00000000000"), 1}, {QStringLiteral("0000000000000"), 1},
                 {QStringLiteral("4006680012346"), 1}};
    auto disc = storedDisc();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.barcode.toStdString());
        // Must come before open(), because the screen takes its copy of the record there.
        disc->setDataValue(each.barcode, QStringLiteral("barcode"));
        ContributionConfirmationViewController *screen = open(disc);
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 5);
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(1), each.confirmations);
        if (each.confirmations == 2) {
            auto *cell = cellOf<ContributionCoversTableViewCell>(screen, RowType::barcodeConfirmation());
            ASSERT_TRUE(cell);
            EXPECT_FALSE(cell->acceptSwitch()->isOn());
            EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("I confirm that my title does not hold a barcode anywhere on the cover."));
        }
    }
}

// Typing the zeros shows the confirmation switched off; any other code takes it away again.
TEST_F(ConfirmationScreenTest, TheBarcodeConfirmationFollowsTheTypedCodeAndGatesContribute)
{
    auto disc = storedDisc();
    disc->setDataValue(QStringLiteral("tt1234567"), QStringLiteral("imdb_id"));
    disc->setDataValue(QStringLiteral("Denmark"), QStringLiteral("country_name"));
    ContributionConfirmationViewController *screen = open(disc);
    ASSERT_TRUE(textValue(screen, Base::countryName)) << "the catalogue knows Denmark";
    switchOn(screen, RowType::dataConfirmation());
    // Id, country and the data confirmation are in place, so the stored barcode alone decides. The
    // expected value is worked out from that barcode and does not assume that it is valid.
    EXPECT_EQ(contributeEnabled(screen), Content::isValidBarcode(disc->barcode()));
    retype(barcodeField(screen), Content::twelveZeros);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 2);
    EXPECT_FALSE(contributeEnabled(screen)) << "the zeros need their confirmation";
    switchOn(screen, RowType::barcodeConfirmation());
    EXPECT_TRUE(contributeEnabled(screen));
    retype(barcodeField(screen), QStringLiteral("4006680012346"));
    // With an ordinary code the second row goes away, although its switch was on.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 1);
    retype(barcodeField(screen), Content::twelveZeros);
    // The cell is looked up again after the row has gone and come back, since the earlier one may
    // no longer stand for it.
    auto *cell = cellOf<ContributionCoversTableViewCell>(screen, RowType::barcodeConfirmation());
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->acceptSwitch()->isOn()) << "switched off each time it shows";
    EXPECT_FALSE(contributeEnabled(screen));
}

// An IMDb id ends editing only when it is "tt" and 7 or 8 digits; the message keeps its wording.
TEST_F(ConfirmationScreenTest, ImdbIdsAreCheckedWhenEditingWouldEnd)
{
    ContributionConfirmationViewController *screen = open(storedDisc());
    // The failing ids each break one rule: six digits, nine digits, capital letters, and a
    // trailing space. The empty text passes, so a user can clear the field and leave it.
    const struct {
        QString id;
        bool passes;
    } cases[] = {{QStringLiteral("tt1234567"), true},    {QStringLiteral("tt12345678"), true},  {QStringLiteral("tt123456"), false},
                 {QStringLiteral("tt123456789"), false}, {QStringLiteral("TT1234567"), false}, {QStringLiteral("tt1234567 "), false},
                 {QString(), true}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.id.toStdString());
        // Read anew in each round, because an accepted id becomes the value to return to. When
        // "tt123456" is refused, Discard has to bring back the "tt12345678" accepted just before
        // it.
        const std::optional<QString> before = textValue(screen, Base::imdbId);
        platform::TextField *field = imdbField(screen);
        retype(field, each.id);
        // Asks the field to stop editing without forcing it, so the screen may refuse. The result
        // says whether editing really ended.
        EXPECT_EQ(platform::TextField::endEditing(screen->view(), false), each.passes);
        EXPECT_EQ(field->isEditing(), !each.passes) << "a refused id keeps the field editing";
        EXPECT_EQ(alertShows(QStringLiteral("Wrong IMDB Id")), !each.passes);
        if (each.passes)
            continue;
        EXPECT_TRUE(harness().overlayTexts().contains(
            QStringLiteral("It should be 9 characters, starting with \"tt\", and last part should be numeric, such as \"tt0000000\"")));
        ASSERT_TRUE(answer(QStringLiteral("Discard")));
        EXPECT_EQ(textValue(screen, Base::imdbId), before) << "Discard puts back the value from the start of editing";
        EXPECT_EQ(field->text(), before.value_or(QString()));
        // Ends the editing without asking, so the next round begins a new editing session with its
        // own starting value.
        field->forceResignFirstResponder();
    }
}

// "Discard" restores the barcode as it was when its editing began, not the last valid one.
TEST_F(ConfirmationScreenTest, DiscardRestoresTheBarcodeFromTheStartOfEditing)
{
    auto disc = storedDisc();
    disc->setDataValue(QStringLiteral("4006680012346"), QStringLiteral("barcode"));
    ContributionConfirmationViewController *screen = open(disc);
    platform::TextField *field = barcodeField(screen);
    ASSERT_TRUE(field);
    field->becomeFirstResponder();
    field->editor()->selectAll();
    harness().type(field->editor(), QStringLiteral("036000291452"));
    harness().settle();
    // The valid code has already reached the row while editing goes on. The value from the start
    // and the last valid one now differ, and only then can the test tell which of them Discard
    // restores.
    ASSERT_EQ(textValue(screen, Base::barcode), std::optional<QString>(QStringLiteral("036000291452")));
    // Makes 0360002914529, thirteen digits with a wrong check digit. By the EAN-13 rule the first
    // twelve give 14 + 3 * 18 = 68, so the last digit would have to be 2 and not 9.
    harness().type(field->editor(), QStringLiteral("9"));
    harness().settle();
    EXPECT_FALSE(platform::TextField::endEditing(screen->view(), false));
    ASSERT_TRUE(alertShows(QStringLiteral("The supplied barcode is invalid.")));
    ASSERT_TRUE(answer(QStringLiteral("Discard")));
    EXPECT_EQ(textValue(screen, Base::barcode), std::optional<QString>(QStringLiteral("4006680012346")));
    EXPECT_EQ(field->text(), QStringLiteral("4006680012346"));
}

// Cancel while an invalid barcode is typed: no alert, nothing written, the flow closes.
TEST_F(ConfirmationScreenTest, CancelWritesNothingAndAsksNothing)
{
    auto disc = storedDisc();
    disc->setDataValue(QStringLiteral("4006680012346"), QStringLiteral("barcode"));
    ContributionConfirmationViewController *screen = open(disc);
    // Holds the copy by its shared pointer, so it can still be read after Cancel has closed the
    // screen.
    const CollectionItemPtr copy = screen->collectionItem();
    platform::TextField *field = barcodeField(screen);
    // Too short to be a barcode, and the field is still being edited when Cancel is pressed, so
    // the usual check at the end of editing would have something to object to.
    retype(field, QStringLiteral("123"));
    screen->navigationItem()->leftBarButtonItem()->trigger();
    harness().settle();
    EXPECT_TRUE(harness().overlayTexts().isEmpty());
    EXPECT_EQ(copy->value(QStringLiteral("barcode")).toString(), QStringLiteral("4006680012346"));
    ASSERT_TRUE(m_root);
    EXPECT_FALSE(m_root->presentedViewController()) << "the flow is closed";
}

// "Not in IMDB" fills the placeholder id and locks the field; contributing drops "imdb_id".
TEST_F(ConfirmationScreenTest, NotInImdbFillsTheZeroIdAndRemovesTheKeyOnContribute)
{
    auto disc = storedDisc();
    disc->setDataValue(QStringLiteral("Denmark"), QStringLiteral("country_name"));
    disc->setDataValue(QStringLiteral("4006680012346"), QStringLiteral("barcode"));
    // Empties the id in case the stored record has one. The Contribute button then waits for the
    // id alone, and the next checks depend on that.
    disc->setDataValue(QVariant(), QStringLiteral("imdb_id"));
    ContributionConfirmationViewController *screen = open(disc);
    switchOn(screen, RowType::dataConfirmation());
    EXPECT_FALSE(contributeEnabled(screen)) << "no IMDb id yet";
    switchOn(screen, RowType::field(Base::isNoIMDBID));
    EXPECT_EQ(imdbField(screen)->text(), QStringLiteral("tt0000000"));
    EXPECT_FALSE(imdbField(screen)->isEnabled());
    EXPECT_TRUE(contributeEnabled(screen));
    switchOn(screen, RowType::field(Base::isNoIMDBID), false);
    // Switching back clears the placeholder, or the zeros would pass for an id the user had typed
    // and Contribute would stay enabled.
    EXPECT_TRUE(imdbField(screen)->text().isEmpty());
    EXPECT_TRUE(imdbField(screen)->isEnabled());
    EXPECT_FALSE(contributeEnabled(screen));
    // Switched on once more because the step before took the choice back, and without it
    // Contribute could not be pressed.
    switchOn(screen, RowType::field(Base::isNoIMDBID));

    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    // The rows are written into the copy as soon as Contribute is pressed, before the question
    // about evidence is answered. That is why the values can be checked while the alert is still
    // open.
    const CollectionItemPtr copy = screen->collectionItem();
    EXPECT_TRUE(copy->value(QStringLiteral("is_no_imdb_id")).toBool());
    // The placeholder is for display only. The record carries the flag instead and has no value
    // under the id's key.
    EXPECT_FALSE(copy->value(QStringLiteral("imdb_id")).isValid());
    EXPECT_EQ(copy->value(QStringLiteral("country_name")).toString(), QStringLiteral("Denmark"));
    EXPECT_TRUE(alertShows(QStringLiteral("You can include one or more evidence images")));
    // Cancelling at this question ends the run before anything is sent.
    ASSERT_TRUE(answer(QStringLiteral("Cancel")));
    EXPECT_EQ(disc->value(QStringLiteral("is_no_imdb_id")).toBool(), false) << "the details screen's record is untouched";
}

// The whole road on the fake: the personal title goes up, then the title is contributed.
TEST_F(ConfirmationScreenTest, AFullRunUploadsThenContributesAndThanks)
{
    auto disc = storeUserCreatedTitle();
    ASSERT_TRUE(disc);
    ContributionConfirmationViewController *screen = open(disc);
    // The stored title gets a barcode and a country but no id in the helper, so the id is typed
    // here before Contribute can be enabled.
    retype(imdbField(screen), QStringLiteral("tt7654321"));
    switchOn(screen, RowType::dataConfirmation());
    ASSERT_TRUE(contributeEnabled(screen));
    // Remembers how long the log is, so commands sent while the title was being stored are not
    // taken for part of this run.
    const int logged = int(service->commandLog().size());
    m_picker->image = QImage(600, 800, QImage::Format_RGB32);
    m_picker->image.fill(QColor(120, 40, 40));
    // Held while the test looks at the sending screen: a quick reply would have ended it.
    const QString uploadCommand = QStringLiteral("UploadPersonalTitleDataAndCovers");
    service->stallCommand(uploadCommand, std::chrono::minutes(5));
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("Yes"))) << "evidence: no camera here, the library opens at once";
    ASSERT_TRUE(screen->contributeItemEvidenceImage());
    ASSERT_TRUE(alertShows(QStringLiteral("Include Message?")));
    ASSERT_TRUE(answer(QStringLiteral("No")));
    EXPECT_TRUE(screen->isSending());
    EXPECT_FALSE(contributeEnabled(screen)) << "nothing goes twice while sending";
    // Lifts the stall, and the upload held back so far can finish.
    service->stallCommand(uploadCommand, std::chrono::milliseconds(0));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for adding this title."))) << harness().overlayTexts().join(u'|').toStdString();
    QStringList commands = service->commandLog().mid(logged);
    commands.removeAll(QStringLiteral("UploadFileV2"));
    commands.removeAll(QStringLiteral("CreateHandshake"));
    const int upload = int(commands.indexOf(QStringLiteral("UploadPersonalTitleDataAndCovers")));
    const int contribute = int(commands.indexOf(QStringLiteral("ContributeDiscTitleDataAndCovers")));
    ASSERT_GE(upload, 0) << commands.join(", ").toStdString();
    // A missing command has index -1. With the upload at 0 or later, this comparison proves both
    // that the contribution was sent and that it came after the upload.
    EXPECT_GT(contribute, upload) << commands.join(", ").toStdString();
    // The evidence picture was chosen above, so the request has to mention it.
    EXPECT_TRUE(service->lastRequestOf(QStringLiteral("ContributeDiscTitleDataAndCovers")).query.contains(QStringLiteral("evidenceimage")));
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    ASSERT_TRUE(m_root);
    EXPECT_FALSE(m_root->presentedViewController()) << "the thank-you closes the flow";
}

// A failed upload contributes nothing and gives Contribute back.
TEST_F(ConfirmationScreenTest, AFailedUploadQueuesNoContribution)
{
    auto disc = storeUserCreatedTitle();
    ASSERT_TRUE(disc);
    ContributionConfirmationViewController *screen = open(disc);
    retype(imdbField(screen), QStringLiteral("tt7654321"));
    switchOn(screen, RowType::dataConfirmation());
    const QString upload = QStringLiteral("UploadPersonalTitleDataAndCovers");
    service->setCommandFault(upload, FakeTitleService::CommandFault::FailedStatus);
    // Held until the test has seen the screen sending: the failure comes back at once.
    service->stallCommand(upload, std::chrono::minutes(5));
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    // The first No declines the evidence image and the second the message, so the run goes
    // straight on to the upload.
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(screen->isSending());
    service->stallCommand(upload, std::chrono::milliseconds(0));
    // Keeps the main queue running until the screen has taken in the failure, or for 20 seconds at
    // most. Simply blocking would keep the screen from hearing of it.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [screen] { return !screen->isSending(); }));
    // A contribution queued by mistake might not be in the log yet. Waiting for the queue to run
    // empty makes its absence below mean something.
    FVNetworkManager::sharedManager().queue().waitUntilAllOperationsAreFinished();
    harness().settle();
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("ContributeDiscTitleDataAndCovers")));
    EXPECT_FALSE(alertShows(QStringLiteral("Thank you")));
    // The data is still complete, so the user can try again at once.
    EXPECT_TRUE(contributeEnabled(screen));
}

// A stop of another record neither ends the overlay nor gives Contribute back.
TEST_F(ConfirmationScreenTest, StopsOfOtherRecordsAreNotOurs)
{
    auto disc = storeUserCreatedTitle();
    ASSERT_TRUE(disc);
    ContributionConfirmationViewController *screen = open(disc);
    retype(imdbField(screen), QStringLiteral("tt7654321"));
    switchOn(screen, RowType::dataConfirmation());
    // Held so that the upload's own stop cannot arrive while the test posts one for another
    // record. Otherwise the end of sending could not be put down to either of them.
    service->stallCommand(QStringLiteral("UploadPersonalTitleDataAndCovers"), std::chrono::minutes(5));
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [screen] {
        return screen->view()->viewWithTag(ProgressView::defaultTag) != nullptr;
    })) << "the overlay shows once the upload starts";
    // The id is not that of the title being sent, so the screen must let this stop pass.
    postStop({{QStringLiteral("id"), QStringLiteral("D5001")}, {QStringLiteral("operationType"), 10}});
    harness().settle();
    EXPECT_TRUE(screen->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_TRUE(screen->isSending());
    EXPECT_FALSE(alertShows(QStringLiteral("Thank you")));
    service->stallCommand(QStringLiteral("UploadPersonalTitleDataAndCovers"), std::chrono::milliseconds(0));
    // The upload's own stop still has to be heard. A screen that ignored stops altogether would
    // pass the checks above and fail here.
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for adding this title.")));
}

// The country row opens the chooser on the stored country; the choice comes back into the row.
TEST_F(ConfirmationScreenTest, TheCountryComesFromTheChooser)
{
    auto disc = storedDisc();
    disc->setDataValue(QStringLiteral("Denmark"), QStringLiteral("country_name"));
    ContributionConfirmationViewController *screen = open(disc);
    ASSERT_TRUE(textValue(screen, Base::countryName));
    const auto [section, row] = Content::position(screen->tableContent(), RowType::field(Base::countryName));
    harness().tapRow(screen->tableView(), section, row);
    auto *chooser = dynamic_cast<ContributionChooserViewController *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->choosedItems().size(), 1);
    // The choice is compared by its value, which has to match the name stored in the record.
    EXPECT_EQ(chooser->choosedItems().first()->value().toString(), QStringLiteral("Denmark"));
    // Plays the chooser's report with an empty list. The chooser does not close itself, so the
    // screen has to pop it as well as clear the row.
    screen->contributionChooserViewController(chooser, {});
    harness().settle();
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    EXPECT_FALSE(textValue(screen, Base::countryName)) << "nothing chosen empties the row";
}

// The IMDb button opens the IMDb id browser; a found id fills the row, an empty one changes nothing.
TEST_F(ConfirmationScreenTest, TheImdbSearchHandsBackItsId)
{
    qputenv("FILVANO_IMDB_START_URL", (service->endpoint().section(u'/', 0, 2) + QStringLiteral("/")).toUtf8());
    ContributionConfirmationViewController *screen = open(storedDisc());
    auto *cell = cellOf<ContributionConfirmationTextFieldWithButtonCell>(screen, RowType::field(Base::imdbId));
    ASSERT_TRUE(cell);
    harness().tap(cell->imbdButton());
    harness().settle();
    auto *navigation = dynamic_cast<platform::NavigationController *>(presentedOver(screen));
    auto *browser = navigation ? dynamic_cast<SearchInIMDBWebBrowserViewController *>(navigation->topViewController()) : nullptr;
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->overlayButtonAction(), SearchInIMDBWebBrowserViewController::handBack);
    EXPECT_TRUE(browser->urlString().startsWith(QStringLiteral("http://127.0.0.1")));
    ASSERT_TRUE(browser->delegate());
    const std::optional<QString> before = textValue(screen, Base::imdbId);
    // Both answers are given by calling the delegate directly. The empty id goes first, so that a
    // row wrongly cleared by it would differ from the value read just before.
    browser->delegate()->searchInIMDBWebBrowserViewController(browser, QString(), CollectionItemType::DiscTitle);
    EXPECT_EQ(textValue(screen, Base::imdbId), before);
    browser->delegate()->searchInIMDBWebBrowserViewController(browser, QStringLiteral("tt0111161"), CollectionItemType::DiscTitle);
    EXPECT_EQ(textValue(screen, Base::imdbId), std::optional<QString>(QStringLiteral("tt0111161")));
    browser->closePressed();
    harness().settle();
    qunsetenv("FILVANO_IMDB_START_URL");
}

// The underlined guidelines link opens the guide page, by language number, in the in-app browser.
TEST_F(ConfirmationScreenTest, TheGuidelinesLinkOpensTheGuidePage)
{
    const QString prefix = service->endpoint().section(u'/', 0, 2) + QStringLiteral("/contribute/guidelines/");
    // Set before the address is first asked for, so that both the static method and the tapped
    // link lead to the fake service.
    qputenv("FILVANO_CONTRIBUTION_GUIDELINES_URL", prefix.toUtf8());
    EXPECT_EQ(ContributionConfirmationViewController::contributionGuidelinesURLString(), prefix + QStringLiteral("1033.aspx"));
    ContributionConfirmationViewController *screen = open(storedDisc());
    const auto title = screen->contributeItemGuidelinesButton()->attributedTitleForState(platform::Button::Normal);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Contribution Guidelines"));
    // A single run covers the whole text, so its underline applies to every letter of the link.
    ASSERT_EQ(title->runs().size(), 1);
    EXPECT_TRUE(title->runs().first().underline);
    harness().tap(screen->contributeItemGuidelinesButton());
    harness().settle();
    auto *navigation = dynamic_cast<platform::NavigationController *>(presentedOver(screen));
    auto *browser = navigation ? dynamic_cast<FVWebBrowserViewController *>(navigation->topViewController()) : nullptr;
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->urlString(), std::optional<QString>(prefix + QStringLiteral("1033.aspx")));
}

// "Contribute to Service" on the details screen presents the confirmation on a copy of the record.
TEST_F(ConfirmationScreenTest, TheDetailsScreenOpensItOnACopy)
{
    auto disc = storedDisc();
    // The class name is spelled out because a plain open() would be this fixture's own, which
    // presents the confirmation directly and skips the details screen under test.
    FVCollectionItemDetailsViewController *details = DetailsActionsTest::open(disc);
    details->reporting().contributeToService();
    ContributionConfirmationViewController *confirmation = nullptr;
    // The confirmation need not be up as soon as the call returns, so the main queue runs until it
    // is found. The lambda also stores the screen in the outer variable for the checks that
    // follow.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details, &confirmation] {
        platform::ViewController *presented = details->presentedViewController();
        if (!presented)
            presented = details->navigationController()->presentedViewController();
        auto *navigation = dynamic_cast<platform::NavigationController *>(presented);
        confirmation = navigation ? dynamic_cast<ContributionConfirmationViewController *>(navigation->topViewController()) : nullptr;
        return confirmation != nullptr;
    }));
    ASSERT_TRUE(confirmation->collectionItem());
    EXPECT_EQ(confirmation->collectionItem()->serviceId(), disc->serviceId());
    // The id is the same but the objects differ, so edits made here cannot reach the record on the
    // details screen.
    EXPECT_NE(confirmation->collectionItem().get(), details->itemObj().get()) << "a copy";
}

TEST_F(ConfirmationScreenTest, ScreenshotsOnPhoneAndTabletInBothThemes)
{
    auto disc = storedDisc();
    // Twelve zeros bring up the second confirmation row, so the pictures show the longest form of
    // the screen.
    disc->setDataValue(Content::twelveZeros, QStringLiteral("barcode"));
    disc->setDataValue(QStringLiteral("Denmark"), QStringLiteral("country_name"));
    disc->setDataValue(QStringLiteral("tt1234567"), QStringLiteral("imdb_id"));
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            newHarness(device, theme);
            ContributionConfirmationViewController *screen = open(disc);
            // Only this confirmation is switched on. The barcode one stays off, so each picture
            // shows a switch in both states.
            switchOn(screen, RowType::dataConfirmation());
            harness().settle();
            EXPECT_TRUE(harness().layoutIsSound());
            harness().saveScreenshot(QStringLiteral("contribution-confirmation"));
        }
    }
}

} // namespace
} // namespace filvano::test
