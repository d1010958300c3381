#pragma once

#include "FakeCastReceiver.h"
#include "collection_ui/CollectionUiFixture.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/views/NavigationController.h"
#include "servers-ui/FVChromecastControlViewController.h"
#include "cast/FVChromecastsManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/FVPopupContainerController.h"
#include "support/Waits.h"

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <functional>
#include <memory>

namespace filvano::test {

// The cast screens on the real cast manager, connected to a fake receiver, with the fake title
// service of the record-operations catalogue behind the records.
class CastScreensTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        FVChromecastsManager::resetSharedManager();
        receiver = std::make_unique<FakeCastReceiver>(0);
        ASSERT_TRUE(receiver->isListening()) << receiver->startError().toStdString();
        device = receiver->device();
    }
    void TearDown() override
    {
        screen.reset();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        FVChromecastsManager::resetSharedManager();
        receiver.reset();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        CollectionUiTest::TearDown();
    }

    static FVChromecastsManager &manager() { return FVChromecastsManager::sharedManager(); }

    [[nodiscard]] static bool pumpUntil(const std::function<bool()> &condition)
    {
        platform::DispatchQueue::drainMain(std::chrono::seconds(20), condition);
        return condition();
    }

    // A timeout ends the test.
    void connect(const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Shared: a completion that comes after the wait gave up must not reach this frame.
        const auto done = std::make_shared<bool>(false);
        manager().connectToChromecastDevice(device, [done](const std::optional<platform::Error> &error) {
            EXPECT_FALSE(error);
            *done = true;
        });
        requireReached(pumpUntil([done] { return *done; }), "the connection to the receiver", where);
        ASSERT_TRUE(manager().isConnectedToApp());
    }

    // Casts `item` through the manager, as another screen would have.
    void cast(const FVPlayItem &item, const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        const auto done = std::make_shared<bool>(false);
        manager().loadMediaForPlayItem(item, 0, true, [done](const std::optional<platform::Error> &error) {
            EXPECT_FALSE(error);
            *done = true;
        });
        requireReached(pumpUntil([done] { return *done && manager().playItem().has_value(); }), "the cast to start", where);
    }

    static FVPlayItem streamItem(const QString &serviceId, const QString &title)
    {
        FVPlayItem item;
        item.playItemType = PlayItemTypeCastStream;
        item.serviceId = serviceId;
        item.url = QUrl(QStringLiteral("http://192.0.2.5:51415/?cmd=GetPlayOptionFile&titleid=") + serviceId);
        item.chromecastTitle = title;
        item.chromecastSubtitle = QStringLiteral("United Kingdom, 2005");
        return item;
    }

    int loads() const { return int(receiver->messagesOfType(QStringLiteral("LOAD")).size()); }

    // A plain host screen in a window; the control screen opens from it as the cast bar opens it.
    FVChromecastControlViewController *openControl(const FVPlayItem &item, ScreenHarness::Device kind = ScreenHarness::Device::Phone,
                                                   ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        screen.reset();
        screen = std::make_unique<ScreenHarness>(kind, theme);
        host = new FVBaseViewController;
        screen->show(new FVBaseNavigationController(host));
        popup = FVChromecastControlViewController::showFromViewController(host, item);
        screen->settle();
        return shownControl();
    }

    // The control screen on screen now: in the popup on tablets, presented on phones.
    FVChromecastControlViewController *shownControl() const
    {
        if (popup)
            return qobject_cast<FVChromecastControlViewController *>(popup->containerController());
        auto *navigation = host ? qobject_cast<platform::NavigationController *>(host->presentedViewController()) : nullptr;
        return navigation ? qobject_cast<FVChromecastControlViewController *>(navigation->topViewController()) : nullptr;
    }

    std::unique_ptr<FakeCastReceiver> receiver;
    CastDevice device;
    std::unique_ptr<ScreenHarness> screen;
    QPointer<FVBaseViewController> host;
    QPointer<FVPopupContainerController> popup;
};

} // namespace filvano::test
