#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Crash capture and the report offer at launch. Capture is our own signal handler: on a fatal
// signal it writes a small report (signal, version, time, backtrace; nothing of the user's)
// into the private root on an alternate stack with async-signal-safe calls only, then lets the
// signal take its course. At the next launch the user is asked to describe what happened and
// the report goes to the service.
class CrashReporter {
public:
    // Arms capture unless the user turned crash reporting off; with it off a pending report is
    // deleted unsent. Called first at launch; later calls do nothing.
    static void enable();
    // Installs the handlers whatever the setting; false (logged) when that failed.
    static bool armCapture();
    // Prepares the offer of a pending report; showCrashReportOffer puts it on screen. On a
    // desktop a window of its own would open behind the application's, so the offer waits for
    // that window and shows over whatever it holds.
    static void handleCrashReportIfPending();
    static void showCrashReportOffer();
    static bool crashReportPending();
    // The pending report's bytes; none when it cannot be read.
    static std::optional<QByteArray> loadPendingCrashReport();
    // Uploads the report and sends it with the description; purges it when the service took it.
    // Blocks: never on the main thread.
    static void handleCrashReportWithDescription(const std::optional<QString> &description, const QByteArray &crashData);
    static void clearCrashReports();

    // Where the report of a crash is written.
    static QString reportPath();
    // Tests: disarms and forgets that capture was enabled.
    static void resetForTesting();
};
