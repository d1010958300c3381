/*
 * Exercises text measuring and the on-screen controls through simulated taps, drags and keys, then
 * compares what they report and how they lay out. Tests that need input or focus build their
 * control under a shown root, register counting lambdas or a recording delegate, send the events
 * and read the counters back. Tests of measuring, drawing and fitting sizes work on objects that
 * are not shown. Within a test the steps build on each other: text typed, a state set or an action
 * added earlier decides what a later check expects.
 */
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Switch.h"
#include "platform/views/TextField.h"
#include "platform/views/TextMeasure.h"
#include "WindowInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A shown root so that controls receive input and focus.
struct Screen {
    View root{QRectF(0, 0, 390, 300)};
    Screen()
    {
        // Qt gives keyboard focus to widgets of the active window, so showing the root is not
        // enough for the tests that type into a field.
        root.show();
        root.activateWindow();
    }
};

// Refuses a change that would leave more than four characters, and records what it was asked. It
// does not look at the kind of character: in the test that types a letter, the number pad setting
// keeps it out.
class DigitsOnlyUpToFour : public TextFieldDelegate {
public:
    // Start, length replaced and replacement text of each question, in the order asked.
    QList<std::tuple<int, int, QString>> asked;
    int returns = 0;
    bool textFieldShouldChangeCharacters(TextField *field, int start, int length, const QString &replacement) override
    {
        // Recorded before the decision, so refused changes are listed too. With "1234" in the
        // field, typing "5" gives 4 - 0 + 1 = 5 and is refused; deleting one character gives 4 - 1
        // + 0 = 3 and passes.
        asked.append({start, length, replacement});
        // While asked, the field still shows its text before the change.
        return field->text().size() - length + replacement.size() <= 4;
    }
    bool textFieldShouldReturn(TextField *) override
    {
        ++returns;
        return true;
    }
};

// A new QImage of a given size holds uninitialised pixels, so the fill is what makes later pixel
// checks repeatable.
QImage solid(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

TEST(TextMeasure, WrapsAndTruncatesToTheLineLimit)
{
    const QFont font = Label::systemFont(17);
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog again and again");
    // Width 0 means no wrapping, so this is the natural width of the text. The last check uses it
    // to prove that 120 really forces a wrap.
    const QSizeF oneLine = TextMeasure::size(text, font, 0, 1);
    const QStringList unlimited = TextMeasure::lines(text, font, 120, 0);
    EXPECT_GT(unlimited.size(), 3);
    // Joining with single spaces must restore the text: no word is lost and no line keeps the
    // space it was broken at.
    EXPECT_EQ(unlimited.join(QLatin1Char(' ')), text);

    const QStringList two = TextMeasure::lines(text, font, 120, 2);
    ASSERT_EQ(two.size(), 2);
    // A line limit leaves the earlier lines as they were and shortens the last one, which then
    // ends in an ellipsis (U+2026).
    EXPECT_EQ(two.first(), unlimited.first());
    EXPECT_TRUE(two.last().endsWith(QChar(0x2026))) << two.last().toStdString();
    const QSizeF twoSize = TextMeasure::size(text, font, 120, 2);
    EXPECT_LE(twoSize.width(), 120);
    // Height is the line count times the height of one line, with 1 allowed for rounding.
    EXPECT_NEAR(twoSize.height(), 2 * TextMeasure::size(QStringLiteral("x"), font, 0, 1).height(), 1);

    // Explicit line breaks count; empty text takes no room.
    EXPECT_EQ(TextMeasure::lines(QStringLiteral("a\nb"), font, 0, 0).size(), 2);
    EXPECT_EQ(TextMeasure::size(QString(), font, 100, 0), QSizeF(0, 0));
    EXPECT_GT(oneLine.width(), 120);
}

TEST(Label, FittingSizeFollowsLinesAndAttributedRuns)
{
    Label label(QStringLiteral("Several words that need more than one line here"));
    label.setNumberOfLines(0);
    // The height of 0 does not cap the result: the wrapped label below comes out more than two
    // lines high.
    const QSizeF wrapped = label.sizeThatFits(QSizeF(100, 0));
    label.setNumberOfLines(1);
    const QSizeF single = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), single.height() * 2);
    // The label is back to one line here, and its intrinsic size knows nothing of the 100 offered
    // above, so the full text width shows.
    EXPECT_GT(label.intrinsicContentSize().width(), 100);

    AttributedString bold;
    // The second run names no font and falls back to the label's own. Only "Bold " differs from
    // the plain label below, which is enough to make the whole wider.
    bold.append(QStringLiteral("Bold "), Label::systemFont(17, true)).append(QStringLiteral("plain"));
    Label attributed;
    attributed.setAttributedText(bold);
    EXPECT_EQ(attributed.text(), QStringLiteral("Bold plain"));
    Label plain(QStringLiteral("Bold plain"));
    EXPECT_GT(attributed.intrinsicContentSize().width(), plain.intrinsicContentSize().width());

    // Shrinking to fit stops at the minimum scale.
    Label shrinking(QStringLiteral("A rather long title for a narrow label"));
    shrinking.setFrame(QRectF(0, 0, 60, 20));
    shrinking.setAdjustsFontSizeToFitWidth(true, 0.5);
    // The text is far too wide for 60, so the limit decides: 17 pixels at scale 0.5 is 8.5, which
    // rounds up to 9.
    EXPECT_EQ(shrinking.effectiveFont().pixelSize(), 9);
}

TEST(Button, StatesTitlesAndTouches)
{
    Screen screen;
    // The root is the parent and deletes the button, so the test does not.
    auto *button = new Button(Button::Type::System, &screen.root);
    button->setTitle(QStringLiteral("Save"));
    button->setTitle(QStringLiteral("Saving"), Control::Disabled);
    button->setFrame(QRectF(10, 10, 100, 44));
    int ups = 0, downs = 0, outside = 0;
    button->addAction(Control::TouchUpInside, [&](Control *) { ++ups; });
    button->addAction(Control::TouchDown, [&](Control *) {
        // The highlight has to be in place before the action runs, so that an action can rely on
        // it.
        ++downs;
        EXPECT_TRUE(button->isHighlighted());
    });
    button->addAction(Control::TouchUpOutside, [&](Control *) { ++outside; });

    EventSimulator::tapCenter(button);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(button->isHighlighted());
    // Released away from the button: no tap.
    EventSimulator::drag(button, QPointF(50, 20), QPointF(300, 200));
    // The drag starts inside the 100 x 44 button and ends at (300, 200), well outside. The release
    // then counts as TouchUpOutside and leaves the tap count at 1.
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(outside, 1);

    EXPECT_EQ(button->titleColorForState(Control::Normal), QColor(0, 122, 255));
    // The button has no tint of its own, so a change on the root must show in its title colour
    // even though the button already existed.
    screen.root.setTintColor(QColor(Qt::red));
    EXPECT_EQ(button->titleColorForState(Control::Normal), QColor(Qt::red));
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Saving"));
    // A disabled button ignores the tap, so the count stays where the first tap left it.
    EventSimulator::tapCenter(button);
    EXPECT_EQ(ups, 1);
    // A state without a title of its own falls back to the normal one.
    EXPECT_EQ(button->titleForState(Control::Highlighted), QStringLiteral("Save"));
}

TEST(Button, AttributedTitlesShowInPlaceOfPlainOnes)
{
    Button button(Button::Type::System);
    button.setTitle(QStringLiteral("Go"));
    // Kept to compare with twice: the attributed title must be wider, and removing it must bring
    // back exactly this size.
    const QSizeF plain = button.intrinsicContentSize();
    AttributedString rich;
    rich.append(QStringLiteral("Go "), Label::systemFont(17, true));
    rich.append(QStringLiteral("now"), std::nullopt, QColor(Qt::red));
    button.setAttributedTitle(rich);
    EXPECT_GT(button.intrinsicContentSize().width(), plain.width());
    // The two questions differ: hasAttributedTitle looks at the given state alone, while
    // attributedTitleForState falls back to the normal state.
    EXPECT_FALSE(button.hasAttributedTitle(Control::Disabled));
    ASSERT_TRUE(button.attributedTitleForState(Control::Disabled)); // Normal stands in
    EXPECT_EQ(button.attributedTitleForState(Control::Disabled)->text(), QStringLiteral("Go now"));

    // One colour over the whole text replaces the runs' colours and keeps their fonts.
    rich.setColor(Qt::blue);
    // Counts the ranges that carry a colour and those that carry a font weight. The checks inside
    // the loop run just for ranges found, so the totals below are what catches a missing or split
    // range.
    int colours = 0, fonts = 0;
    for (const auto &range : rich.formats()) {
        if (range.format.hasProperty(QTextFormat::ForegroundBrush)) {
            ++colours;
            EXPECT_EQ(range.start, 0);
            // "Go now" has 6 characters, so one colour range covers both runs.
            EXPECT_EQ(range.length, 6);
            EXPECT_EQ(range.format.foreground().color(), QColor(Qt::blue));
        }
        if (range.format.hasProperty(QTextFormat::FontWeight))
            ++fonts;
    }
    EXPECT_EQ(colours, 1);
    EXPECT_EQ(fonts, 1);

    // Clearing the attributed title uncovers the plain "Go", which stayed set underneath.
    button.setAttributedTitle(std::nullopt);
    EXPECT_FALSE(button.attributedTitleForState(Control::Normal));
    EXPECT_EQ(button.intrinsicContentSize(), plain);
}

TEST(Image, TemplateTintStretchAndContentModes)
{
    // A template: a red square, of which only the shape counts.
    QImage shape(4, 4, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    shape.setPixelColor(1, 1, QColor(Qt::red));
    // Tinting takes the opacity from the shape and the colour from the tint: the red pixel turns
    // blue and the transparent ones stay transparent.
    const QImage tinted = Image::tinted(shape, QColor(Qt::blue));
    EXPECT_EQ(tinted.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);

    // Stretched: caps keep their size, the middle grows.
    QImage capped = solid(QSize(6, 6), Qt::green);
    for (int y = 0; y < 6; ++y)
        capped.setPixelColor(0, y, QColor(Qt::black)), capped.setPixelColor(5, y, QColor(Qt::black));
    // One pixel is kept on each side, which is exactly the black column at the left and right
    // edge.
    const Image stretchable = Image(capped).resizableWithCapInsets(QMarginsF(1, 1, 1, 1));
    QImage canvas = solid(QSize(60, 20), Qt::white);
    {
        QPainter painter(&canvas);
        stretchable.draw(painter, QRectF(0, 0, 60, 20));
    }
    EXPECT_EQ(canvas.pixelColor(0, 10), QColor(Qt::black));
    // This pixel tells caps from plain scaling: 6 pixels scaled to 60 would make the black edge 10
    // wide and column 1 black.
    EXPECT_EQ(canvas.pixelColor(1, 10), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(59, 10), QColor(Qt::black));

    struct Case {
        const char *name;
        ImageView::ContentMode mode;
        QRectF expected; // a 200 x 100 image in 100 x 100 bounds
    };
    // Fit takes the smaller ratio, 100 / 200 = 0.5, giving 100 x 50 with 25 above and below.
    // Aspect fill takes the larger, 100 / 100 = 1, so 200 x 100 sticks out by 50 on both sides.
    // Centre does not scale, and gives the same rectangle here because that ratio happens to be 1.
    const Case cases[] = {
        {"fill", ImageView::ContentMode::ScaleToFill, {0, 0, 100, 100}},
        {"fit", ImageView::ContentMode::AspectFit, {0, 25, 100, 50}},
        {"aspect fill", ImageView::ContentMode::AspectFill, {-50, 0, 200, 100}},
        {"centre", ImageView::ContentMode::Center, {-50, 0, 200, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageView::imageRect(QSizeF(200, 100), QRectF(0, 0, 100, 100), c.mode), c.expected);
    }

    // A @2x image is half as many points as pixels.
    EXPECT_EQ(Image(solid(QSize(40, 20), Qt::red), 2).size(), QSizeF(20, 10));
}

TEST(ImageView, CornerRadiusClipsTheImage)
{
    ImageView view(Image(solid(QSize(40, 40), Qt::red)));
    // A radius of 20 on 40 x 40 leaves a circle. The middle lies inside it; (1, 1) is about 27
    // from the centre and is cut away.
    view.setCornerRadius(20);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(1, 1), QColor(Qt::red));
}

TEST(TextField, FilterKeyboardKindAndReturn)
{
    Screen screen;
    auto *field = new TextField(&screen.root);
    field->setFrame(QRectF(10, 10, 200, 30));
    DigitsOnlyUpToFour delegate;
    field->setDelegate(&delegate);
    QStringList changes;
    int ended = 0;
    // Reads the field inside the action, which shows that the text has already changed when
    // EditingChanged is reported.
    field->addAction(Control::EditingChanged, [&](Control *) { changes << field->text(); });
    field->addAction(Control::EditingDidEndOnExit, [&](Control *) { ++ended; });
    field->setKeyboardType(TextField::KeyboardType::NumberPad);
    // Stops the test on failure, since the typing below needs a field that is being edited.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());

    EventSimulator::typeText(field->editor(), QStringLiteral("12a345"));
    // Letters never reach the field with the number pad; the fifth digit is refused.
    EXPECT_EQ(field->text(), QStringLiteral("1234"));
    // Neither the letter nor the refused fifth digit may report a change, so there are four
    // entries for six keys.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"),
                                    QStringLiteral("1234")}));
    // Five digits were put to the delegate. The bound leaves open whether the letter was asked
    // about as well, and it guards the index below.
    ASSERT_GE(delegate.asked.size(), 5);
    // Typing "2" after "1" inserts at position 1 and replaces nothing.
    EXPECT_EQ(delegate.asked[1], std::make_tuple(1, 0, QStringLiteral("2")));

    // Deleting is a change of one character into nothing.
    EventSimulator::pressKey(field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(delegate.asked.last(), std::make_tuple(3, 1, QString()));
    EXPECT_EQ(field->text(), QStringLiteral("123"));

    // Editing ends here because an EditingDidEndOnExit action was added above; the delegate's
    // answer alone would not end it.
    EventSimulator::pressKey(field->editor(), Qt::Key_Return);
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(field->isEditing());

    field->setClearButtonMode(TextField::ClearButtonMode::Always);
    EXPECT_TRUE(field->editor()->isClearButtonEnabled());
    field->clear();
    EXPECT_TRUE(field->text().isEmpty());
    field->setPlaceholder(QStringLiteral("Year"));
    EXPECT_EQ(field->editor()->placeholderText(), QStringLiteral("Year"));
}

TEST(SearchBar, TypingSearchAndCancelReachTheDelegate)
{
    // Writes the calls as strings into one list, so a single comparison checks their order, their
    // text and that nothing else was reported.
    class Recorder : public SearchBarDelegate {
    public:
        QStringList calls;
        void searchBarTextDidChange(SearchBar *, const QString &text) override { calls << QStringLiteral("change:") + text; }
        void searchBarSearchButtonClicked(SearchBar *) override { calls << QStringLiteral("search"); }
        void searchBarCancelButtonClicked(SearchBar *) override { calls << QStringLiteral("cancel"); }
    };
    Screen screen;
    auto *bar = new SearchBar(&screen.root);
    bar->setFrame(QRectF(0, 0, 390, SearchBar::height));
    Recorder recorder;
    bar->setDelegate(&recorder);
    bar->setShowsCancelButton(true);
    // Lays out at once instead of waiting for the event loop; the frames compared below depend on
    // it.
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    EXPECT_LT(bar->textField()->frame().right(), bar->cancelButton()->frame().left());
    EXPECT_EQ(bar->cancelButton()->currentTitle(), QStringLiteral("Cancel"));

    bar->textField()->becomeFirstResponder();
    EventSimulator::typeText(bar->textField()->editor(), QStringLiteral("ab"));
    EventSimulator::pressKey(bar->textField()->editor(), Qt::Key_Return);
    EventSimulator::tapCenter(bar->cancelButton());
    // The exact list also shows that neither Return nor Cancel reports a text change.
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("change:a"), QStringLiteral("change:ab"),
                                           QStringLiteral("search"), QStringLiteral("cancel")}));
}

TEST(Controls, SwitchAndSegmentedControlReportValueChanges)
{
    Screen screen;
    auto *toggle = new Switch(&screen.root);
    int toggles = 0;
    toggle->addAction(Control::ValueChanged, [&](Control *) { ++toggles; });
    EventSimulator::tapCenter(toggle);
    EXPECT_TRUE(toggle->isOn());
    EventSimulator::tapCenter(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggles, 2);
    toggle->setOn(true);
    EXPECT_EQ(toggles, 2); // set in code: no report

    auto *segments = new SegmentedControl({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, &screen.root);
    // Three segments share 300, so each is 100 wide: x = 250 falls in segment 2 and x = 20 in
    // segment 0.
    segments->setFrame(QRectF(0, 100, 300, 29));
    QList<int> picked;
    segments->addAction(Control::ValueChanged, [&](Control *) { picked << segments->selectedSegmentIndex(); });
    // -1 stands for no selection, which is how the control starts.
    EXPECT_EQ(segments->selectedSegmentIndex(), -1);
    EventSimulator::tap(segments, QPointF(250, 10));
    EventSimulator::tap(segments, QPointF(250, 10)); // same segment again: no change
    segments->setEnabledForSegment(false, 0);
    EventSimulator::tap(segments, QPointF(20, 10));
    // One entry for three taps: the repeated tap changed nothing and the last one hit a disabled
    // segment.
    EXPECT_EQ(picked, QList<int>{2});
    // An index past the last segment clears the selection of segment 2 instead of being ignored.
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), -1);
}

// "4K Ultra HD" used to be drawn at its full size and cut off in a phone-wide control.
TEST(Controls, SegmentTitlesShrinkToFitTheirSegment)
{
    const QStringList titles{QStringLiteral("DVD"), QStringLiteral("Blu-ray"), QStringLiteral("4K Ultra HD"), QStringLiteral("HD DVD")};
    SegmentedControl segments(titles);
    segments.setTitleFont(Label::systemFont(13));
    // Measured with the same font the control was given, so that the widths below are too narrow
    // or wide enough whatever font the machine supplies.
    const double longest = TextMeasure::size(titles.at(2), Label::systemFont(13), 0, 1).width();
    const double inset = 2 * SegmentedControl::titleInset;
    // A positive longestPixels is compared exactly. At 80 percent of the width the size should
    // land near 13 * 0.8 = 10.4, but glyph widths vary with the font, so that case checks limits
    // instead.
    const struct {
        const char *name;
        double segmentWidth;
        int longestPixels; // 0: smaller than the title font, yet fitting
    } cases[] = {
        {"room for all", longest + inset + 10, 13},
        {"too narrow for the longest", longest * 0.8 + inset, 0},
        {"too narrow even when shrunk", 12 + inset, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The frame covers four equal segments, so each gets the width of the case.
        segments.setFrame(QRectF(0, 0, 4 * c.segmentWidth, 29));
        const QFont font = segments.effectiveTitleFont(2);
        if (c.longestPixels > 0) {
            // With room the title keeps 13. With 12 left for eleven characters it stops at 7, the
            // smallest size, even though it still does not fit.
            EXPECT_EQ(font.pixelSize(), c.longestPixels);
            continue;
        }
        EXPECT_LT(font.pixelSize(), 13);
        EXPECT_GE(font.pixelSize(), 7);
        EXPECT_LE(TextMeasure::size(titles.at(2), font, 0, 1).width(), c.segmentWidth - inset);
        // A title that fits keeps the full size.
        EXPECT_EQ(segments.effectiveTitleFont(0).pixelSize(), 13);
    }
}

// Return used to end editing by itself: on a screen whose delegate keeps the field (a search
// or a key pad) the next keys went nowhere. It ends editing only for an end-on-Return action.
TEST(TextField, ReturnKeepsTheFocusUnlessAnActionEndsOnIt)
{
    Screen screen;
    auto *field = new TextField(&screen.root);
    field->setFrame(QRectF(10, 10, 200, 30));
    DigitsOnlyUpToFour delegate;
    field->setDelegate(&delegate);
    // The editor must have its place inside the field before the click, or the click could miss
    // it.
    field->layoutIfNeeded();
    filvano::test::WindowInput::click(field);
    // The keys below name no target and depend on the focus, so the test stops if the click did
    // not set it.
    ASSERT_EQ(QApplication::focusWidget(), field->editor());
    filvano::test::WindowInput::key(Qt::Key_Return);
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    // Typing again is the real proof that Return left the field usable.
    filvano::test::WindowInput::type(QStringLiteral("12"));
    EXPECT_EQ(field->text(), QStringLiteral("12"));

    int ended = 0;
    // The delegate answers Return the same way both times, so this action is the one thing that
    // makes the second Return end editing.
    field->addAction(Control::EditingDidEndOnExit, [&](Control *) { ++ended; });
    filvano::test::WindowInput::key(Qt::Key_Return);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(field->isEditing());
    EXPECT_NE(QApplication::focusWidget(), field->editor());
}
