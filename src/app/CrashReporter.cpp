#include "app/CrashReporter.h"

void CrashReporter::handleCrashReportIfPending() {}
