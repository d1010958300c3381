/*
 * Decides whether the user is asked to rate the application and records the answer in the
 * settings. The check reads the version's entry, the last rating date, the delay and the count of
 * postponements, turns the dates into whole days, and shows the alert only once a threshold has
 * passed. Its buttons write back the values that the next check reads, so the pacing lives in the
 * settings rather than in memory. The clock, page opener and system request are replaceable hooks
 * behind one mutex.
 */
#include "sync/RatePrompt.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "service/ServiceConfiguration.h"
#include "settings/UserDefaultsManager.h"
#include "settings/Presenter.h"

#include <QDesktopServices>
#include <QUrl>
#include <mutex>

namespace {

struct RateHooks {
    std::mutex mutex;
    RatePrompt::Clock clock;
    std::function<void()> reviewPageOpener;
    std::function<void()> systemReviewRequest;
};

RateHooks &rateHooks()
{
    static RateHooks instance;
    return instance;
}

// Returns a copy taken under the lock, so the caller runs the hook unlocked; a hook that sets
// another hook would otherwise deadlock on the non-recursive mutex.
template <typename F>
F rateHook(F RateHooks::*member)
{
    std::lock_guard lock(rateHooks().mutex);
    return rateHooks().*member;
}

QDateTime now()
{
    const auto clock = rateHook(&RateHooks::clock);
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void openReviewPage()
{
    if (const auto opener = rateHook(&RateHooks::reviewPageOpener)) {
        opener();
        return;
    }
    const QUrl page(qEnvironmentVariable(RatePrompt::reviewPageVariable));
    // With the variable unset the URL is empty and nothing opens.
    if (page.isValid() && !page.isEmpty())
        QDesktopServices::openUrl(page);
}

// Whole days between the two dates, whichever comes first.
qint64 daysBetween(const QDateTime &from, const QDateTime &to)
{
    // Integer division drops the part day: 5 days and 23 hours count as 5. An invalid date makes
    // secsTo return 0, so without a stored first run or last date the count stays 0 and no
    // question comes.
    return qAbs(from.secsTo(to) / (24 * 60 * 60));
}

// One rating answer: the version's entry and the values the answer writes.
struct RateAnswer {
    QString version;
    // The whole map as read before asking; an entry of true means rated, false means declined, and
    // a missing one means still unanswered.
    QVariantMap versions;

    void store(bool rated, const QVariantMap &values) const
    {
        auto &defs = UserDefaultsManager::sharedManager().defs();
        QVariantMap changed = versions;
        changed.insert(version, rated);
        defs.setValue(RatePrompt::versionsKey, changed);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defs.setValue(it.key(), it.value());
        defs.synchronize();
    }

    // Restarts the pacing: the last date set here makes later day counts start from this day
    // instead of the first run.
    void rated() const
    {
        store(true, {{RatePrompt::laterCountKey, qint64(0)}, {RatePrompt::delayKey, qint64(0)},
                     {RatePrompt::lastDateKey, now()}});
    }
};

} // namespace

void RatePrompt::setClock(Clock clock)
{
    std::lock_guard lock(rateHooks().mutex);
    rateHooks().clock = std::move(clock);
}

void RatePrompt::setReviewPageOpener(std::function<void()> opener)
{
    std::lock_guard lock(rateHooks().mutex);
    rateHooks().reviewPageOpener = std::move(opener);
}

void RatePrompt::setSystemReviewRequest(std::function<void()> request)
{
    std::lock_guard lock(rateHooks().mutex);
    rateHooks().systemReviewRequest = std::move(request);
}

void RatePrompt::askForRateIfNeeded()
{
    const QString version = ServiceConfiguration::appVersion();
    if (version.isEmpty()) {
        platform::logLine(QStringLiteral("Error: empty application version by key CFBundleShortVersionString."));
        return;
    }
    auto &defs = UserDefaultsManager::sharedManager().defs();
    const RateAnswer answer{version, defs.value(versionsKey).toMap()};
    if (answer.versions.value(version).toBool()) {
        platform::logLine(QStringLiteral("Application already rated"));
        return;
    }
    const QDateTime firstRun = defs.value(firstRunKey).toDateTime();
    const QDateTime lastDate = defs.value(lastDateKey).toDateTime();
    const qint64 delay = defs.value(delayKey).toLongLong();
    const qint64 laterCount = defs.value(laterCountKey).toLongLong();
    const bool hasLastDate = lastDate.isValid();
    const qint64 days = daysBetween(hasLastDate ? lastDate : firstRun, now());

    if (answer.versions.contains(version)) {
        // Declined or postponed three times: the system's own request, once it is due.
        platform::logf("Days between cancel rate and rate request: %ld", days);
        // A decline on day 18 stores a delay of 18, so this is due from day 29. The version is
        // marked as rated first, so it happens once, even where no system request is set.
        if (days > delay + 10) {
            answer.rated();
            if (const auto request = rateHook(&RateHooks::systemReviewRequest))
                request();
        }
        return;
    }

    qint64 threshold;
    qint64 laterDelay;
    if (hasLastDate) {
        platform::logf("Days between rate requests: %ld", days);
        threshold = delay + 7;
        // After an earlier rating, "Later" on day 8 stores 6, so the next question comes from day
        // 14.
        laterDelay = qMax(days, qint64(7)) - 2;
    } else {
        platform::logf("Days between first app run and rate request: %ld", days);
        // With a delay of 0 the question comes from day 6. "Later" on that day stores 6, which
        // moves the threshold to 11 and the next question to day 12.
        threshold = delay + 5;
        laterDelay = qMax(days, qint64(5));
    }
    const qint64 declineDelay = qMax(days, qint64(10));
    if (days <= threshold)
        return;

    const QString message = hasLastDate
        ? QStringLiteral("Prior version ratings does not apply to new updates. By updating your rating when a new "
                         "version is available, you help us to provide a continued quality service and future "
                         "feature additions. Thank you for your support!")
        : QStringLiteral("By rating the app, you help us to provide a continued quality service and future feature "
                         "additions. Thank you for your support!");
    const auto decline = [answer, declineDelay] { answer.store(false, {{delayKey, declineDelay}}); };
    const QList<Presenter::Action> actions{
        {platform::localized(QStringLiteral("No Thanks")), Presenter::Action::Style::Cancel,
         [decline] { decline(); }},
        {platform::localized(QStringLiteral("Rate It!")), Presenter::Action::Style::Default,
         [answer] {
             openReviewPage();
             answer.rated();
         }},
        {platform::localized(QStringLiteral("Later")), Presenter::Action::Style::Default,
         [decline, laterCount, laterDelay] {
             const qint64 count = laterCount + 1;
             // The third postponement counts as declining: the version gets its false entry and
             // this alert stops for it.
             if (count >= 3) {
                 decline();
                 return;
             }
             auto &defs = UserDefaultsManager::sharedManager().defs();
             defs.setValue(laterCountKey, count);
             defs.setValue(delayKey, laterDelay);
         }},
    };
    // Unasked, nothing is answered: the question comes again after the next synchronisation.
    Presenter::showAlert({platform::localized(QStringLiteral("Do you enjoy Filvano?")), platform::localized(message), actions});
}
