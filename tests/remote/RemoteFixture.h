/*
 * Lets a test drive remote-control code by hand: it announces services, waits on the main dispatch
 * queue and reads the captured log. The fixture installs a factory that answers requests for a
 * browser with a fake and files a raw pointer to it by service type, so a test can look the fake
 * up and call announce or withdraw, which reach the delegate at once. Resolve and stop answer
 * through the main queue instead, so their effect shows only after pumping. Setup and teardown
 * both reset the shared tracker and configuration, which keeps one test's state out of the next.
 */
#pragma once

#include "FakePeerRemoteDevices.h"
#include "TestEnvironment.h"
#include "platform/devices/ServiceBrowser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/KeySender.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-control/RemoteConfiguration.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Window.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QMap>
#include <QStringList>
#include <chrono>
#include <functional>
#include <mutex>

namespace filvano::test {

// The row of a shown chooser titled `title` as a person can reach it: drawn with a size and
// wholly inside the window; null otherwise.
inline platform::TableViewCell *reachableSheetRow(FVActionSheetViewController *sheet, const QString &title)
{
    platform::Window *window = sheet && sheet->isViewLoaded() ? platform::Window::windowOf(sheet->view()) : nullptr;
    if (!window)
        return nullptr;
    // The first visible cell with the title decides the result: if it is cut off, a later row of
    // the same name is not tried.
    for (platform::TableViewCell *cell : sheet->view()->findChildren<platform::TableViewCell *>()) {
        if (!cell->isVisible() || !cell->textLabel() || cell->textLabel()->text() != title)
            continue;
        const QRectF drawn = cell->convertRectTo(cell->bounds(), window);
        // A clipping ancestor hides whatever sticks out of it, so a row scrolled halfway out of
        // its list counts as unreachable. The view directly under the window is checked even when
        // it does not clip.
        for (platform::View *up = cell->superview(); up && up != window; up = up->superview()) {
            if (up->clipsToBounds() || up->superview() == window)
                if (!up->convertRectTo(up->bounds(), window).contains(drawn))
                    return nullptr;
        }
        return !drawn.isEmpty() && window->bounds().contains(drawn) ? cell : nullptr;
    }
    return nullptr;
}

// A Bonjour browser the test drives: services are announced and withdrawn by hand, resolution
// answers from what was announced. Nothing leaves the machine.
class FakeServiceBrowser : public platform::ServiceBrowser {
public:
    explicit FakeServiceBrowser(Delegate &delegate) : m_delegate(delegate) {}
    ~FakeServiceBrowser() override;

    void searchForServicesOfType(const QString &type) override
    {
        m_type = type;
        m_searching = true;
    }
    void resolve(const QString &name, std::chrono::seconds) override
    {
        // The record is copied now, so a withdraw before the queued answer runs does not change
        // it. A name that is not announced gives a default-constructed record.
        const auto service = m_services.value(name);
        platform::DispatchQueue::main().async([this, service] { m_delegate.serviceResolved(*this, service); });
    }
    void stop() override
    {
        m_searching = false;
        platform::DispatchQueue::main().async([this] { m_delegate.browserStopped(*this); });
    }
    bool isSearching() const override { return m_searching; }
    QString type() const override { return m_type; }

    void announce(const QString &name, const QString &address, quint16 port)
    {
        platform::ResolvedService service;
        service.name = name;
        // The type comes from the last search, so a search has to be started before a service is
        // announced.
        service.type = m_type;
        // The announced address stands last, behind a link-local and an unspecified one, so code
        // that just takes the first entry ends up with the wrong address.
        service.addresses = {QStringLiteral("fe80::1"), QStringLiteral("0.0.0.0"), address};
        service.port = port;
        m_services.insert(name, service);
        m_delegate.serviceFound(*this, name);
    }
    void withdraw(const QString &name)
    {
        // Removed before the delegate hears of it, so a resolve made inside the callback no longer
        // finds the service.
        m_services.remove(name);
        m_delegate.serviceRemoved(*this, name);
    }

private:
    Delegate &m_delegate;
    QString m_type;
    bool m_searching = false;
    QMap<QString, platform::ResolvedService> m_services;
};

// The browsers the tracker made, by service type.
inline QMap<QString, FakeServiceBrowser *> &fakeBrowsers()
{
    // These pointers do not own anything: the factory gives the browser to its caller, and the
    // browser's destructor takes its entry out.
    static QMap<QString, FakeServiceBrowser *> browsers;
    return browsers;
}

// Defined down here because it needs fakeBrowsers(). It searches by value since a browser does not
// know its key, and continues from the iterator that erase returns, as the erased one is invalid.
inline FakeServiceBrowser::~FakeServiceBrowser()
{
    for (auto it = fakeBrowsers().begin(); it != fakeBrowsers().end();)
        it = it.value() == this ? fakeBrowsers().erase(it) : std::next(it);
}

// Each test: its own settings, keychain and tracker, fake browsers, and a log it can read.
class RemoteTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        RemoteConfiguration::reset();
        FVRemoteDevicesTracker::resetSharedTracker();
        // The factory is not told the type, so it infers it from the map: without a media-center
        // entry the new browser gets that key, otherwise the tray key. Once the destructors have
        // emptied the map, the sequence starts again.
        platform::ServiceBrowser::setFactory([](platform::ServiceBrowser::Delegate &delegate) {
            auto browser = std::make_unique<FakeServiceBrowser>(delegate);
            // The tracker makes the media-center browser first.
            const QString type = fakeBrowsers().contains(FVRemoteDevicesTracker::mediaCenterServiceType)
                ? FVRemoteDevicesTracker::trayServiceType
                : FVRemoteDevicesTracker::mediaCenterServiceType;
            fakeBrowsers().insert(type, browser.get());
            return browser;
        });
        platform::setLogSink([this](const QString &line) {
            // The lock allows a line to arrive from another thread while the test reads the log.
            std::lock_guard lock(m_logMutex);
            m_log.append(line);
        });
    }

    void TearDown() override
    {
        MediaCenterAPI::cancelAllRequests();
        DuneAPI::cancelAllRequests();
        // The tracker goes before the drain, so callbacks still waiting on the main queue run
        // while the factory and the log sink are in place.
        FVRemoteDevicesTracker::resetSharedTracker();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        platform::ServiceBrowser::setFactory({});
        fakeBrowsers().clear();
        // The sink captures this fixture and must not outlive it.
        platform::setLogSink({});
        KeySender::setRemoteKeys(QVariant());
        RemoteConfiguration::reset();
        TestEnvironment::TearDown();
    }

    static FVRemoteDevicesTracker &tracker() { return FVRemoteDevicesTracker::sharedTracker(); }
    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }

    [[nodiscard]] static bool pumpUntil(const std::function<bool()> &condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        // The condition is evaluated again after the drain and that answer is returned, so a
        // timeout shows as false. It has to be repeatable without side effects.
        platform::DispatchQueue::drainMain(timeout, condition);
        return condition();
    }

    // Adds through the tracker and waits for the completion.
    static platform::Error add(const RemoteModel &server)
    {
        bool done = false;
        platform::Error result;
        tracker().addServer(server, [&](const platform::Error &error) {
            result = error;
            done = true;
        });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns an
        // Error. After a timeout the test is marked failed and the caller gets a default Error.
        EXPECT_TRUE(pumpUntil([&] { return done; })) << "no completion";
        return result;
    }

    bool logged(const QString &text) const
    {
        std::lock_guard lock(m_logMutex);
        for (const QString &line : m_log)
            if (line.contains(text))
                return true;
        return false;
    }

    static RemoteModel target(RemoteType type, const QString &address, qint64 port, qint64 extender = 0,
                              const QString &name = QStringLiteral("Target"))
    {
        RemoteModel model;
        model.setRemoteType(type);
        model.setIpAdres(address);
        model.setPort(port);
        model.setExtender(extender);
        model.setName(name);
        return model;
    }

private:
    // Mutable so that the const logged() can lock it.
    mutable std::mutex m_logMutex;
    QStringList m_log;
};

} // namespace filvano::test
