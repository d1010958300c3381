/*
 * Drives the application's push notification object from two sides: a fake platform backend
 * answers its requests, and observers on the default notification centre record what it posts. The
 * fixture subscribes to four names before each test and drops the tokens after it. The lists
 * posted and payloads grow in step, so an index in one matches the same index in the other. The
 * tests follow registration with and without permission, the step from a user's response to a
 * posted name, and the alert shown when a notification arrives in front.
 */
#include "ShellFixture.h"

#include "app/PushNotificationBackend.h"
#include "app/PushNotifications.h"
#include "platform/views/Application.h"
#include "settings/NotificationName.h"
#include "settings/UserDefaultsManager.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// A platform that grants, hands out a token and remembers what it was asked.
class GrantingBackend : public PushNotificationBackend {
public:
    // The answer runs inside the request, before this returns, and carries an empty second
    // argument beside the grant.
    void requestAuthorization(AuthorizationAnswer answer) override { answer(true, {}); }
    void setNotificationCategories(const QList<Category> &list) override { categories = list; }
    void getNotificationSettings(std::function<void(bool)> answer) override { answer(true); }
    // Only counts. No device token comes back from here, so the test hands one over itself.
    void registerForRemoteNotifications() override { ++registrations; }

    QList<Category> categories;
    int registrations = 0;
};

class PushNotificationsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const QString &name : {NotificationName::readBeginnersGuideDidPress, NotificationName::contactSupportDidPress,
                                    NotificationName::addTitleDidPress, NotificationName::scanBarcodeDidPress})
            tokens.append(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification &n) {
                    posted.append(n.name);
                    payloads.append(n.userInfo);
                }));
    }
    void TearDown() override
    {
        // install is a static call, so a backend a test put in place isn't tied to the fixture's
        // life and has to be replaced here.
        PushNotificationBackend::install(nullptr);
        // The observers capture this fixture, so their tokens go while posted and payloads still
        // exist.
        tokens.clear();
        AppTest::TearDown();
    }
    // Builds the map a push carries: payload("alert") gives {aps: {category: "alert"}, extra: 7}.
    // Since extra lies beside aps, comparing whole maps also shows that fields outside aps reach
    // the observer.
    static QVariantMap payload(const QString &category, const QVariantMap &alert = {})
    {
        QVariantMap aps{{QStringLiteral("category"), category}};
        if (!alert.isEmpty())
            aps.insert(QStringLiteral("alert"), alert);
        return {{QStringLiteral("aps"), aps}, {QStringLiteral("extra"), 7}};
    }

    QStringList posted;
    QVariantList payloads;
    QList<platform::NotificationToken> tokens;
};

TEST_F(PushNotificationsTest, TheDesktopDeniesAndAGrantingPlatformRegisters)
{
    delegate->pushNotifications().registerForPushNotifications();
    EXPECT_TRUE(logged(QStringLiteral("Notifications permission not granted")));
    EXPECT_TRUE(std::any_of(log().cbegin(), log().cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Error retrieving notifications permissions: "));
    }));

    // Shared with install, so the test can still read what the backend recorded.
    auto backend = std::make_shared<GrantingBackend>();
    PushNotificationBackend::install(backend);
    delegate->pushNotifications().registerForPushNotifications();
    // Runs the main queue before anything is checked, so that work queued there after the grant
    // has been done.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(logged(QStringLiteral("Notifications permission granted")));
    // Fatal on a mismatch, because at(3) below needs a list of at least four.
    ASSERT_EQ(backend->categories.size(), 5);
    EXPECT_EQ(backend->categories.at(3).identifier, QStringLiteral("add_title"));
    EXPECT_EQ(backend->categories.at(3).actionIdentifier, QStringLiteral("AddTitleNotificationActionIdentifier"));
    EXPECT_EQ(backend->categories.at(3).actionTitle, QStringLiteral("Add Title"));
    EXPECT_EQ(backend->registrations, 1);

    // The raw bytes are stored as lower-case hex with two digits each: 0x0a and 0xff become
    // "0aff", so the leading zero has to survive.
    delegate->pushNotifications().didRegisterForRemoteNotificationsWithDeviceToken(QByteArray::fromHex("0aff"));
    EXPECT_EQ(settings().defs().value(QStringLiteral("dFVDeviceToken")).toString(), QStringLiteral("0aff"));
}

TEST_F(PushNotificationsTest, ResponsesPostTheirKindsNotification)
{
    // What iOS reports when the user opens the notification itself instead of pressing one of its
    // action buttons.
    const QString opened = QStringLiteral("com.apple.UNNotificationDefaultActionIdentifier");
    struct Case {
        QString action;
        QString category;
        QString expected; // empty: nothing posted
    };
    // Action and category both count: the default action posts for add_title but not for alert,
    // and an unknown action posts nothing even for add_title. The category is case-sensitive, so
    // "Add_Title" finds no match.
    const QList<Case> cases{
        {opened, QStringLiteral("add_title"), NotificationName::addTitleDidPress},
        {QStringLiteral("BarcodeScannerNotificationActionIdentifier"), QStringLiteral("barcode_scanner"),
         NotificationName::scanBarcodeDidPress},
        {opened, QStringLiteral("alert"), {}},
        {opened, QStringLiteral("Add_Title"), {}},
        {QStringLiteral("UnknownAction"), QStringLiteral("add_title"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.action + QLatin1Char(0x20) + c.category).toStdString());
        posted.clear();
        payloads.clear();
        int completions = 0;
        delegate->pushNotifications().didReceiveNotificationResponse(c.action, payload(c.category), [&completions] { ++completions; });
        // Exactly one completion is due, also when nothing is posted. It is read straight after
        // the call, so the handler must have run before the method returned.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(posted, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(payloads.first().toMap(), payload(c.category));
        }
    }
}

TEST_F(PushNotificationsTest, ANotificationInFrontShowsItsAlert)
{
    delegate->didFinishLaunchingWithOptions({});
    waitForListLoaded();
    waitForIdle();
    struct Case {
        QVariantMap payload;
        QStringList texts;    // title and message
        QString mainButton;   // empty: no alert
    };
    // With only a subtitle, the alert takes the application's name as its title and the subtitle
    // as its message. An alert given as a plain string, or a payload without aps, shows nothing.
    const QList<Case> cases{
        {payload(QStringLiteral("contact_support"), {{"title", "Need help?"}, {"body", "Write to us"}}),
         {QStringLiteral("Need help?"), QStringLiteral("Write to us")}, QStringLiteral("Contact Support")},
        {payload(QStringLiteral("alert"), {{"subtitle", "Only a subtitle"}}),
         {QStringLiteral("Filvano"), QStringLiteral("Only a subtitle")}, QStringLiteral("OK")},
        {{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("plain text")}}}}, {}, {}},
        {{{QStringLiteral("other"), 1}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mainButton.toStdString());
        posted.clear();
        delegate->pushNotifications().handleNotificationInfoInternall(c.payload);
        harness.settle();
        if (c.mainButton.isEmpty()) {
            // The alerts of the other cases carry Cancel beside their main button, so its absence
            // means that no alert stands.
            EXPECT_FALSE(alertButton(QStringLiteral("Cancel")));
            continue;
        }
        for (const QString &text : c.texts)
            EXPECT_TRUE(alertTexts().contains(text)) << text.toStdString();
        ASSERT_TRUE(alertButton(c.mainButton));
        // Cancelling must post nothing, even for contact_support, whose main button does post
        // further down.
        harness.tap(alertButton(QStringLiteral("Cancel")));
        harness.settle();
        // Drained first, so that a late posting would be caught and not missed.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        EXPECT_TRUE(posted.isEmpty());
    }
    // The main action posts what the category asks for.
    delegate->pushNotifications().handleNotificationInfoInternall(payload(QStringLiteral("contact_support"), {{"body", "Write"}}));
    harness.settle();
    harness.tap(alertButton(QStringLiteral("Contact Support")));
    harness.settle();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(posted, QStringList{NotificationName::contactSupportDidPress});

    // In the background nothing is shown; in front it is.
    auto *application = platform::Application::shared();
    QWidget main;
    main.show();
    application->setMainWindow(&main);
    // The widget itself stays visible; it is this reported state that puts the application in the
    // background.
    application->handleMainWindowShown(false);
    delegate->pushNotifications().didReceiveRemoteNotification(payload(QStringLiteral("alert"), {{"body", "Hidden"}}));
    harness.settle();
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Hidden")));
    application->handleMainWindowShown(true);
    application->handleApplicationState(Qt::ApplicationActive);
    delegate->pushNotifications().didReceiveRemoteNotification(payload(QStringLiteral("alert"), {{"body", "Shown"}}));
    harness.settle();
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Shown")));
    // main is a local of this test, while the shared application object lives on, so the pointer
    // is taken back before the widget is destroyed.
    application->setMainWindow(nullptr);
}

} // namespace
} // namespace filvano::test
