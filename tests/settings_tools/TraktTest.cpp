// The Trakt.tv link: the authorize address, the service's answer page, the six switches kept on
// the service, and unlinking.
#include "SettingsToolsFixture.h"

#include "FakePeerTrakt.h"
#include "WebEngineWait.h"

#include "platform/devices/WebView.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Switch.h"
#include "platform/views/TableViewCell.h"
#include "service/ServiceCommands.h"
#include "service/ServiceConfiguration.h"
#include "settings-ui/TraktTvIntegrationViewController.h"
#include "ui/containers/FVWebBrowserViewController.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Type = TraktSettingsType;
using State = TraktTvIntegrationViewControllerState;

// Shared steps for tests of the Trakt screen. A test first fixes the link state and the service's
// replies, then shows the screen, waits until downloaded() holds and lets the harness settle
// before it reads cells. The order matters because the screen starts from the state it finds when
// it is shown.
class TraktTest : public SettingsToolsTest {
protected:
    TraktTvIntegrationViewController *showScreen(ScreenHarness &harness)
    {
        auto *screen = new TraktTvIntegrationViewController;
        showOverSettings(harness, screen);
        return screen;
    }
    // Holds for every state but the downloading one, so a failed download and an unlinked screen
    // end the wait too. A test that cares which of them it got checks controllerState()
    // afterwards.
    static bool downloaded(const TraktTvIntegrationViewController *screen)
    {
        return screen->controllerState() != State::connectedToTraktAndDownloadingSettingValues;
    }
    // Null when the table has no cell at that place, and also when the cell's accessory is missing
    // or is not a switch.
    static platform::Switch *switchAt(TraktTvIntegrationViewController *screen, int section, int row)
    {
        platform::TableViewCell *cell = ScreenHarness::cellAt(screen->tableView(), section, row);
        return cell ? qobject_cast<platform::Switch *>(cell->accessoryView()) : nullptr;
    }
};

TEST_F(TraktTest, TheAuthorizeAddressCarriesTheRedirectAsOneValue)
{
    SettingsToolsConfiguration::setTrakt(QStringLiteral("trakt.example"), QStringLiteral("abc123"));
    // The password is picked for its "&", "#" and "+": unescaped, the first would start a new
    // parameter, the second would cut the address off as a fragment, and the third could be read
    // as a space.
    settings().setPassword(QStringLiteral("p&ss#1+x"));
    const std::optional<QUrl> address = TraktTvIntegrationViewController::authorizationURL();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->scheme(), QStringLiteral("https"));
    EXPECT_EQ(address->host(), QStringLiteral("trakt.example"));
    EXPECT_EQ(address->path(), QStringLiteral("/oauth/authorize"));
    const QUrlQuery query(*address);
    // Three parameters outside and three inside the redirect. Had the "&" of the nested address
    // leaked out, username and password would be counted here as well.
    EXPECT_EQ(query.queryItems().size(), 3);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("abc123"));
    // The redirect is an address inside an address, so it is decoded in two rounds. The "&" of the
    // password has to be %26 in the redirect and therefore %2526 in the outer address: this line
    // takes off the outer layer, and the password lookup below takes off the inner one.
    const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    const QUrlQuery back(redirect);
    EXPECT_EQ(back.queryItemValue(QStringLiteral("command")), QStringLiteral("TraktAuthentication"));
    EXPECT_EQ(back.queryItemValue(QStringLiteral("username")), username);
    EXPECT_EQ(back.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("p&ss#1+x"))
        << "the password neither breaks the address nor adds parameters";
    EXPECT_EQ(back.queryItems().size(), 3);
}

// The redirect goes to the endpoint's host; only on this machine (the demo, the tests) does it
// keep the endpoint's scheme and port, and so does a Trakt site on this machine.
TEST_F(TraktTest, OnlySitesOnThisMachineKeepTheirSchemeAndPort)
{
    const struct {
        QString endpoint;
        QString traktSite;
        QString redirect;
        QString authorize;
    } cases[] = {
        {service->endpoint(), QStringLiteral("trakt.example"), service->peer().baseUrl(), QStringLiteral("https://trakt.example")},
        {QStringLiteral("https://service.example:8443/Default.aspx"), QStringLiteral("https://127.0.0.1:9000"),
         QStringLiteral("https://service.example"), QStringLiteral("https://127.0.0.1:9000")},
        {QStringLiteral("http://localhost:8080/Default.aspx"), QStringLiteral("http://trakt.example:81"),
         QStringLiteral("http://localhost:8080"), QStringLiteral("https://trakt.example")},
        {QStringLiteral("http://[::1]:8081/Default.aspx"), QStringLiteral("http://[::1]:82"), QStringLiteral("http://[::1]:8081"),
         QStringLiteral("http://[::1]:82")},
        {QStringLiteral("https://service.example/Default.aspx"), QStringLiteral("trakt.example:444"), QStringLiteral("https://service.example"),
         QStringLiteral("https://trakt.example")},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.endpoint.toStdString() + " / " + each.traktSite.toStdString());
        ServiceConfiguration::setEndpoint(QUrl(each.endpoint));
        SettingsToolsConfiguration::setTrakt(each.traktSite, QStringLiteral("abc123"));
        const std::optional<QUrl> address = TraktTvIntegrationViewController::authorizationURL();
        ASSERT_TRUE(address);
        // With path and query taken off, only scheme, host and port are left to compare.
        EXPECT_EQ(address->adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString(), each.authorize);
        const QUrl redirect(QUrlQuery(*address).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        // Only the query is removed here, so the path counts: the endpoint's /Default.aspx must
        // not turn up in the redirect.
        EXPECT_EQ(redirect.adjusted(QUrl::RemoveQuery).toString(), each.redirect);
    }
    // The endpoint is set through a static call, so without this the last row's service.example
    // would stay in force after the loop.
    ServiceConfiguration::setEndpoint(QUrl(service->endpoint()));
}

// The flow against the fakes, hop by hop: Trakt.tv sends the browser back to the service with a
// code, and the service's page links the account.
TEST_F(TraktTest, TheFakesLinkTheAccountThroughTheRedirect)
{
    FakePeerTrakt trakt(QStringLiteral("abc123"));
    SettingsToolsConfiguration::setTrakt(trakt.baseUrl(), QStringLiteral("abc123"));
    settings().setPassword(QStringLiteral("p&ss#1+x"));
    // The redirect carries the password from the settings, so the account on the fake service is
    // given the same one.
    service->addAccount(username, QStringLiteral("p&ss#1+x"));
    const QUrl authorize = *TraktTvIntegrationViewController::authorizationURL();

    QNetworkAccessManager network;
    QSslConfiguration trustingTheFake = QSslConfiguration::defaultConfiguration();
    // This replaces the list of authorities with the fake's own certificate, so the usual TLS
    // check can pass for a certificate no public authority signed, and no error has to be ignored.
    trustingTheFake.setCaCertificates(QSslCertificate::fromData(trakt.certificatePem()));
    // Waits for the reply and hands it back already marked for deletion. It stays readable until
    // events are processed again, so a caller must take what it needs from one reply before it
    // calls get for the next.
    const auto get = [&](const QUrl &url) {
        QNetworkRequest request(url);
        // An automatic redirect would go straight on to the service, and the 302 with its Location
        // header could not be looked at.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setSslConfiguration(trustingTheFake);
        QNetworkReply *reply = network.get(request);
        EXPECT_TRUE(waitFor([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        return reply;
    };
    QNetworkReply *allowed = get(authorize);
    // If the connection itself fails there is no status and toInt() gives 0, so the error string
    // is printed to tell that apart from a wrong answer.
    ASSERT_EQ(allowed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302) << allowed->errorString().toStdString();
    const QUrl back(QString::fromUtf8(allowed->rawHeader("Location")));
    EXPECT_EQ(back.adjusted(QUrl::RemoveQuery).toString(), service->peer().baseUrl());
    EXPECT_EQ(QUrlQuery(back).queryItemValue(QStringLiteral("code")), trakt.issuedCodes().value(0));

    QNetworkReply *page = get(back);
    // The second hop is done by hand with the address from Location. The HTML that comes back is
    // reduced to a map from meta name to content.
    const QMap<QString, QString> response = TraktTvIntegrationViewController::authResponseFromSource(QString::fromUtf8(page->readAll()));
    EXPECT_EQ(response.value(TraktTvIntegrationViewController::traktAuthStatus), QStringLiteral("True"));
    EXPECT_FALSE(response.value(TraktTvIntegrationViewController::traktAuthMessage).isEmpty());
    // The page's "True" is only what the service says; this looks at the account record itself.
    EXPECT_TRUE(service->account(username).traktConnected);
}

// The demo points the Trakt site at the service itself: its authorize page offers to allow or
// deny, and only allowing links the account.
TEST_F(TraktTest, TheServicesOwnAuthorizePageLinksOnlyWhenAllowed)
{
    SettingsToolsConfiguration::setTrakt(service->peer().baseUrl(), QStringLiteral("abc123"));
    settings().setPassword(QStringLiteral("secret"));
    service->addAccount(username, QStringLiteral("secret"));
    QNetworkAccessManager network;
    // Unlike the fetch in the test above, this one returns the body as text, because the steps
    // here are links in a page and not redirects to be examined.
    const auto get = [&](const QUrl &url) {
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        EXPECT_TRUE(waitFor([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        return QString::fromUtf8(reply->readAll());
    };
    // "deny" goes first, while the account has never been linked. The unlinked account expected
    // after it then shows that denying made no link, and "allow" afterwards has something to
    // change.
    for (const char *choice : {"deny", "allow"}) {
        SCOPED_TRACE(choice);
        const QString authorizePage = get(*TraktTvIntegrationViewController::authorizationURL());
        // The capture is the href of the element whose id is the choice. The pattern wants href
        // right after id with a single space between them, so the order of attributes in the page
        // matters.
        const QRegularExpression link(QStringLiteral("id=\"%1\" href=\"([^\"]+)\"").arg(QLatin1String(choice)));
        const QRegularExpressionMatch match = link.match(authorizePage);
        ASSERT_TRUE(match.hasMatch()) << authorizePage.toStdString();
        // In an HTML attribute "&" is written "&amp;". Left as it is, a link such as ?a=1&amp;b=2
        // would yield a parameter named "amp;b".
        const QUrl to(match.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
        EXPECT_EQ(to.adjusted(QUrl::RemoveQuery).toString(), service->peer().baseUrl());
        const QMap<QString, QString> response = TraktTvIntegrationViewController::authResponseFromSource(get(to));
        const bool allowed = QLatin1String(choice) == QLatin1String("allow");
        EXPECT_EQ(response.value(TraktTvIntegrationViewController::traktAuthStatus), allowed ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_EQ(service->account(username).traktConnected, allowed);
    }
}

// The in-app browser against the fake's self-signed certificate: only a configured fingerprint
// lets the page load. Each case has a fake of its own, so no certificate the engine accepted
// before is met again.
class TraktBrowserTest : public TraktTest, public FVWebBrowserViewControllerDelegate {
protected:
    // The list of trusted fingerprints sits in an environment variable, which the whole process
    // shares, so its state is kept here and put back in TearDown.
    void SetUp() override
    {
        TraktTest::SetUp();
        // The web view draws through Qt Quick, and the software backend needs no graphics
        // hardware. A backend already chosen in the environment is left alone.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        // qgetenv returns an empty array both for an empty variable and for one that is not set,
        // so the flag is needed to put back the right one of the two.
        m_hadVariable = qEnvironmentVariableIsSet(platform::WebView::trustedFingerprintsVariable);
        m_variable = qgetenv(platform::WebView::trustedFingerprintsVariable);
    }
    void TearDown() override
    {
        if (m_hadVariable)
            qputenv(platform::WebView::trustedFingerprintsVariable, m_variable);
        else
            qunsetenv(platform::WebView::trustedFingerprintsVariable);
        TraktTest::TearDown();
    }
    // The test below polls this count to learn that a page has loaded, and expects it to stay 0
    // when the certificate is refused.
    void webBrowserViewControllerDidFinishLoading(FVWebBrowserViewController *, const QUrl &) override { ++finished; }

    int finished = 0;

private:
    bool m_hadVariable = false;
    QByteArray m_variable;
};

// Each case writes the variable, opens a browser on a fake of its own and then checks three
// things: what the screen shows, how many requests reached the fake, and what was logged.
TEST_F(TraktBrowserTest, OnlyAConfiguredFingerprintLetsTheFakesPageLoad)
{
    // Colons and upper case as a certificate viewer shows a fingerprint.
    const auto viewerForm = [](const QString &fingerprint) {
        QStringList pairs;
        // Takes two hex digits at a time, so "a1b2c3" becomes "A1:B2:C3".
        for (qsizetype at = 0; at < fingerprint.size(); at += 2)
            pairs << fingerprint.mid(at, 2).toUpper();
        return pairs.join(u':');
    };
    // The first row trusts both certificates. The other one is put into the list first, so the
    // match has to be found beyond the first entry.
    const struct {
        const char *name;
        bool trustTheFake;
        bool trustAnother;
        bool loads;
    } cases[] = {
        {"the fake's fingerprint, among others", true, true, true},
        {"none configured", false, false, false},
        {"another certificate's fingerprint", false, true, false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        FakePeerTrakt trakt(QStringLiteral("abc123"));
        QStringList trusted;
        // This second fake lives only for the one statement; all that is wanted from it is a
        // fingerprint that does not belong to the page being loaded.
        if (each.trustAnother)
            trusted << FakePeerTrakt(QStringLiteral("abc123")).certificateFingerprint();
        if (each.trustTheFake)
            trusted << viewerForm(trakt.certificateFingerprint());
        // Written before the browser exists, so the list is in place for its first connection.
        // When nothing is trusted the variable is set to an empty text rather than removed.
        qputenv(platform::WebView::trustedFingerprintsVariable, trusted.join(QStringLiteral(", ")).toUtf8());
        alerts.clear();
        finished = 0;

        // An authorization that comes back to the fake itself, so both hops cross its certificate.
        QUrl authorize(trakt.baseUrl() + QStringLiteral("/oauth/authorize"));
        // The return address is percent-encoded because it is itself the value of a parameter.
        authorize.setQuery(QStringLiteral("response_type=code&client_id=abc123&redirect_uri=")
                           + QString::fromLatin1(QUrl::toPercentEncoding(trakt.baseUrl() + QStringLiteral("/oauth/authorize"))));
        ScreenHarness harness;
        auto *browser = new FVWebBrowserViewController;
        browser->webView()->usePrivateProfile();
        browser->setUrlString(authorize.toString(QUrl::FullyEncoded));
        browser->setDelegate(this);
        harness.show(new platform::NavigationController(browser));
        // Ends on either outcome: a finished page with nothing still loading, or a visible error
        // label. Waiting for the finish alone would run into the time limit in the cases that must
        // be refused.
        ASSERT_TRUE(waitForWebEngine([&] { return (finished > 0 && browser->loadingThreads() == 0) || !browser->errorLabel()->isHidden(); }));
        harness.settle();
        if (each.loads) {
            EXPECT_TRUE(browser->errorLabel()->isHidden());
            // The first request issues code1 and redirects to the same path; the second brings
            // code1 back. That makes two requests but one code.
            EXPECT_EQ(trakt.issuedCodes(), QStringList{QStringLiteral("code1")});
            EXPECT_EQ(trakt.requestCount(), 2) << "the redirect was followed";
            EXPECT_EQ(QUrlQuery(browser->webView()->url()).queryItemValue(QStringLiteral("code")), QStringLiteral("code1"));
        } else {
            EXPECT_EQ(finished, 0);
            EXPECT_TRUE(browser->errorLabel()->text().startsWith(QLatin1String("The page could not be loaded.")));
            EXPECT_EQ(trakt.requestCount(), 0) << "nothing was sent past the certificate";
        }
        // Filtering by this fake's own fingerprint leaves out lines about other certificates. The
        // log must hold it in the form certificateFingerprint() returns, not in the upper-case
        // colon form put into the variable.
        const QStringList decisions = log().filter(trakt.certificateFingerprint());
        ASSERT_FALSE(decisions.isEmpty());
        EXPECT_EQ(decisions.first().contains(QLatin1String("refused")), !each.loads) << decisions.first().toStdString();
        // A real authorize address carries the user's name and password inside its redirect, so no
        // part of such an address may reach the log.
        for (const QString &line : log())
            EXPECT_FALSE(line.contains(QLatin1String("/oauth/authorize"))) << "no address in the log: " << line.toStdString();
    }
}

TEST_F(TraktBrowserTest, TrustedFingerprintsAreReadFromTheVariableElseTheConfiguration)
{
    // Both are 64 hex digits long, 1 times 64 and 16 times 4; the rows below show that shorter and
    // longer entries are dropped.
    const QString a = QStringLiteral("a").repeated(64);
    const QString b = QStringLiteral("0123456789abcdef").repeated(4);
    // With the variable gone the list comes from the configuration, which is expected to be empty.
    qunsetenv(platform::WebView::trustedFingerprintsVariable);
    EXPECT_EQ(platform::WebView::trustedCertificateFingerprints(), QStringList()) << "none shipped";
    // Row one: ";" separates and upper case is folded. Row two: arg() fills both places with the
    // same value, and the duplicate collapses to one entry without its spaces and line break. Row
    // three: "AA:BB" has only 4 digits, the next entry has 66 and "not-hex" is no number, so only
    // b is left. Row four: an empty variable gives an empty list.
    const struct {
        QString variable;
        QStringList expected;
    } cases[] = {
        {a.toUpper() + QStringLiteral(";") + b, {a, b}},
        {QStringLiteral(" %1 ,\n%1").arg(a), {a}},
        {QStringLiteral("AA:BB, ") + a + QStringLiteral("ff, not-hex, ") + b, {b}},
        {QString(), {}},
    };
    for (const auto &each : cases) {
        qputenv(platform::WebView::trustedFingerprintsVariable, each.variable.toUtf8());
        EXPECT_EQ(platform::WebView::trustedCertificateFingerprints(), each.expected) << each.variable.toStdString();
    }
    // The last row's empty variable is still in force here, and an empty array must not count as a
    // match for an empty list.
    EXPECT_FALSE(platform::WebView::isTrustedCertificate(QByteArray()));
}

TEST_F(TraktTest, WithoutAPasswordConnectOpensNothingAndSaysWhy)
{
    settings().setPassword(QString());
    EXPECT_FALSE(TraktTvIntegrationViewController::authorizationURL());
    ScreenHarness harness;
    TraktTvIntegrationViewController *screen = showScreen(harness);
    // The first row connects while the account is unlinked. In DisconnectUnlinks the same row
    // unlinks.
    harness.tapRow(screen->tableView(), 0, 0);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Trakt.tv Integration"))) << harness.overlayTexts().join(u'|').toStdString();
}

// The parser is a static function from text to map, so no fixture, service or screen is needed.
TEST(TraktAnswerPageTest, OnlyTheLeadingMetaElementsOfTheTwoNamesAreRead)
{
    using Map = QMap<QString, QString>;
    // The html and head tags before the first meta do no harm, but a meta of another name ends the
    // reading: after "viewport" even a proper status is not taken. When a name comes twice the
    // later value wins. Upper-case tags and a tag that is never closed yield nothing.
    const struct {
        const char *page;
        Map expected;
    } cases[] = {
        {R"(<html><head><meta name="traktauthstatus" content="True"><meta name="traktauthmessage" content="Linked"></head></html>)",
         {{QStringLiteral("traktauthstatus"), QStringLiteral("True")}, {QStringLiteral("traktauthmessage"), QStringLiteral("Linked")}}},
        {R"(<meta name="viewport" content="x"><meta name="traktauthstatus" content="True">)", {}},
        {R"(<meta name="traktauthstatus" content="False"><meta name="traktauthstatus" content="True">)",
         {{QStringLiteral("traktauthstatus"), QStringLiteral("True")}}},
        {R"(<META NAME="traktauthstatus" content="True">)", {}},
        {R"(<meta name="traktauthstatus" content="True)", {}},
    };
    for (const auto &each : cases)
        EXPECT_EQ(TraktTvIntegrationViewController::authResponseFromSource(QString::fromUtf8(each.page)), each.expected)
            << each.page;
}

TEST_F(TraktTest, TheAnswerPageLinksOnlyOnAnExactTrue)
{
    using Map = QMap<QString, QString>;
    const QString status = TraktTvIntegrationViewController::traktAuthStatus;
    const QString message = TraktTvIntegrationViewController::traktAuthMessage;
    // A missing status or message fails with a text of its own, even when the status is "True".
    // The comparison is case-sensitive, so "true" counts as a refusal and the page's own message
    // is shown.
    const struct {
        Map response;
        const char *alert; // null: linked
    } cases[] = {
        {{}, "Connection to Trakt.tv failed: Auth Status parameter is not provided. Try again later."},
        {{{status, QStringLiteral("True")}}, "Connection to Trakt.tv failed: Auth Message parameter is not provided. Try again later."},
        {{{status, QStringLiteral("true")}, {message, QStringLiteral("Denied by the user")}}, "Denied by the user"},
        {{{status, QStringLiteral("True")}, {message, QStringLiteral("Linked")}}, nullptr},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.alert ? each.alert : "linked");
        // Each row starts from the opposite of its expected result: linked when an alert is due,
        // unlinked when the link should succeed. A screen that left the flag alone would fail
        // every row.
        settings().setTraktConnected(!each.alert ? false : true);
        ScreenHarness harness;
        TraktTvIntegrationViewController *screen = showScreen(harness);
        // A row that starts linked downloads the switches first; the answer is handed over only
        // when that is done.
        ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
        harness.settle();
        screen->authResponseDidArrive(each.response);
        // A successful link is followed by a download of the switches, and the state checked below
        // is reached only after it.
        ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
        harness.settle();
        EXPECT_EQ(settings().traktConnected(), each.alert == nullptr);
        if (each.alert) {
            EXPECT_TRUE(harness.overlayShows(QString::fromUtf8(each.alert))) << harness.overlayTexts().join(u'|').toStdString();
            // The alert is closed here so that the next row's screen starts without one.
            harness.tapOverlayButton();
        } else {
            EXPECT_EQ(screen->controllerState(), State::connectedToTraktWithSettingValuesDownloaded);
        }
        harness.settle();
    }
}

TEST_F(TraktTest, APartialReplySetsOnlyTheNamedSwitches)
{
    settings().setTraktConnected(true);
    service->setReply(QStringLiteral("GetTraktSettings"), [](const RecordedRequest &) {
        FakeResponse reply;
        // The reply names two of the six switches, one as "True" and one as "false", and adds a
        // name the screen does not know.
        reply.body = FakeTitleService::responseXml(
            QStringLiteral("ok"), {FakeTitleService::Node{QStringLiteral("TraktConfiguration"),
                                                          {{QStringLiteral("SyncMoviesFromTrakt"), QStringLiteral("True")},
                                                           {QStringLiteral("UpdateTraktOnRating"), QStringLiteral("false")},
                                                           {QStringLiteral("SomethingNew"), QStringLiteral("True")}},
                                                          {},
                                                          {}}});
        return reply;
    });
    ScreenHarness harness;
    TraktTvIntegrationViewController *screen = showScreen(harness);
    ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
    harness.settle();
    EXPECT_EQ(screen->controllerState(), State::connectedToTraktWithSettingValuesDownloaded);
    // Comparing the whole map shows that the unnamed switches are absent from it, not stored as
    // false, and that the unknown name is skipped.
    EXPECT_EQ(screen->traktSettings(), (QMap<Type, bool>{{Type::syncMoviesFromTrakt, true}, {Type::updateTraktOnRating, false}}));
    ASSERT_TRUE(switchAt(screen, 1, 0));
    EXPECT_TRUE(switchAt(screen, 1, 0)->isOn());
    EXPECT_TRUE(switchAt(screen, 1, 0)->isEnabled());
    EXPECT_FALSE(switchAt(screen, 1, 1)->isOn());
}

TEST_F(TraktTest, AFailedDownloadOffersTheDownloadRowAndKeepsTheSwitchesOff)
{
    settings().setTraktConnected(true);
    service->setCommandFault(QStringLiteral("GetTraktSettings"), FakeTitleService::CommandFault::FailedStatus);
    ScreenHarness harness;
    TraktTvIntegrationViewController *screen = showScreen(harness);
    ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
    harness.settle();
    EXPECT_EQ(screen->controllerState(), State::connectedToTraktButSettingValuesDownloadFailed);
    // Four sections here against a single one once the account is unlinked: a failed download does
    // not hide the switches, it only disables them.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 4);
    EXPECT_FALSE(switchAt(screen, 1, 0)->isEnabled());
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Trakt.tv Integration")));
}

TEST_F(TraktTest, ASwitchIsSavedAndAFailedSaveTakesItBack)
{
    settings().setTraktConnected(true);
    ScreenHarness harness;
    TraktTvIntegrationViewController *screen = showScreen(harness);
    ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
    harness.settle();

    // Section 2, row 0 is the switch the service stores as UpdateTraktOnWatched.
    harness.tap(switchAt(screen, 2, 0));
    // Saved, and the input taken again.
    ASSERT_TRUE(waitFor([this] {
        return service->account(username).traktSettings.value(QStringLiteral("UpdateTraktOnWatched"))
            && !platform::InteractionBlock::isIgnoringInteractionEvents();
    }));
    // The document is one self-closing element with an attribute for each known switch. Every
    // attribute contributes one =" to the text, so counting that pair counts the switches.
    const QByteArray document = TraktTvIntegrationViewController::switchDocument(screen->traktSettings());
    EXPECT_TRUE(document.startsWith("<TraktConfiguration ") && document.endsWith("/>")) << document.constData();
    EXPECT_EQ(document.count("=\""), 6) << "all six after a download";

    // The override comes only after the first save has arrived, so that the same command succeeds
    // once and then fails.
    service->setStatusOverride(QStringLiteral("SetTraktSettings"), QStringLiteral("failed"), QStringLiteral("Not now"));
    harness.settle();
    harness.tap(switchAt(screen, 1, 0));
    // The alert is the sign that the refused save has been answered; before it, the switch may
    // still show the new position.
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    harness.settle();
    // The tap had turned this switch on. The stored value and the control both have to go back to
    // off, and the input must be released after a failure just as after a success.
    EXPECT_FALSE(screen->traktSettings().value(Type::syncMoviesFromTrakt));
    EXPECT_FALSE(switchAt(screen, 1, 0)->isOn());
    EXPECT_FALSE(platform::InteractionBlock::isIgnoringInteractionEvents());
}

TEST_F(TraktTest, DisconnectUnlinks)
{
    settings().setTraktConnected(true);
    ScreenHarness harness;
    TraktTvIntegrationViewController *screen = showScreen(harness);
    ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
    harness.settle();
    harness.tapRow(screen->tableView(), 0, 0);
    // downloaded() already holds at this point, so the wait has to name the exact state.
    ASSERT_TRUE(waitFor([screen] { return screen->controllerState() == State::disconnectedFromTrakt; }));
    harness.settle();
    EXPECT_FALSE(settings().traktConnected());
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1);
    EXPECT_TRUE(commandsSince(0).contains(QStringLiteral("DisconnectTrakt")));
}

TEST_F(TraktTest, SavesScreenshots)
{
    // Two switches on, as another device left them.
    const auto uploaded = offMain([] {
        return APIRequest::synchronousPostData("<TraktConfiguration SyncWatchedFromTrakt=\"True\" UpdateTraktOnRating=\"True\" />", true);
    });
    ASSERT_TRUE(uploaded.ok());
    // Saving takes two calls: the document is posted first, and what that returns is handed to
    // setTraktSettings. Both are made off the main thread, since a synchronous call would hold it
    // up until the answer comes.
    ASSERT_TRUE(offMain([&] { return ServiceCommands::setTraktSettings(uploaded.value()); }).ok());
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        settings().setTraktConnected(true);
        auto *screen = new TraktTvIntegrationViewController;
        screen->setTitle(QStringLiteral("Trakt.tv"));
        showOverSettings(harness, screen);
        // Inside the lambda a failed ASSERT leaves only the current device and theme; the others
        // still run.
        ASSERT_TRUE(waitFor([screen] { return downloaded(screen); }));
        harness.settle();
        harness.saveScreenshot(QStringLiteral("trakt"));
    });
}

} // namespace
} // namespace filvano::test
