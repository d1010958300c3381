/*
 * Checks two separate things: that a registry makes screens and views from identifiers, with
 * entries for one storyboard beside shared ones, and that Qt's application states become
 * life-cycle events in the right order. The first test uses a registry of its own, the second the
 * shared application object.
 */
#include "platform/views/Application.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/ViewController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Adds nothing; its type alone lets a dynamic_cast tell which factory ran.
class ListScreen : public ViewController {};
} // namespace

TEST(Registry, MakesScreensAndViewsByIdentifier)
{
    Registry registry;
    registry.registerController(QStringLiteral("list"), [] { return new ListScreen; });
    // The same identifier under a storyboard's name is a second entry and does not replace the
    // shared one.
    registry.registerController(QStringLiteral("list"), [] { return new ViewController; }, QStringLiteral("contribution"));
    registry.registerView(QStringLiteral("TitleCell"), [] { return new Label(QStringLiteral("cell")); });

    std::unique_ptr<ViewController> plain(registry.makeController(QStringLiteral("list")));
    EXPECT_NE(dynamic_cast<ListScreen *>(plain.get()), nullptr);
    // A storyboard's own entry wins over the shared one; others fall back to it.
    std::unique_ptr<ViewController> own(registry.makeController(QStringLiteral("list"), QStringLiteral("contribution")));
    EXPECT_EQ(dynamic_cast<ListScreen *>(own.get()), nullptr);
    std::unique_ptr<ViewController> shared(registry.makeController(QStringLiteral("list"), QStringLiteral("main")));
    EXPECT_NE(dynamic_cast<ListScreen *>(shared.get()), nullptr);

    std::unique_ptr<ListScreen> typed(registry.make<ListScreen>(QStringLiteral("list")));
    EXPECT_NE(typed, nullptr);
    // The storyboard's factory makes a plain ViewController, which is not a ListScreen, so the
    // typed call gives null.
    EXPECT_EQ(registry.make<ListScreen>(QStringLiteral("list"), QStringLiteral("contribution")), nullptr);

    std::unique_ptr<Label> cell(registry.makeViewOf<Label>(QStringLiteral("TitleCell")));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), QStringLiteral("cell"));

    EXPECT_EQ(registry.makeController(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(registry.makeView(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(registry.hasController(QStringLiteral("missing")));
}

TEST(Application, LifeCycleEventsFollowQtStatesInOrder)
{
    Application *app = Application::shared();
    // Brings the shared object to a known state before the signals are connected, so that this
    // step records nothing.
    app->handleApplicationState(Qt::ApplicationActive);
    QStringList events;
    auto connections = {
        QObject::connect(app, &Application::willResignActive, [&] { events << QStringLiteral("resign"); }),
        QObject::connect(app, &Application::didEnterBackground, [&] { events << QStringLiteral("background"); }),
        QObject::connect(app, &Application::willEnterForeground, [&] { events << QStringLiteral("foreground"); }),
        QObject::connect(app, &Application::didBecomeActive, [&] { events << QStringLiteral("active"); }),
    };
    app->handleApplicationState(Qt::ApplicationHidden);
    EXPECT_EQ(app->applicationState(), Application::State::Background);
    // A repeated state adds no events.
    app->handleApplicationState(Qt::ApplicationHidden);
    app->handleApplicationState(Qt::ApplicationActive);
    app->handleApplicationState(Qt::ApplicationInactive);
    app->handleApplicationState(Qt::ApplicationActive);
    // Hidden gives resign and background, and the return to active gives foreground and active.
    // Inactive gives only resign, and the return from it only active, as the application had not
    // been in the background.
    EXPECT_EQ(events, (QStringList{QStringLiteral("resign"), QStringLiteral("background"), QStringLiteral("foreground"),
                                   QStringLiteral("active"), QStringLiteral("resign"), QStringLiteral("active")}));
    // The handlers refer to the local list, while the shared object lives on after the test.
    for (const auto &connection : connections)
        QObject::disconnect(connection);
}
