#pragma once

#include "FakeTitleService.h"
#include "support/ChildProcess.h"
#include "support/CatalogueTestFixture.h"

#include "account/LoginManager.h"
#include "account/LoginManagerModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"
#include "sync/FVNetworkManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <memory>

namespace filvano::test {

inline const QString samplePath = QFileInfo(QStringLiteral(__FILE__)).absolutePath()
    + QStringLiteral("/../../tools/demo-service/sample-collection.xml");

inline void signIn(const QString &username, const QString &password)
{
    // Shared: a completion that comes after the wait gave up must not reach this frame.
    const auto failure = std::make_shared<platform::Error>();
    LoginManager::sharedManager().loginFilvanoAccountWithCompletion(
        [failure](const std::optional<LoginManagerModel> &, const platform::Error &error) { *failure = error; }, username,
        password, FVLoginTypeAccount, true);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(60), [] {
        return LoginManager::sharedManager().isUserLoggedIn();
    })) << failure->toString().toStdString();
}

// The ids the sample's account owns (below).
inline QMap<QString, QStringList> ownedSampleTitles(QString *username, QString *password);

// The demo service as scripts/run starts it: a program of its own, on a fresh state folder.
class DemoServiceTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        LoginManager::resetSharedManager();
        FVNetworkManager::resetSharedManager();
    }

    void TearDown() override
    {
        stopService();
        FVNetworkManager::resetSharedManager();
        LoginManager::resetSharedManager();
        APIRequest::waitUntilQueueIsIdle();
        APIRequest::setHandshake({});
        APIRequest::setHandshakeBirthday(std::nullopt);
        ServiceConfiguration::reset();
        CatalogueTestFixture::TearDown();
    }

    // Starts the program and reads what it prints up to the state line.
    void startService(const QStringList &arguments = {})
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../filvano-demo-service"));
        m_process.setArguments(QStringList{QStringLiteral("--state"), dataRoot() + QStringLiteral("/demo-state")}
                               + arguments);
        endWithTheTest(m_process);
        m_process.start();
        ASSERT_TRUE(m_process.waitForStarted(-1)) << m_process.errorString().toStdString();
        printed.clear();
        ASSERT_NO_FATAL_FAILURE(readPrintedUntil(QStringLiteral("state")));
        ServiceConfiguration::setEndpoint(QUrl(printed.value(QStringLiteral("endpoint"))));
        ServiceConfiguration::setApplicationId(printed.value(QStringLiteral("application id")));
        APIRequest::setHandshake({});
        APIRequest::setHandshakeBirthday(std::nullopt);
    }

    // Reads what the program prints ("name: value" lines) until `name` came.
    void readPrintedUntil(const QString &name)
    {
        while (!printed.contains(name)) {
            ASSERT_TRUE(m_process.canReadLine() || m_process.waitForReadyRead(-1))
                << m_process.readAllStandardError().toStdString();
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                const qsizetype colon = line.indexOf(QLatin1String(": "));
                if (colon > 0)
                    printed.insert(line.left(colon), line.mid(colon + 2));
            }
        }
    }

    void stopService()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(-1);
    }

    qint64 servicePid() const { return m_process.processId(); }

    // The service started over from the sample, with its demo account signed in.
    void startFromTheSampleSignedIn(QString *username)
    {
        QString password;
        ownedSampleTitles(username, &password);
        ASSERT_NO_FATAL_FAILURE(startService({QStringLiteral("--reset")}));
        ASSERT_NO_FATAL_FAILURE(signIn(*username, password));
    }

    // Reads what the program reports on its error channel until a line holding `text` came;
    // the line, or an empty text when the program ended first.
    QString readReportedLineContaining(const QString &text)
    {
        m_process.setReadChannel(QProcess::StandardError);
        QString found;
        while (found.isEmpty() && (m_process.canReadLine() || m_process.waitForReadyRead(30000))) {
            while (found.isEmpty() && m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.contains(text))
                    found = line;
            }
        }
        m_process.setReadChannel(QProcess::StandardOutput);
        return found;
    }

    QMap<QString, QString> printed;

private:
    QProcess m_process;
};

// The ids the sample's account owns, by the catalogue table that keeps each kind.
inline QMap<QString, QStringList> ownedSampleTitles(QString *username, QString *password)
{
    const FakeTitleService sample(samplePath);
    QMap<QString, QStringList> owned;
    for (const auto &account : sample.accountsNode().children) {
        // The demo account's friends have no password.
        if (account.name != QLatin1String("Account") || account.attribute(QStringLiteral("password")).isEmpty())
            continue;
        *username = account.attribute(QStringLiteral("username"));
        *password = account.attribute(QStringLiteral("password"));
        for (const auto &entry : account.children) {
            const QString table = entry.name == QLatin1String("DiscTitle") ? QStringLiteral("disc_items")
                : entry.name == QLatin1String("Movie")                    ? QStringLiteral("movie_items")
                : entry.name == QLatin1String("Serie")                    ? QStringLiteral("serie_items")
                                                                          : QString();
            if (!table.isEmpty())
                owned[table].append(entry.attribute(QStringLiteral("id")));
        }
    }
    return owned;
}

} // namespace filvano::test
