#pragma once

// The crash-report offer at launch. Capture and upload come with the crash-report screens;
// until then no report is ever pending and the check does nothing.
class CrashReporter {
public:
    static void handleCrashReportIfPending();
};
