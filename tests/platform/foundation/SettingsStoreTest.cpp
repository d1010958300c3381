/*
 * Exercises SettingsStore as a key-value store held in memory and backed by one plist file. Values
 * go in through setValue and reach the disk through synchronize(), through a delayed write, or
 * when the store is destroyed. To prove that something was saved, the tests open a second store on
 * the same path or read the file directly, since the first store would answer from memory. The
 * rest covers defaults, refused values, damaged files, failed writes and use from several threads.
 */
#include "support/TestEnvironment.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimeZone>
#include <thread>

using filvano::test::writeTempFile;
using platform::SettingsStore;

namespace {

class SettingsStoreTest : public filvano::test::TestEnvironment {
protected:
    QString storePath() const { return dataRoot() + QStringLiteral("/Preferences/test.plist"); }
};

// Gives an empty array when the file cannot be opened, so a missing file shows up as a mismatch
// against any content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(SettingsStoreTest, TypedValuesSurviveARestart)
{
    const QDateTime when(QDate(2023, 5, 6), QTime(7, 8, 9, 250), QTimeZone::utc());
    const QVariantMap values{
        {QStringLiteral("bool"), true},
        {QStringLiteral("int"), qint64(-9000000000LL)},
        {QStringLiteral("small int"), qint64(3)},
        {QStringLiteral("double"), 2.0},
        {QStringLiteral("text"), QStringLiteral("héllo <world>")},
        {QStringLiteral("date"), when},
        {QStringLiteral("data"), QByteArray("\x00\xff", 2)},
        {QStringLiteral("array"), QVariantList{qint64(1), QStringLiteral("two"), false}},
        {QStringLiteral("dictionary"), QVariantMap{{QStringLiteral("inner"), QVariantMap{{QStringLiteral("x"), 0.25}}}}},
    };
    {
        // The inner scope ends this store's life before the file is opened again, so the second
        // store can get its values only from the disk.
        SettingsStore store(storePath());
        for (auto it = values.begin(); it != values.end(); ++it)
            store.setValue(it.key(), it.value());
        store.setValue(QStringLiteral("small int"), int(3)); // any integer kind reads back as qint64
        ASSERT_TRUE(store.synchronize());
    }
    SettingsStore reopened(storePath());
    EXPECT_EQ(reopened.dictionaryRepresentation(), values);
    for (auto it = values.begin(); it != values.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(reopened.value(it.key()).typeId(), it.value().typeId());
    }
    // A whole double is still a double, not an integer.
    EXPECT_EQ(reopened.value(QStringLiteral("double")).typeId(), QMetaType::Double);
}

TEST_F(SettingsStoreTest, StandardStoreLivesUnderTheDataRootAndWritesOnReset)
{
    SettingsStore &store = SettingsStore::standard();
    EXPECT_EQ(store.filePath(), dataRoot() + QStringLiteral("/Preferences/settings.plist"));
    EXPECT_EQ(&SettingsStore::standard(), &store);
    // This change is left pending on purpose, so that the reset below has something to write.
    store.setValue(QStringLiteral("CopyDatabase"), true);

    SettingsStore::resetStandard(); // no synchronize(): the destructor writes
    EXPECT_TRUE(QFileInfo::exists(dataRoot() + QStringLiteral("/Preferences/settings.plist")));
    // Asks for the store again instead of using the reference above, which no longer refers to a
    // living object after the reset.
    EXPECT_EQ(SettingsStore::standard().value(QStringLiteral("CopyDatabase")), QVariant(true));
}

TEST_F(SettingsStoreTest, ChangesAreWrittenSoonWithoutSynchronize)
{
    SettingsStore store(storePath());
    // The worker runs no event loop and has ended before the file is looked for, so the delayed
    // write cannot rely on a timer living in the calling thread.
    std::thread writer([&] { store.setValue(QStringLiteral("fromWorker"), QStringLiteral("yes")); });
    writer.join();
    store.setValue(QStringLiteral("fromMain"), qint64(1));

    // Ten seconds is only the upper limit; the loop stops as soon as the file exists.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(storePath()) && !deadline.hasExpired()) {
        // No event loop runs during a test, so timers and queued calls on the main thread are
        // delivered only while this call handles them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    auto onDisk = platform::PropertyList::readFile(storePath());
    ASSERT_TRUE(onDisk.ok());
    // Both changes were made before any events were processed, so the file is expected to hold the
    // two together.
    EXPECT_EQ(onDisk.value(), QVariant(QVariantMap{{QStringLiteral("fromMain"), qint64(1)},
                                                   {QStringLiteral("fromWorker"), QStringLiteral("yes")}}));
}

TEST_F(SettingsStoreTest, DefaultsAreAFallbackThatIsNeverWritten)
{
    SettingsStore store(storePath());
    store.registerDefaults({{QStringLiteral("Theme"), QStringLiteral("Dark")}, {QStringLiteral("Size"), 12}});
    store.registerDefaults({{QStringLiteral("Sort"), QStringLiteral("Title")}}); // adds to the earlier ones
    // The default was registered as an int and comes back as qint64, so defaults are normalized in
    // the same way as stored values.
    EXPECT_EQ(store.value(QStringLiteral("Size")), QVariant(qint64(12)));
    EXPECT_TRUE(store.contains(QStringLiteral("Theme")));
    EXPECT_FALSE(store.contains(QStringLiteral("Nothing")));
    EXPECT_FALSE(store.value(QStringLiteral("Nothing")).isValid());

    store.setValue(QStringLiteral("Theme"), QStringLiteral("Light"));
    EXPECT_EQ(store.value(QStringLiteral("Theme")), QVariant(QStringLiteral("Light")));
    // Stored keys and defaults are merged: Theme exists in both but is listed once, and the result
    // is sorted.
    EXPECT_EQ(store.allKeys(), (QStringList{QStringLiteral("Size"), QStringLiteral("Sort"), QStringLiteral("Theme")}));
    EXPECT_EQ(store.dictionaryRepresentation().value(QStringLiteral("Theme")), QVariant(QStringLiteral("Light")));
    ASSERT_TRUE(store.synchronize());
    // Size and Sort are missing from the file, although allKeys() lists them, because they exist
    // only as defaults.
    EXPECT_EQ(platform::PropertyList::readFile(storePath()).value(),
              QVariant(QVariantMap{{QStringLiteral("Theme"), QStringLiteral("Light")}}));

    store.removeValue(QStringLiteral("Theme")); // the default shows through again
    EXPECT_EQ(store.value(QStringLiteral("Theme")), QVariant(QStringLiteral("Dark")));
}

TEST_F(SettingsStoreTest, InvalidValueRemovesAndUnsupportedValueIsRefused)
{
    SettingsStore store(storePath());
    store.setValue(QStringLiteral("a"), 1);
    // A QVariant without a value means removal. The nullptr variant used below is different: it is
    // valid but holds a type that no plist can store, so it is refused.
    store.setValue(QStringLiteral("a"), QVariant());
    EXPECT_FALSE(store.contains(QStringLiteral("a")));

    store.setValue(QStringLiteral("b"), QStringLiteral("kept"));
    // One bad item makes the whole list unacceptable, and the refusal leaves the earlier value of
    // b in place instead of removing it.
    store.setValue(QStringLiteral("b"), QVariantList{QVariant::fromValue(nullptr)});
    store.setValue(QStringLiteral("c"), QStringLiteral("bad\x01text"));
    EXPECT_EQ(store.value(QStringLiteral("b")), QVariant(QStringLiteral("kept")));
    store.setValue(QStringLiteral("bad\x02key"), 1);
    EXPECT_FALSE(store.contains(QStringLiteral("c")));
    EXPECT_FALSE(store.contains(QStringLiteral("bad\x02key")));
    // What was refused cannot block later writes of everything else.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(SettingsStore(storePath()).value(QStringLiteral("b")), QVariant(QStringLiteral("kept")));
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    struct Case { const char *name; QByteArray content; };
    // The first case cannot be parsed at all; the second is a readable plist whose root is an
    // array, which cannot serve as a set of keys. The explicit length of 9 keeps the leading zero
    // byte.
    const Case cases[] = {
        {"not xml", QByteArray("\x00\x01garbage", 9)},
        {"not a dictionary", QByteArray("<plist><array/></plist>")},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In the second round this replaces the good file that the first round's store wrote to
        // the same path.
        writeTempFile(QStringLiteral("Preferences/test.plist"), c.content);
        SettingsStore store(storePath());
        EXPECT_TRUE(store.allKeys().isEmpty());
        // The counter picks the expected name: ".corrupt" in round 0, then ".corrupt.1" in round 1
        // because the first name is already taken.
        const QString aside = storePath() + (round++ ? QStringLiteral(".corrupt.1") : QStringLiteral(".corrupt"));
        EXPECT_EQ(readAll(aside), c.content); // an earlier damaged copy is not overwritten
        store.setValue(QStringLiteral("fresh"), true);
        EXPECT_TRUE(store.synchronize());
    }
    EXPECT_EQ(readAll(storePath() + QStringLiteral(".corrupt")), cases[0].content);
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedAndStaysPending)
{
    // A regular file stands where the store needs a folder, which makes the write fail without
    // touching permissions.
    writeTempFile(QStringLiteral("blocker"), "a file where a folder should be");
    const QString path = dataRoot() + QStringLiteral("/blocker/settings.plist");
    {
        SettingsStore store(path);
        store.setValue(QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_FALSE(store.synchronize());
        // The failed write must not cost the value held in memory.
        EXPECT_EQ(store.value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
        // Nothing here creates a folder in place of the removed file, so the next synchronize()
        // can succeed only if the store makes it.
        QFile::remove(dataRoot() + QStringLiteral("/blocker"));
        EXPECT_TRUE(store.synchronize()); // still pending, so the next attempt writes it
    }
    EXPECT_EQ(SettingsStore(path).value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing)
{
    SettingsStore store(storePath());
    std::vector<std::thread> threads;
    // Each thread writes 200 keys of its own, such as "t3-199". The thread number is captured by
    // value because the loop variable goes on changing while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 200; ++i) {
                const QString key = QStringLiteral("t%1-%2").arg(t).arg(i);
                store.setValue(key, i);
                // No other thread touches this key, so a different value here would mean that a
                // concurrent write or save had disturbed it.
                if (store.value(key) != QVariant(qint64(i)))
                    ADD_FAILURE() << key.toStdString();
                // Saves at 0, 50, 100 and 150, so that writes to the file overlap with changes
                // made by the other threads.
                if (i % 50 == 0)
                    store.synchronize();
            }
        });
    for (auto &thread : threads)
        thread.join();
    ASSERT_TRUE(store.synchronize());
    // Four threads with 200 keys each make 800, counted in a new store so that the number reflects
    // the file.
    EXPECT_EQ(SettingsStore(storePath()).allKeys().size(), 800);
}
