/*
 * Sets properties on the platform text widgets and reads the result back from the Qt editor inside
 * them, so a setter that merely stored its value would fail. The link test needs laid-out
 * characters to tap, so a helper shows a read-only text view in the harness and collects the
 * addresses it opens. The background test renders a field without showing it and compares pixels.
 */
#include "ScreenHarness.h"

#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "platform/views/ViewController.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ScreenHarness;

TEST(TextInput, ReturnKeyLabelAndAsciiKeyboardReachTheInputMethod)
{
    TextField field;
    struct Case {
        TextField::ReturnKeyType type;
        Qt::EnterKeyType key;
    };
    // Default stands last, after Go, so it has to undo an earlier choice instead of matching the
    // state the field started in.
    const Case cases[] = {{TextField::ReturnKeyType::Done, Qt::EnterKeyDone},
                          {TextField::ReturnKeyType::Next, Qt::EnterKeyNext},
                          {TextField::ReturnKeyType::Go, Qt::EnterKeyGo},
                          {TextField::ReturnKeyType::Default, Qt::EnterKeyDefault}};
    for (const Case &c : cases) {
        field.setReturnKeyType(c.type);
        EXPECT_EQ(field.returnKeyType(), c.type);
        // Asks the editor through the query an input method uses, so the value is proved where the
        // keyboard picks it up and not just in the field's getter.
        EXPECT_EQ(field.editor()->inputMethodQuery(Qt::ImEnterKeyType).toInt(), int(c.key));
    }
    field.setKeyboardType(TextField::KeyboardType::ASCIICapable);
    EXPECT_TRUE(field.editor()->inputMethodHints() & Qt::ImhLatinOnly);
    // Any text may still be typed or pasted; only the keyboard offered changes.
    EXPECT_EQ(field.editor()->validator(), nullptr);
}

TEST(TextInput, AutocorrectionOffSurvivesAChangeOfKeyboardKind)
{
    TextField field;
    EXPECT_EQ(field.autocorrectionType(), TextField::AutocorrectionType::Default);
    EXPECT_EQ(field.keyboardAppearance(), TextField::KeyboardAppearance::Default);
    // Baseline for the checks below: without it, a hint that was there from the start would pass
    // as the effect of setting No.
    EXPECT_FALSE(field.editor()->inputMethodHints() & Qt::ImhNoPredictiveText);

    field.setAutocorrectionType(TextField::AutocorrectionType::No);
    field.setKeyboardAppearance(TextField::KeyboardAppearance::Dark);
    EXPECT_TRUE(field.editor()->inputMethodHints() & Qt::ImhNoPredictiveText);
    // The keyboard kind sets its own hints; the turned-off corrections stay off.
    field.setKeyboardType(TextField::KeyboardType::EmailAddress);
    // The hints are one set of flags on the editor, so a keyboard kind that assigned the whole set
    // would drop the flag stored by the earlier call.
    EXPECT_TRUE(field.editor()->inputMethodHints() & Qt::ImhNoPredictiveText);
    EXPECT_TRUE(field.editor()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
    EXPECT_EQ(field.keyboardAppearance(), TextField::KeyboardAppearance::Dark);

    field.setAutocorrectionType(TextField::AutocorrectionType::Yes);
    // Turning corrections back on has to clear its own flag and leave the email hint, which came
    // from the other setter.
    EXPECT_FALSE(field.editor()->inputMethodHints() & Qt::ImhNoPredictiveText);
    EXPECT_TRUE(field.editor()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
}

namespace {

// A shown screen with one read-only text view that detects links. Its single text holds a web
// address directly followed by a full stop and two addresses of other schemes, so one fixture
// serves both the hits and the misses.
struct LinkScreen {
    ScreenHarness harness;
    ViewController *controller = new ViewController;
    TextView *text = new TextView;
    QList<QUrl> opened;

    LinkScreen()
    {
        // The opener is static, shared by text views at large, and this one captures the screen.
        // The destructor therefore replaces it with an empty one; otherwise a later tap could call
        // into a destroyed LinkScreen.
        TextView::setLinkOpener([this](const QUrl &url) { opened.append(url); });
        controller->view()->addSubview(text);
        text->setFrame(QRectF(0, 100, 390, 200));
        text->setDetectsLinks(true);
        text->setEditable(false);
        text->setText(QStringLiteral("Read https://example.org/help. Or ftp://example.org/file and javascript:alert(1)"));
        harness.show(controller);
    }
    ~LinkScreen() { TextView::setLinkOpener({}); }

    // The middle of the character at `position`, in the text view's bounds.
    QPointF pointAt(int position) const
    {
        // A separate cursor on the same document, so looking up a position does not move the
        // editor's own cursor or selection.
        QTextCursor cursor(text->editor()->document());
        cursor.setPosition(position);
        const QRect before = text->editor()->cursorRect(cursor);
        // A cursor rectangle marks the left edge of its character, so 3 pixels to the right lands
        // inside the glyph. It is given in viewport coordinates and has to be mapped up to the
        // text view.
        return QPointF(text->editor()->viewport()->mapTo(text, before.center() + QPoint(3, 0)));
    }
};

} // namespace

TEST(TextInput, ReadOnlyTextOpensWebLinksOnlyWhereTapped)
{
    LinkScreen screen;
    const QString all = screen.text->text();
    EXPECT_EQ(screen.text->linkAt(screen.pointAt(int(all.indexOf(QStringLiteral("example.org/help"))))),
              QUrl(QStringLiteral("https://example.org/help")));
    // Other schemes stay plain text; so does the full stop after the address.
    EXPECT_TRUE(screen.text->linkAt(screen.pointAt(int(all.indexOf(QStringLiteral("ftp:"))) + 2)).isEmpty());
    EXPECT_TRUE(screen.text->linkAt(screen.pointAt(int(all.indexOf(QStringLiteral("javascript"))) + 2)).isEmpty());
    EXPECT_TRUE(screen.text->linkAt(screen.pointAt(int(all.indexOf(QStringLiteral(". Or"))))).isEmpty());

    screen.harness.tap(screen.text, screen.pointAt(int(all.indexOf(QStringLiteral("ftp:"))) + 2));
    EXPECT_TRUE(screen.opened.isEmpty());
    // Position 10 is the colon after "https", inside the link, which spans positions 5 to 28.
    screen.harness.tap(screen.text, screen.pointAt(10));
    // Compares the whole list, so it also proves that the tap opened the address once.
    EXPECT_EQ(screen.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/help"))});

    // Once editable a tap places the cursor instead.
    screen.text->setEditable(true);
    screen.harness.tap(screen.text, screen.pointAt(10));
    // The one entry is left from the tap before the view became editable.
    EXPECT_EQ(screen.opened.size(), 1);
}

TEST(TextInput, AFieldShowsItsViewsBackgroundNotTheDesktopsBaseColour)
{
    TextField field;
    field.setFrame(QRectF(0, 0, 200, 40));
    field.setBackgroundColor(Qt::black);
    field.setTextColor(Qt::white);
    const QImage image = field.grab().toImage();
    // The outer two points lie 2 pixels in from opposite corners of the 200 x 40 field, where a
    // frame or margin drawn by the editor would show up first.
    for (const QPoint point : {QPoint(2, 2), QPoint(100, 20), QPoint(197, 37)})
        EXPECT_EQ(image.pixelColor(point), QColor(Qt::black)) << point.x() << "," << point.y();
    // A bordered field keeps its white box.
    field.setBorderStyleRoundedRect(true);
    // The black background colour is still set here, so the white centre has to come from the
    // border style.
    EXPECT_EQ(field.grab().toImage().pixelColor(100, 20), QColor(Qt::white));
}
