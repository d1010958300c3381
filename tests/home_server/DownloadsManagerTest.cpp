/*
 * Runs the download queue against the fake server: adding, waiting, pausing, resuming, failing,
 * deleting and the scan of the folder at start. A typical test queues an option, pumps the event
 * loop until the item reaches a state, and then compares the item, the files and the recorded
 * requests. Bytes collect in a .download file until the transfer is complete, while paused flags
 * and sizes live in the settings under keys such as D101_1. Order matters: faults are injected
 * before the download is added, and files for the scan are written before the manager is next
 * created.
 */
#include "DownloadsFixture.h"
#include "platform/foundation/WorkerPool.h"
#include "homeserver/NetworkInfo.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

bool finished(const DownloadItemPtr &item)
{
    // A null item counts as not finished, so a wait on an item that was not added times out
    // instead of crashing. Paused and failed items keep isLoading set and don't pass either.
    return item && !item->isLoading;
}

bool pausedWithError(const DownloadItemPtr &item)
{
    // The request has to be gone as well, so that the transfer is over before the size of the
    // partial file is compared.
    return item && item->isPaused && item->error && !item->request;
}

} // namespace

TEST_F(DownloadsTest, DroppedTransferResumesFromThePartialFileAndEndsWithTheExactBytes)
{
    const QByteArray bytes = video(3 * mebibyte);
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), bytes}});
    // The fault strikes one transfer: the first stops after 1 MiB of 3, and the resumed one runs
    // to the end.
    server->injectFileFault(FakeHomeServer::FileFault::Drop, mebibyte);

    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, QStringLiteral("The Lantern Keeper"));
    ASSERT_TRUE(pumpUntil([&] { return pausedWithError(item); }));
    const QString file = folderPath(QStringLiteral("D101_Main Movie_1.mp4"));
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".download")).size(), mebibyte);
    EXPECT_EQ(item->size, 3 * mebibyte);

    ASSERT_TRUE(manager().setItemOnPause(item, false, true));
    ASSERT_TRUE(pumpUntil([&] { return finished(item); }));
    EXPECT_FALSE(item->error);
    EXPECT_EQ(item->size, 3 * mebibyte);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".download")));
    EXPECT_TRUE(contents(file) == bytes);
    const QList<RecordedRequest> files = fileRequests();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files.at(0).header(QStringLiteral("Range")).isEmpty());
    // The partial file holds bytes 0 to 1048575, so the resumed request starts at 1048576, which
    // is also the file's size.
    EXPECT_EQ(files.at(1).header(QStringLiteral("Range")), QStringLiteral("bytes=1048576-"));
    // The sizes and flags of a finished download leave the defaults.
    EXPECT_TRUE(platform::SettingsStore::standard().value(DownloadsManager::sizeOfRequestsKey).toMap().isEmpty());
    EXPECT_EQ(manager().loadedItemsForTitleID(QStringLiteral("D101")), QList<DownloadItemPtr>{item});
    EXPECT_EQ(manager().urlForItem(item), QUrl::fromLocalFile(file));
}

// A reply without Content-Length that closed early used to be renamed to the finished file.
TEST_F(DownloadsTest, ACutReplyWithoutALengthStaysAFailedPartialMeasuredByTheOptionsSize)
{
    const QByteArray bytes = video(3 * mebibyte);
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), bytes}});
    // Without an announced length the end of the connection looks like the end of the file. The
    // Size from the option, 3145728, is then what shows that 1048576 bytes are too few.
    server->setAnnouncesFileLength(false);
    server->injectFileFault(FakeHomeServer::FileFault::Drop, mebibyte);

    QVariantMap withSize = option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie"));
    withSize.insert(QStringLiteral("Size"), QString::number(bytes.size()));
    manager().addDownload(withSize);
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(item);
    ASSERT_TRUE(pumpUntil([&] { return pausedWithError(item); }));
    const QString file = folderPath(QStringLiteral("D101_Main Movie_1.mp4"));
    EXPECT_TRUE(item->isLoading);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".download")).size(), mebibyte);
    EXPECT_EQ(item->size, 3 * mebibyte);
    EXPECT_TRUE(item->error->contains(QStringLiteral("1048576 of 3145728"))) << item->error->toStdString();
    EXPECT_TRUE(manager().loadedItemsForTitleID(QStringLiteral("D101")).isEmpty());

    ASSERT_TRUE(manager().setItemOnPause(item, false, true));
    ASSERT_TRUE(pumpUntil([&] { return finished(item); }));
    EXPECT_FALSE(item->error);
    EXPECT_TRUE(contents(file) == bytes);
    const QList<RecordedRequest> files = fileRequests();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(1).header(QStringLiteral("Range")), QStringLiteral("bytes=1048576-"));
}

TEST_F(DownloadsTest, StalledTransferFailsAfterTheQuietTimeAndKeepsItsBytes)
{
    // One second keeps the wait short. It is set before the download is added, so that it applies
    // from the start of the transfer.
    HomeServerDownload::setNoDataTimeout(std::chrono::seconds(1));
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(2 * mebibyte)}});
    server->injectFileFault(FakeHomeServer::FileFault::Stall, mebibyte / 2);

    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(pumpUntil([&] { return pausedWithError(item); }));
    EXPECT_FALSE(item->error->isEmpty());
    EXPECT_TRUE(item->isLoading);
    EXPECT_EQ(QFileInfo(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download"))).size(), mebibyte / 2);
    // The pause is also written to the settings, under id and number joined as D101_1, so it can
    // outlive the manager.
    EXPECT_TRUE(platform::SettingsStore::standard().value(DownloadsManager::pausedRequestsKey).toMap().value(QStringLiteral("D101_1")).toBool());
}

// /dev/full takes no byte: a disk that is full, without root.
TEST_F(DownloadsTest, FullDiskPausesTheItemWithTheWriteError)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(mebibyte)}});
    // The link takes the place of the partial file before the transfer starts, so the writes go to
    // the device and fail while the server works normally.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folderPath(QStringLiteral("D101_Main Movie_1.mp4.download"))));
    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(pumpUntil([&] { return pausedWithError(item); }));
    EXPECT_TRUE(item->error->contains(QLatin1String("space"), Qt::CaseInsensitive)) << item->error->toStdString();
    EXPECT_FALSE(QFileInfo::exists(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))));

    // Deleting it removes the link and leaves /dev/full alone.
    EXPECT_TRUE(manager().deleteItem(item, true, true));
    // isSymLink looks at the link itself, where exists would follow it to the device.
    EXPECT_FALSE(QFileInfo(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download"))).isSymLink());
    EXPECT_TRUE(manager().items().isEmpty());
}

TEST_F(DownloadsTest, SecondDownloadWaitsUntilTheFirstEndsAndPausingStartsTheNext)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(mebibyte)},
                                              {QStringLiteral("2"), QStringLiteral("Extras"), video(mebibyte / 2)}});
    server->addTitle(QStringLiteral("D121"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(mebibyte / 4)}});
    server->injectFileFault(FakeHomeServer::FileFault::Stall, mebibyte / 4);

    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr first = itemOf(QStringLiteral("D101"), 1);
    // The stall is meant for the first item. Waiting until it has loaded 262144 bytes makes sure
    // that it has met the fault before the others are queued.
    ASSERT_TRUE(pumpUntil([&] { return first->loaded == mebibyte / 4; }));
    manager().addDownload(option(QStringLiteral("D101"), 2, QStringLiteral("Extras")));
    manager().addDownload(option(QStringLiteral("D121"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr second = itemOf(QStringLiteral("D101"), 2);
    const DownloadItemPtr third = itemOf(QStringLiteral("D121"), 1);
    ASSERT_TRUE(pumpUntil([&] { return second->isWaiting && third->isWaiting; }));
    // A waiting item already knows its size, 524288 bytes, though it holds no request: the size is
    // learnt before its turn to transfer.
    EXPECT_EQ(second->size, mebibyte / 2);
    EXPECT_FALSE(second->request);
    EXPECT_EQ(counts.constLast(), 3);

    // Pausing the running one starts the next waiting one, and only that one.
    ASSERT_TRUE(manager().setItemOnPause(first, true, true));
    // The held reply may now continue, but its item is paused and must not come back to life
    // through it.
    server->releaseStalls();
    EXPECT_TRUE(first->isPaused);
    ASSERT_TRUE(pumpUntil([&] { return finished(second); }));
    // The end of the second starts the third; the paused first stays paused.
    ASSERT_TRUE(pumpUntil([&] { return finished(third); }));
    EXPECT_TRUE(first->isPaused);
    EXPECT_TRUE(first->isLoading);
    EXPECT_TRUE(contents(folderPath(QStringLiteral("D101_Extras_2.mp4"))) == video(mebibyte / 2));

    // Resumed while nothing else runs, it completes from where it stopped.
    ASSERT_TRUE(manager().setItemOnPause(first, false, true));
    ASSERT_TRUE(pumpUntil([&] { return finished(first); }));
    EXPECT_TRUE(contents(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))) == video(mebibyte));
}

TEST_F(DownloadsTest, RefusalsLeaveTheListAsItWas)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(1024)}});
    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    ASSERT_TRUE(pumpUntil([&] { return finished(itemOf(QStringLiteral("D101"), 1)); }));

    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    // D999 is not among the titles of the fake catalogue, while D121 below is, so the last refusal
    // is due to the network alone.
    manager().addDownload(option(QStringLiteral("D999"), 1, QStringLiteral("Main Movie")));
    NetworkInfo::setCellularProvider([] { return true; });
    manager().addDownload(option(QStringLiteral("D121"), 1, QStringLiteral("Main Movie")));
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("Downloads|You already have this item in Downloads"),
                                   QStringLiteral("Error|Title not found in database"),
                                   QStringLiteral("Server Error|Wi-Fi connection required")}));
    EXPECT_EQ(manager().items().size(), 1);
}

TEST_F(DownloadsTest, NoAnsweringServerOrACellularNetworkPausesTheItemWithItsReason)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(1024)}});
    // Nothing answers at this address, so the item is added and fails later, in contrast to the
    // refusals that leave no item behind.
    storeServers(ServerModel::create(deadAddress, ServerModel::Internal), nullptr);
    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(pumpUntil([&] { return pausedWithError(item); }));
    EXPECT_FALSE(item->error->isEmpty());

    // The network turned cellular between the request and the transfer.
    storeServers(ServerModel::create(server->address(), ServerModel::Internal), nullptr);
    ASSERT_TRUE(manager().setItemOnPause(item, false, true));
    // The provider changes after setItemOnPause has accepted the item and before the event loop is
    // pumped again, so it is the later check, ahead of the transfer, that meets the cellular
    // network.
    NetworkInfo::setCellularProvider([] { return true; });
    ASSERT_TRUE(pumpUntil([&] { return item->isPaused && item->error == QStringLiteral("Wi-Fi connection required"); }));
    EXPECT_TRUE(fileRequests().isEmpty());
}

TEST_F(DownloadsTest, FreeSpaceKeepsFiftyMebibytesBack)
{
    // 50 MiB are 52428800 bytes, so 1000000000 - 52428800 = 947571200 bytes may be used. That
    // amount fits exactly, and one byte more is refused.
    DownloadsManager::setFreeMemoryProvider([] { return qint64(1000000000); });
    // Paused partial files, as a restart finds them: nothing is transferred.
    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey,
                                                 QVariantMap{{QStringLiteral("D101_1"), true}, {QStringLiteral("D121_1"), true}});
    // Empty partial files mean that nothing is loaded yet, so an item's whole size counts as still
    // to come.
    writeFile(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download")), {});
    writeFile(folderPath(QStringLiteral("D121_Main Movie_1.mp4.download")), {});
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(item);

    manager().requestIncrementDownloadSizeBy(item, 947571200);
    EXPECT_EQ(item->size, 947571200);
    EXPECT_TRUE(alerts.isEmpty());

    // The first item's bytes still to come count against the second's.
    const DownloadItemPtr other = itemOf(QStringLiteral("D121"), 1);
    // The first item already claims 947571200 bytes, so even one byte is too many. The refused
    // item is dropped from the list along with its file.
    manager().requestIncrementDownloadSizeBy(other, 1);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Error|Not enough memory on your device")});
    EXPECT_FALSE(itemOf(QStringLiteral("D121"), 1));
    EXPECT_FALSE(QFileInfo::exists(folderPath(QStringLiteral("D121_Main Movie_1.mp4.download"))));

    // The item is deleted, written again and scanned anew, so the earlier claim is gone and
    // 947571201 bytes are measured alone.
    manager().deleteItemsWithId(QStringLiteral("D101"));
    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey, QVariantMap{{QStringLiteral("D101_1"), true}});
    writeFile(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download")), {});
    DownloadsManager::resetSharedManager();
    manager().requestIncrementDownloadSizeBy(itemOf(QStringLiteral("D101"), 1), 947571201);
    EXPECT_FALSE(itemOf(QStringLiteral("D101"), 1));
}

TEST_F(DownloadsTest, RemainingTimeWaitsForSixSpeedSamples)
{
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1800000000, QTimeZone::utc());
    // The clock is captured by reference, so moving the local variable forward moves the manager's
    // time too.
    DownloadsManager::setClock([&clock] { return clock; });
    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey, QVariantMap{{QStringLiteral("D101_1"), true}});
    writeFile(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download")), {});
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(item);
    item->size = 10000;
    item->date = clock;
    item->speedDate = clock;
    // One sample of 100 bytes in each 1.5 s: every step passes the one-second mark.
    for (int sample = 1; sample <= 6; ++sample) {
        clock = clock.addMSecs(1500);
        // 150 bytes in 1.5 s make a speed of 100. After six samples 900 of 10000 bytes are loaded,
        // which leaves 9100 / 100 = 91 seconds; up to the fifth sample eta stays 0.
        manager().requestDidReceiveBytes(item, 150, 150 * sample);
        EXPECT_EQ(item->eta, sample < 6 ? 0 : (10000 - 900) / 100) << "after sample " << sample;
    }
    EXPECT_EQ(item->speeds, QList<qint64>(6, 100));
}

TEST_F(DownloadsTest, TheScanAtStartRestoresItemsAndDeletesOnlyFilesOfRemovedTitles)
{
    const QString odd = QStringLiteral("../a_b/c");
    server->addTitle(QStringLiteral("D121"), {{QStringLiteral("3"), odd, video(2048)}});
    manager().addDownload(option(QStringLiteral("D121"), 3, odd));
    ASSERT_TRUE(pumpUntil([&] { return finished(itemOf(QStringLiteral("D121"), 3)); }));
    const QStringList stored = QDir(DownloadsManager::downloadsFolder()).entryList(QDir::Files);
    // A slash in the disc name must not create a folder: the download is one entry directly in the
    // folder, under a name that can be parsed back later.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored.first().startsWith(QLatin1Char('.')));

    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey, QVariantMap{{QStringLiteral("D101_1"), true}});
    platform::SettingsStore::standard().setValue(DownloadsManager::sizeOfRequestsKey, QVariantMap{{QStringLiteral("D101_1"), 5000}});
    writeFile(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download")), video(1200));
    // D777 is unknown to the catalogue, and notes.txt isn't a download name at all. The first may
    // be deleted once the collection is whole; the second has to stay.
    writeFile(folderPath(QStringLiteral("D777_Main Movie_1.mp4")), video(10));
    writeFile(folderPath(QStringLiteral("notes.txt")), "kept");

    // Not yet synchronised: nothing is deleted.
    catalogue->wholeCollection = false;
    DownloadsManager::resetSharedManager();
    // The unknown title gets no item even while its file is kept, hence two and not three.
    EXPECT_EQ(manager().items().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(folderPath(QStringLiteral("D777_Main Movie_1.mp4"))));

    catalogue->wholeCollection = true;
    DownloadsManager::resetSharedManager();
    EXPECT_EQ(manager().items().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(folderPath(QStringLiteral("D777_Main Movie_1.mp4"))));
    EXPECT_TRUE(QFileInfo::exists(folderPath(QStringLiteral("notes.txt"))));
    const DownloadItemPtr paused = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(paused);
    EXPECT_TRUE(paused->isPaused);
    EXPECT_TRUE(paused->isLoading);
    // The loaded count is the length of the partial file; the full size comes from the settings,
    // since the file can't tell it.
    EXPECT_EQ(paused->loaded, 1200);
    EXPECT_EQ(paused->size, 5000);
    const DownloadItemPtr done = itemOf(QStringLiteral("D121"), 3);
    ASSERT_TRUE(done);
    // The disc name is decoded from the file name, slashes and underscore included, and the size
    // of a finished item is that of its file.
    EXPECT_EQ(done->disc, odd);
    EXPECT_EQ(done->size, 2048);
    EXPECT_FALSE(done->isLoading);
    EXPECT_TRUE(pumpUntil([&] { return !counts.isEmpty() && counts.constLast() == 2; }));
    // The one request is the download at the top of the test; neither scan fetched anything.
    EXPECT_TRUE(fileRequests().size() == 1);
}

TEST_F(DownloadsTest, DeletingATitlesItemsRemovesEveryFileAndPostsOneListChange)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(4096)},
                                              {QStringLiteral("2"), QStringLiteral("Extras"), video(2048)}});
    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    ASSERT_TRUE(pumpUntil([&] { return finished(itemOf(QStringLiteral("D101"), 1)); }));
    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey, QVariantMap{{QStringLiteral("D101_2"), true}});
    writeFile(folderPath(QStringLiteral("D101_Extras_2.mp4.download")), video(100));
    // The finished file and the hand-written partial one become items of a new manager, so the
    // deletion meets both kinds.
    DownloadsManager::resetSharedManager();
    ASSERT_EQ(manager().items().size(), 2);

    // Adding and scanning may have posted changes already; counted from zero, the two removals
    // must add up to one.
    listChanges = 0;
    manager().deleteItemsWithId(QStringLiteral("D101"));
    EXPECT_EQ(listChanges, 1);
    EXPECT_TRUE(manager().items().isEmpty());
    EXPECT_TRUE(QDir(DownloadsManager::downloadsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(counts.constLast(), 0);
}

TEST_F(DownloadsTest, PausingARunningTransferStopsItAndKeepsThePartialFile)
{
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), video(mebibyte)}});
    server->injectFileFault(FakeHomeServer::FileFault::Stall, mebibyte / 4);
    manager().addDownload(option(QStringLiteral("D101"), 1, QStringLiteral("Main Movie")));
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    // 262144 bytes is where the server stalls, so the pause hits a running transfer that waits for
    // more data.
    ASSERT_TRUE(pumpUntil([&] { return item->loaded == mebibyte / 4; }));

    ASSERT_TRUE(manager().setItemOnPause(item, true, true));
    server->releaseStalls();
    // Whatever the cancelled transfer still reports is dropped: the item stays paused, without error.
    ASSERT_TRUE(platform::WorkerPool::waitForAllTasks(std::chrono::seconds(20)));
    // The workers have to end first, because what they report last may be queued for the main
    // thread; draining earlier could miss it and let it arrive after the checks.
    platform::DispatchQueue::drainMain();
    EXPECT_TRUE(item->isPaused);
    EXPECT_FALSE(item->error);
    EXPECT_FALSE(item->request);
    EXPECT_FALSE(QFileInfo::exists(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))));
    // The released reply may have delivered more before the cancellation took hold, so the file
    // can be longer than the stall point but not shorter.
    EXPECT_GE(QFileInfo(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download"))).size(), mebibyte / 4);

    manager().setAllItemsOnPause(false);
    ASSERT_TRUE(pumpUntil([&] { return finished(item); }));
    EXPECT_TRUE(contents(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))) == video(mebibyte));
}

// A transfer cancelled while it sizes up may already have written every byte: resuming from
// the end is refused (416), so the file is fetched again from the start.
TEST_F(DownloadsTest, PartialFileThatAlreadyHoldsEveryByteIsFetchedAgain)
{
    const QByteArray bytes = video(4096);
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), bytes}});
    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey, QVariantMap{{QStringLiteral("D101_1"), true}});
    writeFile(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download")), bytes);
    const DownloadItemPtr item = itemOf(QStringLiteral("D101"), 1);
    ASSERT_TRUE(item);

    ASSERT_TRUE(manager().setItemOnPause(item, false, true));
    // Either outcome ends the wait, so a failure shows up with its error instead of as a timeout.
    ASSERT_TRUE(pumpUntil([&] { return finished(item) || pausedWithError(item); }));
    EXPECT_FALSE(item->error);
    EXPECT_TRUE(contents(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))) == bytes);
    const QList<RecordedRequest> files = fileRequests();
    ASSERT_EQ(files.size(), 2);
    // The last valid offset is 4095, so a range from 4096 can't be served. The second request
    // follows without a further call from the test and has no Range header.
    EXPECT_EQ(files.at(0).header(QStringLiteral("Range")), QStringLiteral("bytes=4096-"));
    EXPECT_TRUE(files.at(1).header(QStringLiteral("Range")).isEmpty());
}
