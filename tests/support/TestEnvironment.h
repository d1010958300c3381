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

// Writes content to name (a relative path, folders made as needed) under the current test's
// data root and returns the full path; fails the test when it cannot.
QString writeTempFile(const QString &name, const QByteArray &content);

} // namespace filvano::test
