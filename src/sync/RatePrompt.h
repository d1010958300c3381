#pragma once

#include <QDateTime>
#include <functional>

// The paced request to rate the application, run after a synchronisation that ended well. Per
// application version it asks at most until the user rates or declines; a declined version is
// later answered by the system's own review request where the system offers one.
class RatePrompt {
public:
    using Clock = std::function<QDateTime()>;

    static inline const QString versionsKey = QStringLiteral("kRateAppVersions");
    static inline const QString lastDateKey = QStringLiteral("kRateAppLastDate");
    static inline const QString delayKey = QStringLiteral("kRateAppDelay");
    static inline const QString laterCountKey = QStringLiteral("kRateAppLaterCount");
    static inline const QString firstRunKey = QStringLiteral("FirstRun");
    // The store's review page; the environment variable replaces the configured address.
    static inline const char *reviewPageVariable = "FILVANO_REVIEW_PAGE_URL";

    // Main thread.
    static void askForRateIfNeeded();

    // Tests: the clock of the day counts; null restores the system clock.
    static void setClock(Clock clock);
    // Opens the store's review page; null restores the default (the configured address, if any).
    static void setReviewPageOpener(std::function<void()> opener);
    // The system's in-application review request; null: the system offers none.
    static void setSystemReviewRequest(std::function<void()> request);
};
