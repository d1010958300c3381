#pragma once

#include "FakePeer.h"
#include "ScreenHarness.h"
#include "TestEnvironment.h"
#include "WebEngineWait.h"

#include "platform/devices/WebView.h"
#include "platform/foundation/Device.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/View.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"
#include "ui/theme/FVThemeManager.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

// A loopback stand-in for YouTube's IFrame Player API script. "/api/ready" reports the player
// ready, "/api/error-<code>" reports that error code and any other "/api/..." address is
// missing (the script fails to load). The fake player asks for "/created" with the id and the
// player parameters it was made with, and for "/played" when it is told to play.
class FakeIframeApi {
public:
    FakeIframeApi()
    {
        m_peer.setFallback([this](const filvano::test::RecordedRequest &request) {
            filvano::test::FakeResponse response;
            if (request.path == u"/created" || request.path == u"/played") {
                QMutexLocker lock(&m_mutex);
                m_events << request.path.mid(1) + QLatin1Char(' ') + request.query.value(QStringLiteral("id")) + QLatin1Char(' ')
                        + request.query.value(QStringLiteral("vars"));
                response.contentType = QStringLiteral("image/gif");
                response.body = QByteArray::fromBase64("R0lGODlhAQABAAAAACwAAAAAAQABAAA=");
                return response;
            }
            QString outcome;
            if (request.path == u"/api/ready")
                outcome = QStringLiteral("null");
            else if (request.path.startsWith(u"/api/error-"))
                outcome = request.path.mid(11);
            if (outcome.isEmpty()) {
                response.status = 404;
                response.contentType = QStringLiteral("text/plain");
                return response;
            }
            response.contentType = QStringLiteral("application/javascript");
            response.body = script(outcome).toUtf8();
            return response;
        });
    }

    QString address(const QString &outcome) const { return m_peer.baseUrl() + QStringLiteral("/api/") + outcome; }
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    QString script(const QString &code) const
    {
        const QString base = m_peer.baseUrl();
        return QStringLiteral(R"JS(
var YT = { Player: function (element, options) {
  var self = this;
  function tell(what) { fetch('%1/' + what + '?id=' + encodeURIComponent(options.videoId)
    + '&vars=' + encodeURIComponent(JSON.stringify(options.playerVars || null)), { mode: 'no-cors' }); }
  self.playVideo = function () { tell('played'); };
  self.stopVideo = function () {};
  tell('created');
  setTimeout(function () {
    var code = %2;
    if (code === null) options.events.onReady({ target: self });
    else options.events.onError({ target: self, data: code });
  }, 0);
} };
setTimeout(function () { onYouTubeIframeAPIReady(); }, 0);
)JS")
            .arg(base, code);
    }

    mutable QMutex m_mutex;
    QStringList m_events;
    filvano::test::FakePeer m_peer;
};

class PlayersTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
        platform::View::setAnimationsEnabled(false);
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        platform::WebView::setOffTheRecord(true);
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { alerts << alert; });
    }
    void TearDown() override
    {
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        m_silentPeer.reset();
        ErrorAlert::setPresenter({});
        qunsetenv("FILVANO_YOUTUBE_IFRAME_API_URL");
        platform::View::setAnimationsEnabled(true);
        FVThemeManager::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
        platform::Device::resetIdiom();
        TestEnvironment::TearDown();
    }

    void useScript(const QString &address) { qputenv("FILVANO_YOUTUBE_IFRAME_API_URL", address.toUtf8()); }
    // A script address that keeps the page connecting for the whole test. A refused port is no
    // such address: its failure reaches the page whenever the engine gets to it, racing the test.
    QString silentScript()
    {
        m_silentPeer = std::make_unique<filvano::test::FakePeer>();
        m_silentPeer->injectFault(filvano::test::Fault::Stall, 10, 500, std::chrono::minutes(10));
        return m_silentPeer->baseUrl() + QStringLiteral("/api/silent");
    }
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition) { return filvano::test::waitForWebEngine(condition); }

    std::unique_ptr<filvano::test::ScreenHarness> screen;
    QList<ShownErrorAlertPtr> alerts;

private:
    std::unique_ptr<filvano::test::FakePeer> m_silentPeer; // stopping it ends the stall
};
