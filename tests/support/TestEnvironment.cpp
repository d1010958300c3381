#include "TestEnvironment.h"

#include "database/StoredCollectionArrangement.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace filvano::test {

namespace {

// Names the home of the test program that started this one, for its children.
const char *const homeVariable = "FILVANO_TEST_HOME";

// The roots of the tests that have ended in this process (the main thread's only).
QStringList &endedRoots()
{
    static QStringList roots;
    return roots;
}

// A root that exists again was recreated by work its test left running; it is reported and
// removed so that nothing stays behind.
void failOnRecreatedRoots()
{
    for (const QString &root : std::as_const(endedRoots())) {
        if (!QFileInfo::exists(root))
            continue;
        // What is in it names the writer.
        QStringList found;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext() && found.size() < 8)
            found.append(QDir(root).relativeFilePath(it.next()));
        ADD_FAILURE() << "the data root " << root.toStdString()
                      << " of an ended test was made again (work left running by a test); it holds: "
                      << found.join(QStringLiteral(", ")).toStdString();
        QDir(root).removeRecursively();
    }
}

void failOnClosedRootUse()
{
    // Work a test leaves running must not reach the user's own folder once the root is gone.
    platform::Paths::setClosedRootHandler([] {
        ADD_FAILURE() << "the data root was asked for while no test's root was set: work left running by an "
                         "ended test, or a test that needs a root without the test environment";
    });
}

} // namespace

void TestEnvironment::SetUp()
{
    failOnRecreatedRoots();
    m_root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_root->isValid()) << m_root->errorString().toStdString();
    platform::SettingsStore::resetStandard();
    platform::Paths::setDataRoot(m_root->path());
    guardClosedRoot();
    platform::Keychain::setBackendForTesting(std::make_unique<platform::KeychainBackendMemory>());
}

void TestEnvironment::TearDown()
{
    // The store writes itself out on reset, so it goes while its folder still exists.
    platform::SettingsStore::resetStandard();
    platform::Keychain::setBackendForTesting(std::make_unique<platform::KeychainBackendMemory>());
    // The collection list is kept beside the catalogue in the background: written before its
    // folder goes.
    StoredCollectionArrangement::waitForSaves();
    platform::Paths::closeDataRoot();
    if (m_root) {
        endedRoots().append(m_root->path());
        m_root.reset();
    }
    failOnRecreatedRoots();
}

void TestEnvironment::guardClosedRoot() { failOnClosedRootUse(); }

QString TestEnvironment::dataRoot() const { return m_root ? m_root->path() : QString(); }

TestProcessHome::TestProcessHome(const char *program)
{
    // A program the test runs again as a child (a death test, say) lives in its parent's home,
    // so that what it leaves when it dies goes with the parent's.
    const QString inherited = qEnvironmentVariable(homeVariable);
    if (inherited.isEmpty() || !QFileInfo(inherited).isDir()) {
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/filvano-home-")
                                                   + QFileInfo(QFile::decodeName(program)).fileName()
                                                   + QStringLiteral("-XXXXXX"));
        if (!m_folder->isValid())
            qFatal("No home folder for the test program: %s", qPrintable(m_folder->errorString()));
        const QString home = m_folder->path();
        const struct {
            const char *name;
            const char *folder;
        } locations[] = {{"HOME", ""},
                         {"XDG_DATA_HOME", "/.local/share"},
                         {"XDG_CONFIG_HOME", "/.config"},
                         {"XDG_CACHE_HOME", "/.cache"},
                         {"XDG_STATE_HOME", "/.local/state"},
                         {"TMPDIR", "/tmp"}};
        for (const auto &location : locations) {
            const QString path = home + QLatin1String(location.folder);
            QDir().mkpath(path);
            qputenv(location.name, QFile::encodeName(path));
        }
        qputenv(homeVariable, QFile::encodeName(home));
    }
    // A test that touches files sets its own root; any other gets no folder at all.
    platform::Paths::closeDataRoot();
    failOnClosedRootUse();
}

TestProcessHome::~TestProcessHome() = default;

void TestProcessHome::remove()
{
    if (m_folder)
        m_folder->remove();
}

void EndedRootsCheck::TearDown() { failOnRecreatedRoots(); }

QString writeTempFile(const QString &name, const QByteArray &content)
{
    const QString path = platform::Paths::dataRoot() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    EXPECT_TRUE(written) << "cannot write " << path.toStdString();
    return path;
}

} // namespace filvano::test
