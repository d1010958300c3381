#include "TestEnvironment.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace filvano::test {

void TestEnvironment::SetUp()
{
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
    platform::Paths::closeDataRoot();
    m_root.reset();
}

void TestEnvironment::guardClosedRoot()
{
    // Work a test leaves running must not reach the user's own folder once the root is gone.
    platform::Paths::setClosedRootHandler([] {
        ADD_FAILURE() << "the data root was used after its test had ended (work left running by a test)";
    });
}

QString TestEnvironment::dataRoot() const { return m_root ? m_root->path() : QString(); }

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
