/*
 * Sets the stage on which the download queue is tested: a fake server, a catalogue held in memory
 * and recorders for alerts and notifications. Tests fill the server and the folder, drive the
 * shared manager, and then read the recorded lists, the files on disk and the server's requests.
 * The manager is shared state, so the catalogue and the providers are installed before a test
 * first asks for it, and after a reset the next access scans the folder again.
 */
#pragma once

#include "HomeServerFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "homeserver/DownloadsCatalogue.h"
#include "homeserver/DownloadsManager.h"
#include "homeserver/HomeServerDownload.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <memory>

namespace filvano::test {

// The catalogue as the queue sees it: titles by service id, and whether the whole collection is
// known (synchronised, not empty).
class FakeDownloadsCatalogue : public DownloadsCatalogue {
public:
    platform::Result<std::optional<QString>> discTitleName(const QString &serviceId) override
    {
        // An unknown id gives a successful result with an empty optional, so the queue sees a
        // title that does not exist, not a failed lookup.
        if (!titles.contains(serviceId))
            return std::optional<QString>();
        return std::optional<QString>(titles.value(serviceId));
    }
    bool knowsWholeCollection() override { return wholeCollection; }

    QMap<QString, QString> titles;
    bool wholeCollection = true;
};

// The home server's fake on the stored internal address, a catalogue that knows the test's
// titles, plenty of free space, and every alert and queue notification recorded.
class DownloadsTest : public HomeServerTest {
protected:
    void SetUp() override
    {
        HomeServerTest::SetUp();
        catalogue = std::make_shared<FakeDownloadsCatalogue>();
        catalogue->titles = {{QStringLiteral("D101"), QStringLiteral("The Lantern Keeper")},
                             {QStringLiteral("D121"), QStringLiteral("Sunday Engines")}};
        DownloadsManager::setCatalogue(catalogue);
        // 1 << 40 bytes is 1 TiB, far above the few mebibytes the tests transfer; a test about
        // free space sets its own provider.
        DownloadsManager::setFreeMemoryProvider([] { return qint64(1) << 40; });
        storeServers(ServerModel::create(server->address(), ServerModel::Internal), nullptr);
        Presenter::Hooks hooks;
        hooks.alert = [this](const Presenter::Alert &alert) -> Presenter::Dismiss {
            alerts.append(alert.title + QLatin1Char('|') + alert.message);
            return {};
        };
        Presenter::setHooks(hooks);
        // Both alert routes append title|message to one list, so a test can compare their order
        // too.
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { alerts.append(alert->title + QLatin1Char('|') + alert->message); });
        platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
        tokens.append(center.addObserver(DownloadsManager::itemsChangedNotification, nullptr,
                                         [this](const platform::Notification &note) {
                                             // A note that carries an index is left out of
                                             // listChanges.
                                             if (!note.userInfo.contains(QStringLiteral("index")))
                                                 ++listChanges;
                                         }));
        tokens.append(center.addObserver(DownloadsManager::itemsCountChangedNotification, nullptr,
                                         [this](const platform::Notification &note) {
                                             counts.append(note.userInfo.value(QStringLiteral("count")).toLongLong());
                                         }));
    }

    void TearDown() override
    {
        // The recorders capture this fixture, so they are taken out before it is destroyed. The
        // base teardown comes last, after the final use of its server.
        server->releaseStalls();
        DownloadsManager::resetSharedManager();
        DownloadsManager::setCatalogue(nullptr);
        DownloadsManager::setFreeMemoryProvider({});
        DownloadsManager::setClock({});
        HomeServerDownload::setNoDataTimeout(std::chrono::seconds(10));
        tokens.clear();
        Presenter::setHooks({});
        ErrorAlert::setPresenter({});
        HomeServerTest::TearDown();
    }

    static DownloadsManager &manager() { return DownloadsManager::sharedManager(); }

    // Bytes no two offsets of which are likely to be confused.
    static QByteArray video(qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // The i / 251 term shifts the pattern, which would otherwise repeat after 253 bytes: byte
        // 0 is 0, but byte 253 is (1771 + 1) % 253 = 1. A byte depends on its offset alone, so a
        // shorter video is a prefix of a longer one.
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) % 253);
        return bytes;
    }

    static QVariantMap option(const QString &id, qint64 number, const QString &name)
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("Number"), QString::number(number)}, {QStringLiteral("Name"), name}};
    }

    static QString folderPath(const QString &name) { return QDir(DownloadsManager::downloadsFolder()).filePath(name); }

    static QByteArray contents(const QString &path)
    {
        // A file that can't be opened reads as empty, the same as a file of no bytes.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // A failed ASSERT_TRUE leaves this helper, not the calling test. The file closes on
        // return, so its bytes are written out before a scan reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The item of that title and option, or null.
    static DownloadItemPtr itemOf(const QString &id, qint64 number)
    {
        for (const DownloadItemPtr &item : manager().items())
            if (item->id == id && item->playOption == number)
                return item;
        return nullptr;
    }

    QList<RecordedRequest> fileRequests() const
    {
        // Other commands are left out, so the size of this list is the number of transfers the
        // server was asked for.
        QList<RecordedRequest> files;
        for (const RecordedRequest &request : server->requests())
            if (request.query.value(QStringLiteral("command")) == QLatin1String("GetPlayOptionFile"))
                files.append(request);
        return files;
    }

    std::shared_ptr<FakeDownloadsCatalogue> catalogue;
    QStringList alerts;
    int listChanges = 0;
    QList<qint64> counts;
    QList<platform::NotificationToken> tokens;
};

} // namespace filvano::test
