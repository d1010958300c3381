/*
 * Drives the text editing screens on a simulated device: open() builds a navigation stack over a
 * backdrop, a test pushes or presents an editor on it, and the harness types and taps. Results
 * come back through the callback given to the editor, which collects them in a list that the test
 * compares. A test has to call open() before push(), since open() creates both the screen and the
 * stack. Each push, pop or presentation is followed by settle() before the state is read.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/PopoverWithTextFieldContainerViewController.h"
#include "ui/controls/TextEditor.h"
#include "ui/theme/ThemeKeys.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

using filvano::test::ScreenHarness;

namespace {

// Holds the screen and the stack of the latest open(). Calling open() again replaces both, so
// pointers to editors from the previous screen should not be used afterwards.
struct TextEditorsTest : UiTest {
    void open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
              ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Dropped before the new harness is built. Plain assignment would construct the second
        // screen while the first one still existed.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme);
        navigation = new FVBaseNavigationController(new BackdropController);
        screen->show(navigation);
    }
    void TearDown() override
    {
        // The opener is static and would carry over into later tests, and the multiline test
        // installs one that refers to a local list. The screen goes next, while the base fixture
        // is still set up.
        platform::TextView::setLinkOpener({});
        screen.reset();
        UiTest::TearDown();
    }
    TextEditor *push(TextEditor *editor)
    {
        navigation->pushViewController(editor, false);
        screen->settle();
        return editor;
    }
    std::unique_ptr<ScreenHarness> screen;
    platform::NavigationController *navigation = nullptr;
    // Texts passed to the callback, oldest first. An empty list at the end of a step means that
    // nothing was reported.
    QStringList reported;
};

} // namespace

TEST_F(TextEditorsTest, OneLineEditorOpensTypingAndDoneReportsWithoutClosing)
{
    open();
    struct Case {
        bool numeric;
        platform::TextField::KeyboardType keyboard;
    };
    // Both rounds use one stack: Cancel pops the editor at the end of a round, so the next one
    // starts from the backdrop again.
    for (const Case c : {Case{false, platform::TextField::KeyboardType::ASCIICapable},
                         Case{true, platform::TextField::KeyboardType::NumberPad}}) {
        auto *editor = new TextEditor(QStringLiteral("12"), [this](const QString &text) { reported << text; });
        editor->setIsNumeric(c.numeric);
        editor->setShowCancelButton(true);
        push(editor);
        ASSERT_TRUE(editor->textField());
        EXPECT_EQ(editor->textField()->keyboardType(), c.keyboard);
        EXPECT_TRUE(editor->textField()->isFirstResponder());
        // The typed 3 has to land after the existing 12, so the result also shows that editing
        // starts with the cursor at the end.
        screen->type(editor->textField()->editor(), QStringLiteral("3"));
        editor->navigationItem()->rightBarButtonItem()->trigger();
        // takeLast removes the report of Done, which lets the empty check below prove that Cancel
        // added none.
        EXPECT_EQ(reported.takeLast(), QStringLiteral("123"));
        EXPECT_EQ(navigation->topViewController(), editor);
        editor->navigationItem()->leftBarButtonItem()->trigger(); // Cancel pops, reporting nothing
        screen->settle();
        // Only the address is compared, as the popped editor may already be deleted.
        EXPECT_NE(navigation->topViewController(), editor);
        EXPECT_TRUE(reported.isEmpty());
    }
}

TEST_F(TextEditorsTest, ModalCancelDismissesAndReadOnlyOffersNoDone)
{
    open();
    auto *editor = new TextEditor(QStringLiteral("Note"), [this](const QString &text) { reported << text; });
    // With this set, Cancel dismisses the presented wrapper, where the pushed editor of the
    // previous test was popped from its stack.
    editor->setModal(true);
    editor->setShowCancelButton(true);
    auto *wrapper = new FVBaseNavigationController(editor);
    navigation->present(wrapper, false);
    screen->settle();
    editor->setButtonsEnabled(false);
    EXPECT_FALSE(editor->buttonsEnabled());
    // The flag has to reach the bar item itself, not just the getter.
    EXPECT_FALSE(editor->navigationItem()->leftBarButtonItem()->isEnabled());
    editor->setButtonsEnabled(true);
    editor->cancelPressed();
    screen->settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(reported.isEmpty());

    auto *viewer = new TextEditor(QStringLiteral("Read only"), [this](const QString &text) { reported << text; });
    viewer->setIsEditable(false);
    push(viewer);
    // A read-only editor has no Done item at all, so its callback has no button to start it.
    EXPECT_EQ(viewer->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_FALSE(viewer->textField()->isEnabled());
}

TEST_F(TextEditorsTest, MultilineEditorOpensReadOnlyWithLinksAndTheFirstTapEdits)
{
    open();
    QList<QUrl> opened;
    platform::TextView::setLinkOpener([&](const QUrl &url) { opened << url; });
    auto *editor = new TextEditor(QStringLiteral("See https://example.org/guide for more."),
                                  [this](const QString &text) { reported << text; });
    editor->setIsMultiline(true);
    push(editor);
    platform::TextView *text = editor->textView();
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->isEditable());
    QTextCursor cursor(text->editor()->document());
    // The link starts at character 4, after "See ", so position 8 lies well inside it.
    cursor.setPosition(8);
    // cursorRect answers in viewport coordinates, while the tap is given in those of the text
    // view, hence the mapping.
    const QPointF onLink(text->editor()->viewport()->mapTo(text, text->editor()->cursorRect(cursor).center()));
    screen->tap(text, onLink);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/guide"))});
    // A tap on a link opens it and must not also start editing.
    EXPECT_FALSE(text->isEditable());
    // A point well below the short text, so it meets no link and switches the view to editing.
    screen->tap(text, QPointF(200, 300));
    EXPECT_TRUE(text->isEditable());
    editor->donePressed();
    // Showing the link and switching to editing must leave the plain text unchanged.
    EXPECT_EQ(reported, QStringList{QStringLiteral("See https://example.org/guide for more.")});
}

TEST_F(TextEditorsTest, PopoverSizesDoneAndReturnAndTheNumericFilter)
{
    open(ScreenHarness::Device::Tablet);
    QList<QPair<QString, QString>> results;
    // These popovers are only measured, never presented, so nothing takes them over and each
    // wrapper is deleted by hand. Their callbacks do not run, which leaves results empty for the
    // second half.
    for (const bool multiline : {false, true}) {
        FVBaseNavigationController *wrapper = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
            multiline, [&](const QString &text, const QString &key) { results.append({text, key}); });
        auto *popover = qobject_cast<PopoverWithTextFieldContainerViewController *>(wrapper->topViewController());
        ASSERT_TRUE(popover);
        EXPECT_EQ(popover->preferredContentSize(), multiline ? QSizeF(320, 200) : QSizeF(320, 70));
        // The view already has its final size before any presentation.
        EXPECT_EQ(popover->view()->frame().size(), popover->preferredContentSize());
        EXPECT_EQ(wrapper->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
        delete wrapper;
    }

    FVBaseNavigationController *wrapper = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
        false, [&](const QString &text, const QString &key) { results.append({text, key}); });
    auto *popover = qobject_cast<PopoverWithTextFieldContainerViewController *>(wrapper->topViewController());
    popover->setKey(QStringLiteral("runtime"));
    popover->setIsNumeric(true);
    // The source view and rectangle anchor the popover and are set before it is presented.
    wrapper->popoverPresentationController()->setSourceView(navigation->view());
    wrapper->popoverPresentationController()->setSourceRect(QRectF(500, 100, 10, 10));
    navigation->present(wrapper, false);
    screen->settle();
    platform::TextField *field = popover->textField();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->returnKeyType(), platform::TextField::ReturnKeyType::Done);
    struct Case {
        QString replacement;
        bool accepted;
    };
    // A replacement is taken or refused whole: "12ab" is rejected, not cut to 12. Digits outside 0
    // to 9 count as digits too, and the empty string is a deletion, which must pass.
    const Case cases[] = {{QStringLiteral("7"), true},     {QStringLiteral("a"), false},
                          {QStringLiteral("12ab"), false}, {QStringLiteral("\u0663"), true}, // Arabic-Indic three
                          {QString(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replacement.toStdString());
        // The empty replacement covers one existing character, the others are insertions that
        // cover none. The call only asks for a verdict and leaves the field's text alone.
        EXPECT_EQ(popover->textFieldShouldChangeCharacters(field, 0, c.replacement.isEmpty() ? 1 : 0, c.replacement),
                  c.accepted);
    }
    // Keys arrive one by one: 9 is accepted, x refused, 5 accepted, which leaves 95.
    screen->type(field->editor(), QStringLiteral("9x5"));
    EXPECT_EQ(popover->text(), QStringLiteral("95"));
    screen->pressKey(field->editor(), Qt::Key_Return);
    popover->navigationItem()->rightBarButtonItem()->trigger();
    // Return and the Done item each report once, both with the key set above, so two equal pairs
    // are expected.
    EXPECT_EQ(results, (QList<QPair<QString, QString>>{{QStringLiteral("95"), QStringLiteral("runtime")},
                                                       {QStringLiteral("95"), QStringLiteral("runtime")}}));
}

// Saves an editor and a popover picture for each of the four pairs of device and theme. It
// compares nothing, and the empty callbacks are enough because no button is triggered.
TEST_F(TextEditorsTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            open(device, theme);
            auto *editor = new TextEditor(QStringLiteral("The Third Man"), {});
            editor->setPlaceholder(QStringLiteral("Title"));
            editor->setShowCancelButton(true);
            editor->navigationItem()->setTitle(QStringLiteral("Title"));
            push(editor);
            screen->saveScreenshot(QStringLiteral("text-editor"));

            // Starts from a new screen, so the popover appears over the bare backdrop and not over
            // the editor.
            open(device, theme);
            FVBaseNavigationController *wrapper =
                PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(false, {});
            auto *popover = qobject_cast<PopoverWithTextFieldContainerViewController *>(wrapper->topViewController());
            popover->navigationItem()->setTitle(QStringLiteral("Running time"));
            popover->setText(QStringLiteral("104"));
            wrapper->popoverPresentationController()->setSourceView(navigation->view());
            wrapper->popoverPresentationController()->setSourceRect(QRectF(150, 100, 10, 10));
            // Looked up after open() has been given this round's theme.
            wrapper->popoverPresentationController()->setBackgroundColor(
                FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
            navigation->present(wrapper, false);
            screen->settle();
            screen->saveScreenshot(QStringLiteral("text-popover"));
        }
    }
}
