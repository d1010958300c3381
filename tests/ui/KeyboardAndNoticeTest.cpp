/*
 * Posts keyboard notifications to a KeyboardHandler and checks the heights and durations it
 * reports, then checks the fonts, heights and colours of the notice views. A report takes two
 * steps: the notification arrives at once, but the callback runs from the main queue, so a test
 * must drain that queue before it looks. The device idiom has to be set before a notice view is
 * built, because the font follows it.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Keyboard.h"
#include "ui/controls/InfoView.h"
#include "ui/controls/NoticeView.h"
#include "ui/services/KeyboardHandler.h"

#include <QList>
#include <QPair>
#include <memory>

namespace {

using KeyboardReport = QPair<double, double>;

// The list is declared before the handler and so destroyed after it, which means the callback
// never writes to a list that is gone. The handler sits in a unique_ptr so that a test can release
// it early.
struct KeyboardHandlerTest : UiTest {
    QList<KeyboardReport> reports;
    std::unique_ptr<KeyboardHandler> handler =
        std::make_unique<KeyboardHandler>([this](double height, double duration) { reports.append({height, duration}); });
};

} // namespace

TEST_F(KeyboardHandlerTest, ReportsTheOverlapWithTheWholeScreenLaterOnTheMainQueue)
{
    platform::Device::setIdiom(platform::Device::Idiom::Pad); // 1366 points high
    platform::Keyboard::postWillShow(QRectF(0, 1000, 1024, 366), 0.3);
    // Drained even though nothing is expected; otherwise a report still waiting in the queue would
    // go unnoticed.
    platform::EventSimulator::drainMainQueue();
    EXPECT_TRUE(reports.isEmpty()); // inactive: silent

    handler->setIsActive(true);
    // The keyboard's top is at 1066 on a screen 1366 high, so 300 points are covered.
    platform::Keyboard::postWillShow(QRectF(0, 1366 - 300, 1024, 300), 0.3);
    EXPECT_TRUE(reports.isEmpty()); // not before the main queue runs
    platform::EventSimulator::drainMainQueue();
    // The frame now starts at the lower screen edge and covers nothing. Its duration of 0 is
    // reported as 0.25.
    platform::Keyboard::postWillHide(QRectF(0, 1366, 1024, 300), 0);
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(reports, (QList<KeyboardReport>{{300, 0.3}, {0, 0.25}}));

    // Without a duration or an end frame nothing is reported.
    reports.clear();
    auto &center = platform::NotificationCenter::defaultCenter();
    // This notification lacks the duration and the next one lacks the frame, so each value is
    // shown to be required by itself.
    center.post(platform::Keyboard::willShowNotification(), nullptr,
                {{platform::Keyboard::frameEndUserInfoKey(), QRectF(0, 1000, 1024, 366)}});
    center.post(platform::Keyboard::willShowNotification(), nullptr,
                {{platform::Keyboard::animationDurationUserInfoKey(), 0.3}});
    platform::EventSimulator::drainMainQueue();
    EXPECT_TRUE(reports.isEmpty());

    // A released handler stops listening.
    handler.reset();
    // The handler was still active when it was released, so the silence comes from its destruction
    // and not from being switched off.
    platform::Keyboard::postWillShow(QRectF(0, 1000, 1024, 366), 0.3);
    platform::EventSimulator::drainMainQueue();
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(KeyboardHandlerTest, PhoneOf800PointsCoveredBy300)
{
    handler->setIsActive(true);
    platform::Device::setPhoneScreen(platform::Device::PhoneScreen::Default);
    // Read from the device instead of written as a number, so the covered 300 points hold for
    // whatever height this phone has.
    const double screen = platform::Device::screenSize().height();
    platform::Keyboard::postWillShow(QRectF(0, screen - 300, 390, 300), 0.25);
    platform::EventSimulator::drainMainQueue();
    // Stops here on an empty list, since first() needs an element.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().first, 300);
}

TEST_F(UiTest, NoticeFontFollowsTheDeviceAndColoursWaitForTheOwner)
{
    struct Case {
        platform::Device::Idiom idiom;
        int points;
    };
    for (const Case c : {Case{platform::Device::Idiom::Pad, 20}, Case{platform::Device::Idiom::Phone, 11}}) {
        // Set before the two views are built, as they are expected to have the right font from the
        // start.
        platform::Device::setIdiom(c.idiom);
        NoticeView notice;
        EXPECT_EQ(notice.noticeLabel()->font().pixelSize(), c.points);
        InfoView info;
        EXPECT_EQ(info.noticeLabel()->font().pixelSize(), c.points);
    }
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    NoticeView notice;
    notice.setFrame(QRectF(0, 0, 320, 40));
    const QString text = QStringLiteral("Notice! Lists may be incomplete or even empty in some countries. We are "
                                        "working on improving the lists.");
    notice.setNoticeTextWithText(text);
    // Measured while the phone idiom is still set, for comparison with the tablet value.
    const double phoneHeight = notice.calculatedNoticeViewHeight();
    EXPECT_GE(phoneHeight, notice.calculatedNoticeLabelHeight());
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    NoticeView tabletNotice;
    tabletNotice.setFrame(QRectF(0, 0, 320, 40));
    tabletNotice.setNoticeTextWithText(text);
    // The same text at 20 pixels instead of 11, in the same 320 points of width, needs more
    // height.
    EXPECT_GT(tabletNotice.calculatedNoticeViewHeight(), phoneHeight);

    const QColor white = themeColor("kFVNoticeViewBackgroundColor", FVThemeManager::whiteTheme);
    EXPECT_EQ(notice.backgroundColor(), white);
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    // Changing the stored theme does not repaint the view. The colour changes only after the owner
    // calls setupThemeColors().
    EXPECT_EQ(notice.backgroundColor(), white);
    notice.setupThemeColors();
    EXPECT_EQ(notice.backgroundColor(), themeColor("kFVNoticeViewBackgroundColor", FVThemeManager::blackTheme));
}
