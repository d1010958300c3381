/*
 * Checks which names may serve as a single path component, and that the data root is closed to
 * other users. The second test works on real files in a temporary folder and reads their
 * permission bits back, for a new root, for an existing open one and for what is written
 * afterwards.
 */
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Paths, SafePathComponents)
{
    struct Case { const char *name; bool safe; };
    // Passing names use ASCII letters, digits, dot, dash and underscore. The trailing newline has
    // its own case because a pattern ending in $ would let it through.
    const Case cases[] = {
        {"12345.7", true}, {"abc-DEF_09", true}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"../etc", false}, {"a b", false}, {"a\\b", false}, {"abc\n", false}, {"caf\xc3\xa9", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Paths::isSafePathComponent(QString::fromUtf8(c.name)), c.safe);
    }
}

// The data root and the catalogue were world-readable (0755 / 0644) although they hold the
// user's loans, ratings, purchases and names.
TEST(Paths, TheDataRootAndEverythingInItArePrivate)
{
    // A path that cannot be read gives -1, which matches no expected mode.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // Under this common mask new folders get 0755 and new files 0644, so private modes below
    // cannot come from a strict mask in the caller's environment. The mask belongs to the whole
    // process and is put back at the end.
    const mode_t previousMask = ::umask(022);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const QString fresh = folder.filePath(QStringLiteral("fresh"));
    platform::Paths::setDataRoot(fresh);
    EXPECT_EQ(platform::Paths::dataRoot(), fresh);
    EXPECT_EQ(modeOf(fresh), 0700);

    // A root an earlier version left open.
    const QString old = folder.filePath(QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(old + QStringLiteral("/Documents/.Database")));
    QFile catalogue(old + QStringLiteral("/Documents/.Database/movies.sqlite"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
    catalogue.close();
    for (const QString &path : QStringList{old, old + QStringLiteral("/Documents"), old + QStringLiteral("/Documents/.Database")})
        ::chmod(QFile::encodeName(path).constData(), 0755);
    ::chmod(QFile::encodeName(catalogue.fileName()).constData(), 0644);
    platform::Paths::setDataRoot(old);
    platform::Paths::keepPrivate();
    EXPECT_EQ(modeOf(old), 0700);
    EXPECT_EQ(modeOf(old + QStringLiteral("/Documents/.Database")), 0700);
    EXPECT_EQ(modeOf(catalogue.fileName()), 0600);
    // What the program writes from now on.
    QFile later(old + QStringLiteral("/later.txt"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.close();
    EXPECT_EQ(modeOf(later.fileName()), 0600);
    ASSERT_TRUE(QDir().mkpath(old + QStringLiteral("/Caches/x")));
    EXPECT_EQ(modeOf(old + QStringLiteral("/Caches/x")), 0700);

    ::umask(previousMask);
    // Runs before folder goes out of scope and deletes the tree the root lies in.
    platform::Paths::closeDataRoot();
}
