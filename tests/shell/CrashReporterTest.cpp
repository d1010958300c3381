/*
 * Crashes a forked child process with crash capture armed, then examines in the parent the report
 * file the child left behind. The tests follow that file through the next launch: the prompt, the
 * upload, the deletion after success and the keeping of it after a failure. Because the file
 * outlives the child, the fixture clears it before and after a test.
 */
#include "ShellFixture.h"
#include "app/OverlayAlerts.h"

#include "app/CrashReporter.h"
#include "platform/views/TextField.h"
#include "ui/services/AnalyticsHelper.h"

#include <QApplication>
#include <QFile>
#include <csignal>
#include <sys/wait.h>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined with && above: a preprocessor without __has_feature could not parse
// the call in the same condition.
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

class CrashReporterTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CrashReporter::resetForTesting();
        CrashReporter::clearCrashReports();
    }
    // The reporter is put back while the base fixture is still up, so that no report passes to the
    // next test.
    void TearDown() override
    {
        CrashReporter::resetForTesting();
        CrashReporter::clearCrashReports();
        AppTest::TearDown();
    }
    // A child process arms capture, as a launch does, and crashes.
    static void crashInChild()
    {
        // The fast style forks and runs the statement at once, so the child starts with the
        // parent's settings as they stand at that point in the test.
        GTEST_FLAG_SET(death_test_style, "fast");
        EXPECT_EXIT(
            {
                CrashReporter::enable();
                std::raise(SIGSEGV);
            },
            diedOfTheSignal, "");
    }
    // With capture armed the reporter hands the signal to its default action, under
    // AddressSanitizer too; a signal nothing else handles AddressSanitizer reports and exits with 1.
    static bool diedOfTheSignal(int status)
    {
        if (testing::KilledBySignal(SIGSEGV)(status))
            return true;
        return underAddressSanitizer && WIFEXITED(status) && WEXITSTATUS(status) != 0;
    }
    // A file that cannot be opened gives an empty array, the same as an empty report.
    static QByteArray pendingReport()
    {
        QFile file(CrashReporter::reportPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs the main queue until the line is logged, and gives false if ten seconds pass without
    // it.
    bool waitForLog(const QString &line)
    {
        return platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return logged(line); });
    }
};

TEST_F(CrashReporterTest, ACrashLeavesAReportWithoutTheUsersData)
{
    crashInChild();
    ASSERT_TRUE(CrashReporter::crashReportPending());
    const QByteArray report = pendingReport();
    // Where SIGSEGV is 11, as on Linux, the report has to begin with "Signal: 11" and go on with
    // the version on the next line.
    EXPECT_TRUE(report.startsWith(QByteArray(QByteArray("Signal: ") + QByteArray::number(SIGSEGV) + "\nVersion: ")));
    EXPECT_TRUE(report.contains("\nTime: "));
    EXPECT_TRUE(report.contains("\nBacktrace:\n"));
    EXPECT_FALSE(report.contains(username.toUtf8()));
    EXPECT_FALSE(report.contains(qgetenv("HOME")));
}

TEST_F(CrashReporterTest, TheNextLaunchAsksFirstAndSendsTheReport)
{
    crashInChild();
    QStringList steps;
    // Set before the launch call, or the first step would be missed.
    delegate->setLaunchStepObserver([&steps](const QString &step) { steps.append(step); });
    delegate->didFinishLaunchingWithOptions({});
    // The prompt came before any start-up screen, and the start-up went on behind it.
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), QStringLiteral("handleCrashReportIfPending"));
    waitForListLoaded();
    // The prompt is on top of the application's window, once: in a window of its own it opened
    // behind the application's and nobody ever saw it.
    const QString prompt = QStringLiteral("Please describe what you were doing at the time of the crash");
    int prompts = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *other = dynamic_cast<platform::Window *>(widget))
            prompts += int(overlayAlertTexts(other).count(prompt));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(overlayAlertTexts(window()).contains(prompt));
    platform::Button *ok = alertButton(QStringLiteral("OK"));
    ASSERT_TRUE(ok);
    // Marks the end of the command log before the tap, so that only what the tap causes is
    // compared.
    const int from = service->commandLog().size();
    harness.tap(ok);
    ASSERT_TRUE(waitForLog(QStringLiteral("Crash report send success")));
    const QStringList commands = service->commandLog().mid(from);
    EXPECT_LT(commands.indexOf(QStringLiteral("UploadFileV2")), commands.indexOf(QStringLiteral("ReportIOSCrash")));
    const auto reports = service->account(username).crashReports;
    ASSERT_EQ(reports.size(), 1);
    // OK is tapped with nothing typed: the report still goes out, with an empty description and a
    // file name.
    EXPECT_EQ(reports.first().value(QStringLiteral("description")), QString());
    EXPECT_FALSE(reports.first().value(QStringLiteral("filename")).isEmpty());
    EXPECT_FALSE(CrashReporter::crashReportPending());
}

TEST_F(CrashReporterTest, AFailedUploadKeepsTheReport)
{
    crashInChild();
    // Only the upload is made to fail, which is enough to keep the file on disk and the account
    // without a report.
    service->setStatusOverride(QStringLiteral("UploadFileV2"), QStringLiteral("failed"), QStringLiteral("Quota exceeded"));
    CrashReporter::handleCrashReportWithDescription(QStringLiteral("Scanning"), pendingReport());
    EXPECT_TRUE(CrashReporter::crashReportPending());
    EXPECT_TRUE(service->account(username).crashReports.isEmpty());

    service->clearOverrides();
    // The kept file is read again and sent without a description; once the service accepts it, the
    // file is gone.
    CrashReporter::handleCrashReportWithDescription(std::nullopt, pendingReport());
    EXPECT_FALSE(CrashReporter::crashReportPending());
}

TEST_F(CrashReporterTest, WithCrashReportingOffNothingIsCapturedOrSent)
{
    crashInChild();
    // Asserted first, so that the absence checked below means a removal and not a capture that
    // never worked.
    ASSERT_TRUE(CrashReporter::crashReportPending());
    AnalyticsHelper::settings().crashReportingEnabled.setValue(false);
    // The earlier report goes unsent; a later crash leaves none.
    CrashReporter::handleCrashReportIfPending();
    EXPECT_FALSE(CrashReporter::crashReportPending());
    // This child is forked after the setting was switched off and inherits it, so arming capture
    // has no effect there.
    crashInChild();
    EXPECT_FALSE(CrashReporter::crashReportPending());
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("UploadFileV2")));
    // Neither SetUp nor TearDown here touches this setting, so the test switches it back itself.
    AnalyticsHelper::settings().crashReportingEnabled.setValue(true);
}

} // namespace
} // namespace filvano::test
