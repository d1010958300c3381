/*
 * Tests alerts on a real window: the buttons they show, the keys that press them, how they stack
 * and what the ready-made account messages lead to. The fixture puts up an empty screen, and an
 * open alert is then the window's top overlay, so a null topOverlay() tells that it has closed.
 * Action handlers write the chosen titles into a list that is compared with the expected one. An
 * alert that a test leaves open has to be hidden before the next one is checked.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/SeguePerforming.h"

#include <QPointer>

namespace {

// Each test starts with a fresh harness and an empty controller as the window's root.
struct AlertTest : UiTest {
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_unique<filvano::test::ScreenHarness>();
        // Points into the harness, so it is valid only while `screen` lives.
        window = &screen->window();
        screen->show(new platform::ViewController);
    }
    void TearDown() override
    {
        // Done before the base class tears down; as a plain member, the harness would be destroyed
        // only after that.
        screen.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<filvano::test::ScreenHarness> screen;
    platform::Window *window = nullptr;
};

} // namespace

TEST_F(AlertTest, ThreeActionsReportTheChosenOne)
{
    QStringList chosen;
    // One handler serves the three actions, because the action passed in tells which button was
    // pressed.
    auto record = [&](const AlertAction &action) { chosen << action.title; };
    auto *alert = CustomAlertController::makeWithTitle(
        QStringLiteral("Delete title?"), QStringLiteral("It leaves your collection."),
        QList<AlertAction>{{QStringLiteral("Keep"), AlertAction::Style::Cancel, record},
                           {QStringLiteral("Delete"), AlertAction::Style::Destructive, record},
                           {QStringLiteral("Move to wish list"), AlertAction::Style::Default, record}});
    // Watches the alert without keeping it, so the end of the test can see that it was destroyed.
    QPointer<CustomAlertController> watch(alert);
    alert->show();
    ASSERT_TRUE(alert->alertWindow());
    EXPECT_EQ(window->topOverlay(), alert->alertWindow());
    // Index 2 existing means that the three buttons used below are there.
    ASSERT_TRUE(alert->buttonAtIndex(2));
    // Stacked buttons in list order.
    EXPECT_LT(alert->buttonAtIndex(0)->frame().y(), alert->buttonAtIndex(1)->frame().y());
    EXPECT_LT(alert->buttonAtIndex(1)->frame().y(), alert->buttonAtIndex(2)->frame().y());

    // Index 1 is Delete, the second in the list. The cancel action isn't moved to another place
    // for its style.
    platform::EventSimulator::tapCenter(alert->buttonAtIndex(1));
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Delete")});
    EXPECT_EQ(window->topOverlay(), nullptr);
    // The overlay goes during the tap, but the alert object is released through the main queue, so
    // the queue must run before the pointer is checked.
    platform::EventSimulator::drainMainQueue();
    EXPECT_TRUE(watch.isNull()); // a shown alert lets itself go
}

// Escape runs the cancel action or the only one; an alert with two other choices waits for one.
TEST_F(AlertTest, EscapeRunsTheCancelActionOrTheOnlyOne)
{
    QStringList chosen;
    auto record = [&](const AlertAction &action) { chosen << action.title; };
    // An empty `chosen` says that Escape has no clear answer and the alert must stay open.
    const struct {
        QList<AlertAction> actions;
        QStringList chosen;
    } cases[] = {
        {{{QStringLiteral("Delete"), AlertAction::Style::Destructive, record},
          {QStringLiteral("Keep"), AlertAction::Style::Cancel, record}},
         {QStringLiteral("Keep")}},
        {{{QStringLiteral("Retry"), AlertAction::Style::Default, record}}, {QStringLiteral("Retry")}},
        {{{QStringLiteral("Phone"), AlertAction::Style::Default, record},
          {QStringLiteral("Tablet"), AlertAction::Style::Default, record}},
         {}},
    };
    for (const auto &c : cases) {
        chosen.clear();
        auto *alert = CustomAlertController::makeWithTitle(QStringLiteral("Choose"), {}, c.actions);
        alert->showWithAnimated(false);
        platform::EventSimulator::pressKey(window, Qt::Key_Escape);
        EXPECT_EQ(chosen, c.chosen);
        // Compares two yes-or-no values: the alert is closed exactly when an action was expected
        // to run. For Phone or Tablet both sides are false.
        EXPECT_EQ(window->topOverlay() == nullptr, !c.chosen.isEmpty());
        // An alert still waiting is hidden here so that it doesn't catch the next round's key.
        if (window->topOverlay())
            alert->hideWithAnimated(false);
    }
}

// Return on a one-button alert (a sync error's "OK") used to do nothing, and so did Return in a
// prompt's field. Where the answer isn't plain (Delete or Keep), it still presses nothing.
TEST_F(AlertTest, ReturnPressesTheOnlyButtonOrThePromptsAnswer)
{
    QStringList chosen;
    QPointer<CustomAlertController> shown;
    // With a text field in the alert, the handler also records what was typed. The prompt case
    // therefore expects two entries, the title OK and then the text.
    auto record = [&](const AlertAction &action) {
        chosen << action.title;
        if (shown && !shown->textFields().isEmpty())
            chosen << shown->textFields().first()->text();
    };
    // Return and Enter both press a lone button, whatever its style. With two buttons, a field
    // beside one cancel and one default action makes the default the answer, while two default
    // actions leave it open even with a field.
    const struct {
        QList<AlertAction> actions;
        bool withField;
        Qt::Key key;
        QStringList chosen;
    } cases[] = {
        {{{QStringLiteral("OK"), AlertAction::Style::Cancel, record}}, false, Qt::Key_Return, {QStringLiteral("OK")}},
        {{{QStringLiteral("Retry"), AlertAction::Style::Default, record}}, false, Qt::Key_Enter, {QStringLiteral("Retry")}},
        {{{QStringLiteral("Delete"), AlertAction::Style::Destructive, record},
          {QStringLiteral("Keep"), AlertAction::Style::Cancel, record}},
         false,
         Qt::Key_Return,
         {}},
        {{{QStringLiteral("Cancel"), AlertAction::Style::Cancel, record}, {QStringLiteral("OK"), AlertAction::Style::Default, record}},
         true,
         Qt::Key_Return,
         {QStringLiteral("OK"), QStringLiteral("From the sleeve")}},
        {{{QStringLiteral("Phone"), AlertAction::Style::Default, record},
          {QStringLiteral("Tablet"), AlertAction::Style::Default, record}},
         true,
         Qt::Key_Return,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.actions.first().title.toStdString());
        chosen.clear();
        auto *alert = CustomAlertController::makeWithTitle(QStringLiteral("Error"), QStringLiteral("Couldn't connect to server"), c.actions);
        // Set before the alert is shown, because the handler reads the field through this pointer.
        shown = alert;
        if (c.withField)
            alert->addTextField();
        alert->show();
        screen->settle();
        EXPECT_TRUE(screen->layoutIsSound());
        if (c.withField) {
            // The click puts the focus into the field, so the typed text and the following key go
            // through it as they would for a user.
            screen->clickInWindow(alert->textFields().first());
            screen->typeInWindow(QStringLiteral("From the sleeve"));
        }
        screen->pressKeyInWindow(c.key);
        screen->settle();
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(window->topOverlay() == nullptr, !c.chosen.isEmpty());
        if (window->topOverlay())
            alert->hideWithAnimated(false);
        // Gone, the alert leaves Return to the screen.
        chosen.clear();
        // Pressed once more with no alert open: a handler that still answered would put a title
        // into the emptied list.
        screen->pressKeyInWindow(Qt::Key_Return);
        EXPECT_TRUE(chosen.isEmpty());
    }
}

TEST_F(AlertTest, DefaultAndEmptyActionLists)
{
    // Called without a list of actions, the alert gets one OK button of the cancel style.
    auto *plain = CustomAlertController::makeWithTitle(QStringLiteral("Note"), {});
    ASSERT_EQ(plain->actions().size(), 1);
    EXPECT_EQ(plain->actions().first().title, u"OK");
    EXPECT_EQ(plain->actions().first().style, AlertAction::Style::Cancel);
    plain->showWithAnimated(false);
    platform::EventSimulator::tapCenter(plain->buttonAtIndex(0));
    EXPECT_EQ(window->topOverlay(), nullptr);

    // An explicitly empty list is different from none: the alert has no buttons at all, so code
    // has to hide it, as is done here.
    auto *bare = CustomAlertController::makeWithTitle(QStringLiteral("Busy"), {}, QList<AlertAction>{});
    EXPECT_TRUE(bare->actions().isEmpty());
    bare->show();
    EXPECT_TRUE(bare->alertWindow());
    bare->hideWithAnimated(false);
    EXPECT_EQ(window->topOverlay(), nullptr);
}

TEST_F(AlertTest, SecondAlertCoversTheFirstAndTintStaysWhite)
{
    // Set before the alerts are made, so both come up in the black theme.
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    auto *first = CustomAlertController::makeWithTitle(QStringLiteral("One"), {});
    auto *second = CustomAlertController::makeWithTitle(QStringLiteral("Two"), {});
    first->show();
    second->show();
    // The alert shown later gets the higher window level, and hiding it brings the first one back
    // as the top overlay.
    EXPECT_GT(window->levelOf(second->alertWindow()), window->levelOf(first->alertWindow()));
    EXPECT_EQ(window->topOverlay(), second->alertWindow());
    EXPECT_EQ(second->shownTheme(), FVThemeManager::blackTheme);
    // The button tint comes from the white theme even though the background is the black theme's.
    EXPECT_EQ(second->buttonAtIndex(0)->tintColor(), themeColor("kFVMainTintColor", FVThemeManager::whiteTheme));
    EXPECT_EQ(second->view()->backgroundColor(), themeColor("kFVPopoverControllerBackgroundColor", FVThemeManager::blackTheme));
    second->hideWithAnimated(false);
    EXPECT_EQ(window->topOverlay(), first->alertWindow());
    first->hideWithAnimated(false);
}

namespace {

// Notes the requested segue identifiers instead of going anywhere, so a test can see which screen
// would have opened.
class SegueScreen : public platform::ViewController, public SeguePerforming {
public:
    QStringList segues;
    void performSegueWithIdentifier(const QString &identifier, QObject *) override { segues << identifier; }
};

} // namespace

TEST_F(AlertTest, AnonymousUserQuestionLeadsToTheAccountFormOnYesOnly)
{
    // Raw value 3 is the PDF report, and 4 matches no type and gives an empty result.
    EXPECT_FALSE(AlertMessages::alertTypeFromRawValue(4));
    EXPECT_EQ(AlertMessages::alertTypeFromRawValue(3), AlertTypeForAnonymousUser::pdfReport);

    // Hides the fixture's harness of the same name within this test. The object lives on the stack
    // and isn't shown in the window; the alerts only need it to perform segues.
    SegueScreen screen;
    int completions = 0;
    CustomAlertController *yes = AlertMessages::showAlertMessage(AlertTypeForAnonymousUser::pdfReport, &screen, [&] { ++completions; });
    EXPECT_EQ(yes->message(), u"Creating a PDF report requires a user account. Would you like to create a user account now?");
    // Button 0 is the yes answer. It leads to the profile form, and the completion must not run on
    // this path.
    platform::EventSimulator::tapCenter(yes->buttonAtIndex(0));
    EXPECT_EQ(screen.segues, QStringList{AlertMessages::editProfileSegue});
    EXPECT_EQ(completions, 0);

    CustomAlertController *no = AlertMessages::showAlertMessage(AlertTypeForAnonymousUser::newsletters, &screen);
    platform::EventSimulator::tapCenter(no->buttonAtIndex(1));
    // Still the one segue from the first alert, so declining added none.
    EXPECT_EQ(screen.segues.size(), 1);
    EXPECT_EQ(window->topOverlay(), nullptr);
}

TEST_F(AlertTest, AccountCreatedUnwindsFromTheRootAndPopsOtherwise)
{
    auto *root = new SegueScreen;
    auto *pushed = new SegueScreen;
    auto *navigation = new platform::NavigationController(root);
    // Replaces the fixture's empty root, since going back needs a navigation stack with two
    // screens.
    window->setRootViewController(navigation);
    navigation->pushViewController(pushed, false);

    // The alert's button takes the pushed screen off the stack. The queue is drained before the
    // stack is checked.
    platform::EventSimulator::tapCenter(AlertMessages::showAlertAccountWasCreatedFromViewController(pushed)->buttonAtIndex(0));
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(navigation->viewControllers(), QList<platform::ViewController *>{root});

    // The root has no screen below it to go back to, so it performs the unwind segue instead.
    platform::EventSimulator::tapCenter(AlertMessages::showAlertAccountWasCreatedFromViewController(root)->buttonAtIndex(0));
    EXPECT_EQ(root->segues, QStringList{AlertMessages::unwindSegue});
}

// A report naming 531 titles drew every id in one alert whose OK button was off-screen, so only
// Escape closed it. However long the message, the buttons stay inside the window and a click
// where OK is drawn closes the alert.
TEST_F(AlertTest, ButtonsStayOnScreenForAnyLengthOfMessage)
{
    using Harness = filvano::test::ScreenHarness;
    // The ids run from D700000 to D700530. Joined with a comma and a space they come to 531 × 7 +
    // 530 × 2 = 4777 characters.
    QStringList ids;
    for (int index = 0; index < 531; ++index)
        ids << QStringLiteral("D%1").arg(700000 + index);
    // Two devices with a long and a short message make four rounds. The short one checks that the
    // handling of long text leaves an ordinary alert intact.
    for (const Harness::Device device : {Harness::Device::SmallPhone, Harness::Device::Tablet})
        for (const QString &message : {ids.join(QStringLiteral(", ")), QStringLiteral("One line.")}) {
            SCOPED_TRACE(message.left(12).toStdString());
            screen->setDevice(device);
            int pressed = 0;
            auto *alert = CustomAlertController::makeWithTitle(
                QStringLiteral("Some Titles Were Skipped"), message,
                QList<AlertAction>{{QStringLiteral("OK"), AlertAction::Style::Cancel, [&](const AlertAction &) { ++pressed; }}});
            alert->show();
            screen->settle();
            ASSERT_TRUE(alert->buttonAtIndex(0));
            EXPECT_TRUE(screen->layoutIsSound());
            // The button's frame is relative to its own parent, so its bounds are converted to
            // window coordinates before they are compared with the window.
            const QRectF button = alert->buttonAtIndex(0)->convertRectTo(alert->buttonAtIndex(0)->bounds(), window);
            EXPECT_TRUE(window->bounds().contains(button)) << button.y() << " of " << window->bounds().height();
            if (message.size() > 100)
                screen->saveScreenshot(QStringLiteral("alert-long-message"));
            // Taps the point in the window and not the button itself, so the tap goes through hit
            // testing. A button that is drawn there but covered or clipped would leave `pressed`
            // at 0.
            screen->tap(window, button.center());
            screen->settle();
            EXPECT_EQ(pressed, 1);
            EXPECT_EQ(window->topOverlay(), nullptr);
        }
}
