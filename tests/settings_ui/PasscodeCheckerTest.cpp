// The passcode pad and the lock checks every screen asks before a locked action.
#include "ScreenHarness.h"
#include "support/CatalogueTestFixture.h"

#include "platform/foundation/Log.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/services/LockForEditing.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/theme/FVThemeManager.h"

#include <gtest/gtest.h>
#include <utility>

namespace filvano::test {
namespace {

using namespace LockForEditing;

// Plays through the parental lock: the checks a screen makes before a locked action, and the pad
// they show when a PIN is needed. A test stores a PIN, runs a check over a shown controller, types
// on the pad and then reads the numbers its callback received. Those are 2 when nothing is locked,
// 1 when the pad is passed and 0 when it is cancelled. Answers and pad steps can come after a
// delay, so the harness clock is moved on by hand. The lock state lives in the database, so
// opening the lock for one check also opens it for later ones.
class PasscodeCheckerTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        // The manager is shared by the whole process, so it is reset on both sides of a test to
        // keep one test's theme out of the next.
        FVThemeManager::resetSharedManager();
    }
    void TearDown() override
    {
        // One test points the sink at a list on its own stack, so it must be replaced before
        // anything logs in a later test.
        platform::setLogSink({});
        FVThemeManager::resetSharedManager();
        CatalogueTestFixture::TearDown();
    }

    static void storePin(bool disallowEditing = true)
    {
        db().parental().setParentalPincode(QStringLiteral("1234"));
        db().parental().setParentalDisallowCollectionEditing(disallowEditing);
        // A right PIN sets this flag and thereby switches the lock off, so it is cleared here to
        // have the lock armed.
        db().parental().setParentalDeactivated(false);
    }
    static PasscodeChecker *shownPad(platform::ViewController *presenter)
    {
        // With nothing presented the cast yields null and so does the function. The same holds
        // when something other than a pad is on top, so callers can use the result as a plain yes
        // or no.
        auto *navigation = dynamic_cast<platform::NavigationController *>(presenter->presentedViewController());
        return navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr;
    }
    // With a stored pin, the pad an editing check shows over `controller`, put in the window.
    static PasscodeChecker *lockedPad(ScreenHarness &screen, platform::ViewController *controller, PincodeCheckCallback answer)
    {
        // The order matters: the check looks for the PIN at once, and the controller must be in
        // the window before it can present the pad. Settling lets the pad arrive before it is
        // looked up.
        storePin();
        screen.show(controller);
        showPincodeCheckerIfLockedForEditingWithCallback(controller, std::move(answer), 0);
        screen.settle();
        return shownPad(controller);
    }
    // Types on the tablet keypad, then lets the 0.3 s step pass.
    static void typeOnKeypad(ScreenHarness &screen, PasscodeChecker *pad, const QString &digits)
    {
        // Digits 0 to 9 double as key numbers; 10 is the delete key and 11 the blank one.
        for (QChar digit : digits)
            screen.tap(pad->numPadKey(digit.digitValue()));
        // The pad handles a full code only after this delay, so a check made straight after the
        // fourth tap would still see the old state.
        screen.advance(PasscodeChecker::codeEnteredDelayMs);
        screen.settle();
    }
};

// Collects the answers in the order they come. The callback keeps a pointer to this object, so it
// must live at least as long as the pad or timer that may still answer.
struct Answers {
    QList<int> results;
    PincodeCheckCallback callback()
    {
        return [this](int result) { results << result; };
    }
};

TEST_F(PasscodeCheckerTest, WithoutAPinChecksPassAtOnceAndTheUnconditionalPadAfterItsDelay)
{
    ScreenHarness screen;
    auto *controller = new platform::ViewController;
    screen.show(controller);
    Answers answers;
    // The delay of 0.5 is passed to show that these four checks ignore it when nothing is locked:
    // the answers are there without moving the clock.
    showPincodeCheckerIfLockedForEditingWithCallback(controller, answers.callback(), 0.5);
    showPincodeCheckerIfLockedForWatchedMarkingWithCallback(controller, answers.callback(), 0.5);
    showPincodeCheckerIfLockedSettingsWithCallback(controller, answers.callback(), 0.5);
    showPincodeCheckerIfLockedWithCallback(controller, answers.callback(), 0.5);
    EXPECT_EQ(answers.results, (QList<int>{2, 2, 2, 2})) << "at once, before the call returns";

    answers.results.clear();
    // This call does not ask whether a lock is set. Without a PIN it shows no pad and answers 1,
    // not 2, after the full delay: nothing at 499 ms, the answer at 500.
    showParentalPincodeCheckerFrom(controller, {}, nullptr, answers.callback(), 0.5);
    EXPECT_FALSE(controller->presentedViewController());
    EXPECT_TRUE(answers.results.isEmpty());
    screen.advance(499);
    EXPECT_TRUE(answers.results.isEmpty());
    screen.advance(1);
    EXPECT_EQ(answers.results, QList<int>{1});
}

TEST_F(PasscodeCheckerTest, ASwitchedOffLockAnswersTwoEvenWithAPin)
{
    // The PIN is stored but editing is left allowed, so having a PIN alone must not bring up the
    // pad.
    storePin(false);
    ScreenHarness screen;
    auto *controller = new platform::ViewController;
    screen.show(controller);
    Answers answers;
    showPincodeCheckerIfLockedForEditingWithCallback(controller, answers.callback(), 0);
    EXPECT_EQ(answers.results, QList<int>{2});
    EXPECT_FALSE(controller->presentedViewController());
}

TEST_F(PasscodeCheckerTest, SettingAPinTakesTheSameDigitsTwice)
{
    ScreenHarness screen(ScreenHarness::Device::Tablet);
    struct Recorder : PinCodeCheckDelegate {
        int successes = 0;
        void pinCodeCheckerDidSuccesss(PasscodeChecker *) override { ++successes; }
    };
    auto recorder = std::make_shared<Recorder>();
    auto *pad = new PasscodeChecker;
    pad->setIsSettingNewCode(true);
    pad->setDelegate(recorder);
    screen.show(new platform::NavigationController(pad));

    typeOnKeypad(screen, pad, QStringLiteral("1234"));
    EXPECT_EQ(pad->label()->text(), PasscodeChecker::reenterPrompt);
    // The second entry differs from the first, so the pad drops the code it was to verify and
    // starts over at the first prompt. The next 1234 is therefore a first entry again, and only
    // the one after it confirms.
    typeOnKeypad(screen, pad, QStringLiteral("5678"));
    EXPECT_EQ(pad->label()->text(), PasscodeChecker::enterPrompt);
    EXPECT_FALSE(pad->errorBgView()->isHidden());
    EXPECT_EQ(pad->errorLabel()->text(), PasscodeChecker::tryAgain);
    EXPECT_FALSE(pad->codeToVerify());
    EXPECT_EQ(recorder->successes, 0);

    typeOnKeypad(screen, pad, QStringLiteral("1234"));
    typeOnKeypad(screen, pad, QStringLiteral("1234"));
    EXPECT_EQ(recorder->successes, 1);
    EXPECT_TRUE(db().parental().parentalPincodeMatches(QStringLiteral("1234")));
    // The rejected 5678 must not have been kept from the failed round.
    EXPECT_FALSE(db().parental().parentalPincodeMatches(QStringLiteral("5678")));
    EXPECT_EQ(db().parental().parentalMaxAllowed(), 8);
    EXPECT_EQ(db().parental().parentalSerieMaxAllowed(), 8);
}

TEST_F(PasscodeCheckerTest, KeypadKeepsFourDigitsAndIgnoresTheBlankKey)
{
    ScreenHarness screen(ScreenHarness::Device::Tablet);
    auto *pad = new PasscodeChecker;
    screen.show(new platform::NavigationController(pad));
    screen.tap(pad->numPadKey(10)); // delete on an empty field
    screen.tap(pad->numPadKey(11));
    EXPECT_EQ(pad->hiddenField()->text(), QString());
    // The fifth digit is ignored instead of pushing out an earlier one, so 1, 2, 3, 4, 5 leaves
    // 1234. Deleting then takes the last digit, and the fourth place, number 3 counted from 0,
    // goes blank.
    for (int digit : {1, 2, 3, 4, 5})
        screen.tap(pad->numPadKey(digit));
    EXPECT_EQ(pad->hiddenField()->text(), QStringLiteral("1234"));
    EXPECT_EQ(pad->pinDigit(3)->text(), QStringLiteral("*"));
    screen.tap(pad->numPadKey(10));
    EXPECT_EQ(pad->hiddenField()->text(), QStringLiteral("123"));
    EXPECT_EQ(pad->pinDigit(3)->text(), QString());
    EXPECT_TRUE(dynamic_cast<platform::ImageView *>(pad->numPadKey(10)->viewWithTag(1000))) << "the delete key shows its icon";
}

TEST_F(PasscodeCheckerTest, LockedChecksShowThePadAndARightPinOpensTheLockUntilRearmed)
{
    ScreenHarness screen(ScreenHarness::Device::Tablet);
    auto *controller = new platform::ViewController;
    Answers answers;
    PasscodeChecker *pad = lockedPad(screen, controller, answers.callback());
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->label()->text(), PasscodeChecker::enterPrompt);
    // A wrong code gives no answer at all; the pad shows the error and stays, so the same pad can
    // take the right code next.
    typeOnKeypad(screen, pad, QStringLiteral("1111"));
    EXPECT_EQ(pad->errorLabel()->text(), PasscodeChecker::wrongPasscode);
    EXPECT_TRUE(answers.results.isEmpty());
    typeOnKeypad(screen, pad, QStringLiteral("1234"));
    EXPECT_EQ(answers.results, QList<int>{1});
    screen.settle();
    EXPECT_FALSE(controller->presentedViewController());
    EXPECT_TRUE(db().parental().parentalDeactivated());

    // The lock is now switched off, so the check answers 2 without a pad although PIN and editing
    // ban are still stored. Clearing the flag is enough to bring the pad back.
    showPincodeCheckerIfLockedForEditingWithCallback(controller, answers.callback(), 0);
    EXPECT_EQ(answers.results, (QList<int>{1, 2}));
    db().parental().setParentalDeactivated(false);
    showPincodeCheckerIfLockedForEditingWithCallback(controller, answers.callback(), 0);
    screen.settle();
    EXPECT_TRUE(shownPad(controller)) << "re-armed, the pad comes again";
}

// The tablet's keypad takes no focus, so typed digits used to go nowhere.
TEST_F(PasscodeCheckerTest, OnATabletTheKeyboardsDigitsPressTheKeypad)
{
    ScreenHarness screen(ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black);
    auto *controller = new platform::ViewController;
    Answers answers;
    PasscodeChecker *pad = lockedPad(screen, controller, answers.callback());
    ASSERT_TRUE(pad);
    EXPECT_TRUE(screen.layoutIsSound());
    // The field goes 1, 12, 129, 12, 123, which shows that Backspace reaches the delete key. The
    // code stays one digit short so that it can be read before it is handled.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_9, Qt::Key_Backspace, Qt::Key_3})
        screen.pressKeyInWindow(key);
    EXPECT_EQ(pad->hiddenField()->text(), QStringLiteral("123"));
    screen.pressKeyInWindow(Qt::Key_4);
    screen.advance(PasscodeChecker::codeEnteredDelayMs);
    screen.settle();
    EXPECT_EQ(answers.results, QList<int>{1});
    EXPECT_FALSE(controller->presentedViewController());
    // Gone with the pad: a digit now reaches no keypad.
    screen.pressKeyInWindow(Qt::Key_5);
    EXPECT_TRUE(screen.layoutIsSound());
}

TEST_F(PasscodeCheckerTest, CancelAnswersZeroAfterTheDelayAndABusyControllerGetsNoAnswer)
{
    storePin();
    ScreenHarness screen;
    auto *controller = new platform::ViewController;
    screen.show(controller);
    Answers answers;
    showPincodeCheckerIfLockedForEditingWithCallback(controller, answers.callback(), 0.6);
    screen.settle();
    PasscodeChecker *pad = shownPad(controller);
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->hiddenField()->isFirstResponder()) << "phones type with the system keyboard";
    // The delay given to the check is counted from the cancel: no answer after 599 ms, and the
    // answer 0 one millisecond later.
    pad->cancelButtonPressed();
    screen.advance(599);
    EXPECT_TRUE(answers.results.isEmpty());
    screen.advance(1);
    EXPECT_EQ(answers.results, QList<int>{0});
    screen.settle();

    QStringList log;
    platform::setLogSink([&log](const QString &line) { log << line; });
    // A controller can present one screen at a time, so with this one up the check cannot show its
    // pad. It logs that and does not call back, which leaves the single 0 from before.
    controller->present(new platform::ViewController, false);
    screen.settle();
    showPincodeCheckerIfLockedForEditingWithCallback(controller, answers.callback(), 0);
    screen.settle();
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Already presenting view controller!")));
    EXPECT_EQ(answers.results, QList<int>{0});
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

TEST_F(PasscodeCheckerTest, ScreenshotsWithTheErrorPlate)
{
    // Takes the pad in both themes on both devices. Nothing is compared here; the pictures are for
    // looking at.
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            ScreenHarness screen(device, theme);
            auto *pad = new PasscodeChecker;
            screen.show(new platform::NavigationController(pad));
            pad->hiddenField()->setText(QStringLiteral("12"));
            // The text was set on the field directly and not by key taps, so the digit places are
            // brought up to date before the picture is taken.
            pad->updateUI();
            pad->showError(PasscodeChecker::wrongPasscode);
            screen.saveScreenshot(QStringLiteral("passcode"));
        }
    }
}

} // namespace
} // namespace filvano::test
