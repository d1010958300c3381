#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {

// Base of tests that touch files, settings or credentials: each test gets its own temporary
// data root, a fresh standard settings store and an empty in-memory keychain, and everything
// is put back afterwards.
class TestEnvironment : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary data root of this test.
    QString dataRoot() const;
    // Fails the running test when anything asks for the data root while it is closed.
    static void guardClosedRoot();

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

// The test program's own home for the whole run: HOME, the XDG data, config, cache and state
// folders and TMPDIR point into one temporary folder, so what a library or the web engine keeps
// in a standard location never lands in the user's home, and the tests' temporary folders go
// with it. The data root stays closed (and guarded) until a test sets its own. Made first thing
// in main(), before any thread reads the environment; the folder goes with the object or on
// remove().
class TestProcessHome {
public:
    explicit TestProcessHome(const char *program);
    ~TestProcessHome();
    TestProcessHome(const TestProcessHome &) = delete;
    TestProcessHome &operator=(const TestProcessHome &) = delete;
    void remove();

private:
    std::unique_ptr<QTemporaryDir> m_folder; // none in a child that lives in its parent's home
};

// Fails the run when the data root of a test that has ended was made again (work left running
// wrote into it) and was not caught by a later test's set-up.
class EndedRootsCheck : public ::testing::Environment {
public:
    void TearDown() override;
};

// Writes content to name (a relative path, folders made as needed) under the current test's
// data root and returns the full path; fails the test when it cannot.
QString writeTempFile(const QString &name, const QByteArray &content);

} // namespace filvano::test
