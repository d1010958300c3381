#pragma once

#include "account/AccountTestFixture.h"
#include "support/ScreenHarness.h"

#include "account-ui/AvatarPicker.h"
#include "account/LoginManager.h"
#include "platform/foundation/Device.h"
#include "platform/views/Appearance.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "service/APIRequest.h"
#include "ui/theme/FVThemeManager.h"

#include <QImage>
#include <QLineEdit>

namespace filvano::test {

// A picker that hands back a prepared picture at once.
class PreparedAvatarPicker : public AvatarPicker {
public:
    bool isFrontCameraAvailable() const override { return camera; }
    void pickImage(Source source, platform::ViewController *, Completion completion) override
    {
        sources.append(source);
        completion(image);
    }
    bool camera = false;
    std::optional<QImage> image;
    QList<Source> sources;
};

// The account fixture (fake service, fresh settings) plus a themed window on the phone.
class AccountScreenTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        FVThemeManager::resetSharedManager();
        settings().setApplicationTheme(FVThemeManager::whiteTheme);
        picker = std::make_shared<PreparedAvatarPicker>();
        AvatarPicker::install(picker);
    }
    void TearDown() override
    {
        harness.reset();
        platform::EventSimulator::drainMainQueue();
        AvatarPicker::install(nullptr);
        platform::Appearance::shared().reset();
        FVThemeManager::resetSharedManager();
        platform::Device::resetIdiom();
        AccountTest::TearDown();
    }

    ScreenHarness &screen(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                          ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        harness = std::make_unique<ScreenHarness>(device, theme);
        return *harness;
    }

    // Runs the main queue and the clock until the condition holds (ten seconds at most).
    bool settleUntil(const std::function<bool()> &condition)
    {
        const bool reached = waitFor([&] {
            harness->settle();
            return condition();
        });
        harness->settle();
        return reached;
    }
    // Signs in as the account fixture does, and waits for the reload of the user's data that
    // the sign-in starts, so that what a test counts from here on is only its own doing.
    LoginOutcome login(const QString &username, const QString &password, qint64 type = FVLoginTypeAccount,
                       bool storeAccount = true)
    {
        LoginOutcome outcome = AccountTest::login(username, password, type, storeAccount);
        APIRequest::waitUntilQueueIsIdle();
        return outcome;
    }
    // Until every queued request has answered and its completion ran, and the requests those
    // completions sent theirs.
    void settleRequests()
    {
        for (int round = 0; round < 2; ++round) {
            APIRequest::waitUntilQueueIsIdle();
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
            harness->settle();
        }
    }

    QList<platform::Button *> overlayButtons() const
    {
        platform::View *overlay = harness->window().topOverlay();
        return overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>();
    }
    QStringList overlayButtonTitles() const
    {
        QStringList titles;
        for (platform::Button *button : overlayButtons())
            titles << button->currentTitle();
        return titles;
    }
    bool tapOverlayButton(const QString &title)
    {
        for (platform::Button *button : overlayButtons())
            if (button->currentTitle() == title) {
                harness->tap(button);
                harness->settle();
                return true;
            }
        return false;
    }
    QList<platform::TextField *> overlayTextFields() const
    {
        platform::View *overlay = harness->window().topOverlay();
        return overlay ? overlay->findChildren<platform::TextField *>() : QList<platform::TextField *>();
    }
    void typeInto(platform::TextField *field, const QString &text)
    {
        ASSERT_TRUE(field);
        harness->tap(field);
        harness->type(field->editor(), text);
        harness->settle();
    }
    void pressReturn(platform::TextField *field)
    {
        harness->pressKey(field->editor(), Qt::Key_Return);
        harness->settle();
    }
    QStringList commandsAfter(int from) const
    {
        QStringList commands = service->commandLog().mid(from);
        commands.removeAll(QStringLiteral("CreateHandshake"));
        return commands;
    }

    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<PreparedAvatarPicker> picker;
};

} // namespace filvano::test
