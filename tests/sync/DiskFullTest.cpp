#include "FullSyncFixture.h"

#include "database/CatalogueCheck.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "platform/foundation/WriteError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

namespace filvano::test {
namespace {

// The catalogue folder on a tmpfs of its own, mounted for the test's life where the machine lets
// a test mount one.
class SmallDisk {
public:
    explicit SmallDisk(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=512k"),
                         QStringLiteral("tmpfs"), folder});
    }
    ~SmallDisk()
    {
        // The open catalogue would keep the mount busy.
        VOVovazuduZeridav::resetSharedManager();
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }
    bool grow() { return run({QStringLiteral("-o"), QStringLiteral("remount,size=16m"), m_folder}); }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }

    QString m_folder;
    bool m_mounted = false;
};

// A cover that cannot be made much smaller: noise.
QByteArray largeCover()
{
    QImage image(600, 900, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random->generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

class DiskFullTest : public FullSyncTest {};

// A full disk had never been tried: the run that cannot write must roll back, tell the user and
// keep every title already stored, and the run after space came back completes.
TEST_F(DiskFullTest, AFailedWriteLosesNothingAndTheNextRunCompletes)
{
    VOVovazuduZeridav::resetSharedManager();
    SmallDisk disk(VOVovazuduZeridav::dbFolderPath());
    if (!disk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs (mount -t tmpfs needs root)";

    const QStringList stored = addAccountTitles(3);
    forgetSynchronization();
    synchronize();
    ASSERT_EQ(discRows(), 3);

    const QByteArray cover = largeCover();
    for (const QString &side : {QStringLiteral("front"), QStringLiteral("back")})
        for (int size = 0; size <= 3; ++size)
            service->addImage(QStringLiteral("d5001-%1-%2.jpg").arg(side).arg(size), cover);
    for (int size = 0; size <= 3; ++size)
        service->addImage(QStringLiteral("d5002-front-%1.jpg").arg(size), cover);
    for (const QString &id : {QStringLiteral("D5001"), QStringLiteral("D5002")})
        service->addTitleFromAnotherDevice(username, id);
    const QString stampBefore = settings().synchronizedTimestamp();

    alerts.clear();
    alertMessages.clear();
    synchronize();
    EXPECT_FALSE(alerts.isEmpty()) << "the user was not told";
    // Plainly, without the file's path or the system's words.
    const QString told = alertMessages.join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("There is not enough free space"))) << told.toStdString();
    EXPECT_FALSE(told.contains(VOVovazuduZeridav::dbFolderPath())) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("No space left"))) << told.toStdString();
    EXPECT_EQ(settings().synchronizedTimestamp(), stampBefore);
    for (const QString &id : stored)
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
    EXPECT_TRUE(CatalogueCheck::check().ok());

    ASSERT_TRUE(disk.grow());
    alerts.clear();
    synchronize();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    for (const QString &id : stored + QStringList{QStringLiteral("D5001"), QStringLiteral("D5002")})
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
    EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
    EXPECT_TRUE(CatalogueCheck::check().ok());
}

// A cover is written beside its final name and renamed into place: a write that runs out of
// space leaves the old cover as it was and nothing of the new one, under either size's name.
TEST_F(DiskFullTest, ACoverThatCannotBeWrittenLeavesTheOldOneAndNoPartOfTheNew)
{
    VOVovazuduZeridav::resetSharedManager();
    SmallDisk disk(VOVovazuduZeridav::dbFolderPath());
    if (!disk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs (mount -t tmpfs needs root)";

    const QString id = QStringLiteral("G1");
    auto item = DiscItem::discTitleWithServiceId(id);
    QImage small(40, 60, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    item->setFrontCoverSize(0);
    ASSERT_TRUE(item->setFrontCover(small).ok());
    const QString folder = CollectionItem::itemCoversDirectoryPathForId(id);
    const QStringList held = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(held.size(), 1);
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString oldPath = folder + QLatin1Char('/') + held.first();
    const QByteArray oldBytes = bytesOf(oldPath);

    // Far larger than the whole disk.
    const QImage noise = QImage::fromData(largeCover());
    for (const qint64 size : {qint64(0), qint64(3)}) {
        SCOPED_TRACE(size);
        item->setFrontCoverSize(size);
        const platform::Status written = item->setFrontCover(noise);
        ASSERT_FALSE(written.ok());
        // "Can't write the cover /full/path/...: No space left on device" used to be the text.
        EXPECT_EQ(written.error().localizedDescription(), platform::WriteError::noSpaceText);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), held);
        EXPECT_EQ(bytesOf(oldPath), oldBytes);
    }
    EXPECT_EQ(item->frontCoverSize(), 0);
}

} // namespace
} // namespace filvano::test
