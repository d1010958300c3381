/*
 * Exercises the small shared controls one at a time: each test builds a view, drives it with
 * setters, a tint change or simulated touches, then reads back its public state. Child views are
 * made with new under a parent on the stack, and the tests leave their deletion to that parent.
 * Where a device idiom matters, it is set before the view is built. Touch points are given in the
 * coordinates of the view passed to the simulator, not of the screen.
 */
#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include "platform/views/SearchBar.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/controls/ButtonUtilities.h"
#include "ui/controls/DimmedButton.h"
#include "ui/controls/DimmedLabel.h"
#include "ui/controls/FVCircleButton.h"
#include "ui/controls/FVGestureView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/controls/OutView.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/controls/TouchTransparentView.h"

TEST_F(UiTest, DimmedControlsFollowTheirTint)
{
    platform::View parent(QRectF(0, 0, 200, 100));
    auto *label = new DimmedLabel(QStringLiteral("Sort"), &parent);
    auto *button = new DimmedButton(platform::Button::Type::System, &parent);
    parent.setTintColor(QColor(Qt::darkGreen));
    label->setTintColor(QColor(Qt::darkGreen)); // own tint so the change reaches the label for sure
    button->setTintColor(QColor(Qt::darkGreen));
    EXPECT_EQ(label->textColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(button->titleColorForState(platform::Control::Normal), QColor(Qt::darkGreen));
    // Disabled keeps the tint at half opacity. The tolerance is needed because QColor stores alpha
    // as an integer, so 0.5 does not come back exactly.
    EXPECT_NEAR(button->titleColorForState(platform::Control::Disabled).alphaF(), 0.5, 0.01);
}

TEST_F(UiTest, DimmedButtonRecoloursTheAttributedTitlesItHas)
{
    // The colour spread over the whole title, or invalid when the runs disagree.
    auto wholeColour = [](const platform::AttributedString &title) {
        // Runs that carry no colour, such as font-only ones, are skipped, and the first coloured
        // run decides. For "Sort " plus "A-Z" the text has 8 characters: a first run of length 5
        // gives an invalid colour, and only a run from 0 to 8 gives its own.
        for (const auto &range : title.formats()) {
            if (range.format.hasProperty(QTextFormat::ForegroundBrush))
                return range.start == 0 && range.length == title.text().size() ? range.format.foreground().color() : QColor();
        }
        return QColor();
    };
    platform::View parent(QRectF(0, 0, 200, 100));
    auto *button = new DimmedButton(platform::Button::Type::System, &parent);
    // Two runs of different colours, so a recolouring that reached just one of them would still
    // leave wholeColour invalid and fail the comparison.
    platform::AttributedString title;
    title.append(QStringLiteral("Sort "), platform::Label::systemFont(15, true), QColor(Qt::red));
    title.append(QStringLiteral("A-Z"), std::nullopt, QColor(Qt::black));
    button->setAttributedTitle(title);

    parent.setTintColor(QColor(Qt::darkGreen));
    // Asserted, not expected, because the next line dereferences the title.
    ASSERT_TRUE(button->hasAttributedTitle(platform::Control::Normal));
    EXPECT_EQ(wholeColour(*button->attributedTitleForState(platform::Control::Normal)), QColor(Qt::darkGreen));
    EXPECT_FALSE(button->hasAttributedTitle(platform::Control::Disabled)) << "a state without one stays without";

    // The same red and black title now goes to Disabled as well, and the tint moves to blue, so
    // both states have to be recoloured from a colour they did not have before.
    button->setAttributedTitle(title, platform::Control::Disabled);
    parent.setTintColor(QColor(Qt::blue));
    EXPECT_EQ(wholeColour(*button->attributedTitleForState(platform::Control::Normal)), QColor(Qt::blue));
    const QColor disabled = wholeColour(*button->attributedTitleForState(platform::Control::Disabled));
    // rgb() leaves alpha out, so the hue is compared here and the half opacity separately below.
    EXPECT_EQ(disabled.rgb(), QColor(Qt::blue).rgb());
    EXPECT_NEAR(disabled.alphaF(), 0.5, 0.01);
}

TEST_F(UiTest, GestureViewLetsOnlyItsOwnRecognisersBegin)
{
    platform::View screen(QRectF(0, 0, 390, 400));
    // The gesture view covers y 0 to 300 of a 400 high screen, which leaves a strip below it for
    // the last drag.
    auto *content = new FVGestureView(QRectF(0, 0, 390, 300), &screen);
    auto *image = new platform::View(QRectF(20, 20, 200, 200), content);
    screen.show();
    platform::EventSimulator::drainMainQueue();
    int enclosingPans = 0, ownTaps = 0;
    screen.addGestureRecognizer(new platform::PanGestureRecognizer([&](platform::GestureRecognizer *g) {
        // Counting only Began makes one drag count once, however many other states the handler is
        // called with.
        if (g->state() == platform::GestureRecognizer::State::Began)
            ++enclosingPans;
    }));
    content->addGestureRecognizer(new platform::TapGestureRecognizer([&](platform::GestureRecognizer *) { ++ownTaps; }));

    // Both touches land on a plain child, not on the gesture view itself, so the blocking and the
    // view's own tap must also work for touches that start on descendants.
    platform::EventSimulator::drag(image, QPointF(10, 10), QPointF(150, 150));
    platform::EventSimulator::tap(image, QPointF(50, 50));
    EXPECT_EQ(enclosingPans, 0);
    EXPECT_EQ(ownTaps, 1);
    // Below the gesture view the screen's pan still begins.
    platform::EventSimulator::drag(&screen, QPointF(10, 310), QPointF(200, 390));
    EXPECT_EQ(enclosingPans, 1);
}

TEST_F(UiTest, CircleButtonAndOutBadge)
{
    FVCircleButton circle(QRectF(0, 0, 44, 44));
    // Half of the 44 point side.
    EXPECT_EQ(circle.radius(), 22);
    EXPECT_EQ(circle.fillColor(), QColor(Qt::red));
    circle.setFillColor(Qt::blue);
    const QImage drawn = circle.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(22, 22), QColor(Qt::blue));
    // The corner must stay transparent: (1, 1) lies about 29.7 from the centre (22, 22), outside
    // the radius of 22.
    EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), 0);

    struct Case { platform::Device::Idiom idiom; int size; };
    for (const Case c : {Case{platform::Device::Idiom::Phone, 8}, Case{platform::Device::Idiom::Pad, 10}}) {
        platform::Device::setIdiom(c.idiom);
        // A new badge is built after each idiom change, so its font size is checked against the
        // idiom in force at construction.
        OutView badge(QRectF(0, 0, 30, 14));
        EXPECT_EQ(badge.label()->font().pixelSize(), c.size);
        EXPECT_TRUE(badge.label()->font().bold());
        EXPECT_EQ(badge.label()->text(), u"OUT");
        EXPECT_EQ(badge.label()->frame(), badge.bounds());
    }
}

TEST_F(UiTest, SegmentedControlReportsRepeatedTapsOnce)
{
    FVSegmentedControl control({QStringLiteral("Title"), QStringLiteral("Year")});
    control.setFrame(QRectF(0, 0, 200, 30));
    // Selected before the action is added, so this call cannot add to the count of changes.
    control.setSelectedSegmentIndex(0);
    control.show();
    int changes = 0;
    control.addAction(platform::Control::ValueChanged, [&](platform::Control *) { ++changes; });
    // Two segments share a width of 200, so x 50 and x 150 are their middles. Tapping the selected
    // segment leaves the index at 0 but still sends ValueChanged.
    platform::EventSimulator::tap(&control, QPointF(50, 15)); // the selected one
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
    platform::EventSimulator::tap(&control, QPointF(150, 15)); // another one
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(control.selectedSegmentIndex(), 1);
}

TEST_F(UiTest, TouchTransparentViewTakesTouchesOnlyOnShownSubviews)
{
    TouchTransparentView overlay(QRectF(0, 0, 200, 200));
    auto *shown = new platform::View(QRectF(0, 0, 50, 50), &overlay);
    auto *hidden = new platform::View(QRectF(100, 100, 50, 50), &overlay);
    hidden->setHidden(true);
    auto *inert = new platform::View(QRectF(0, 100, 50, 50), &overlay);
    inert->setUserInteractionEnabled(false);
    Q_UNUSED(shown);
    // The four points hit the shown view, the hidden one, the one with interaction off, and bare
    // overlay. Only the first counts as inside, so the other touches are left for whatever lies
    // behind.
    EXPECT_TRUE(overlay.pointInside(QPointF(10, 10)));
    EXPECT_FALSE(overlay.pointInside(QPointF(120, 120)));
    EXPECT_FALSE(overlay.pointInside(QPointF(10, 120)));
    EXPECT_FALSE(overlay.pointInside(QPointF(180, 10)));
}

TEST_F(UiTest, TitleChangesWithoutAnimation)
{
    // Switched on first, so the last check would catch a helper that turns animations off for the
    // change and leaves them off.
    platform::View::setAnimationsEnabled(true);
    platform::Button button;
    ButtonUtilities::setTitleNotAnimated(&button, QStringLiteral("Done"));
    EXPECT_EQ(button.titleForState(platform::Control::Normal), u"Done");
    EXPECT_TRUE(platform::View::areAnimationsEnabled());
}

TEST_F(UiTest, SearchBarHelpers)
{
    BaseSearchBar bar;
    EXPECT_EQ(bar.intrinsicContentSize().height(), 44);
    // The offered width is kept and the offered height ignored: 300 by 500 becomes 300 by 44.
    EXPECT_EQ(bar.sizeThatFits(QSizeF(300, 500)), QSizeF(300, 44));

    platform::SearchBar plain;
    plain.setShowsCancelButton(true);
    // Disabled explicitly, so the check below can pass only if the helper finds the button and
    // enables it.
    plain.cancelButton()->setEnabled(false);
    SearchBarCustoms::enableCancelButton(&plain);
    EXPECT_TRUE(plain.cancelButton()->isEnabled());

    // A button three levels down is out of reach.
    platform::SearchBar deep;
    auto *outer = new platform::View(&deep);
    auto *middle = new platform::View(outer);
    auto *buried = new platform::Button(platform::Button::Type::System, middle);
    buried->setEnabled(false);
    SearchBarCustoms::enableCancelButton(&deep);
    EXPECT_FALSE(buried->isEnabled());
}
