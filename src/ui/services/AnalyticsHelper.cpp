/*
 * Reports usage events to an optional client and writes them to the log. startSession() finds the
 * key for the bundle identifier, marks the session started and passes the key on; from then on
 * logEvent() and setUserProperty() ask tracking() whether they may reach the client. The shared
 * state lives in one object behind state(). One mutex guards its fields and a second one lets a
 * single client call run at a time; the first is released before the client's methods are called.
 */
#include "ui/services/AnalyticsHelper.h"

#include "platform/foundation/Log.h"
#include "service/ServiceConfiguration.h"

#include <QStringList>
#include <array>
#include <mutex>

namespace {

// The position is the numeric value of the Screen enumerator, so both lists must keep the same
// order: "collection" is 0 and "statistic" is screenCount - 1. A name too many does not compile,
// but a missing one leaves a null pointer at the end, so add the name together with the
// enumerator.
const std::array<const char *, AnalyticsHelper::screenCount> screenNames = {
    "collection", "collectionList", "collectionWall", "collectionCoverFlow", "collectionCoverFlowLandscape",
    "collectionFilters", "collectionGroups", "searchInService", "searchInServiceDiscs", "searchInServiceMovies",
    "searchInServiceTVSeries", "barcodeScanner", "collectionItemDetails", "personalDataEditor", "episodes",
    "episodeDetails", "postersSelection", "contribution", "playController", "connectedDiscItems", "coverPreview",
    "backdropPreview", "addWatched", "addLentTo", "videoController", "youtubeVideoController", "persons",
    "personDetails", "releases", "trailers", "friends", "friendsList", "friendsWall", "friendsBlackList",
    "inFriendsCollection", "addFriend", "remote", "remoteSettings", "mediaCenterAddServer", "mouse", "trackpad",
    "mouseSettings", "duneAddServer", "customButtons", "whsSource", "whsProperties", "whsDownloads",
    "whsDownloadsSettings", "whsList", "settings", "parentalControlSettings", "copyCollection",
    "personalizationSettings", "collectionItemCellSettings", "clearCollection", "onlineCollection",
    "onlineCollectionPasswordRequest", "socialSettings", "newsletter", "traktTvIntegration", "chromecast",
    "boxSetsUpdate", "statistic",
};

// Covers report their loads from worker threads while the main thread starts the session or
// swaps the client, so the state is read and written under `mutex`.
struct State {
    // Not recursive: settings() and keyTable() lock it themselves, so they must not be called
    // while it is held.
    std::mutex mutex;
    // Made by the first settings() call and dropped by resetForTesting(); a reference obtained
    // before the reset is not valid after it.
    std::unique_ptr<AnalyticsHelper::AnalyticsSettings> settings;
    std::shared_ptr<AnalyticsClient> client;
    // Has no value until the once-only build in keyTable() fills it.
    std::optional<QHash<QString, QString>> keyTable;
    bool started = false;
    // Held while the client is called: it hears one call at a time.
    std::mutex clientMutex;
};

State &state()
{
    // Built on the first call, which the language makes thread-safe, so it does not depend on the
    // order in which static objects start.
    static State s;
    return s;
}

struct Tracking {
    bool on = false; // a started session with tracking allowed
    std::shared_ptr<AnalyticsClient> client;
};

// Takes a snapshot for one call. The copied shared_ptr keeps the client alive until that call
// ends, even if setClient() swaps it meanwhile.
Tracking tracking()
{
    Tracking now;
    bool started = false;
    {
        // The block has to end before settings() is asked below, because that locks the same mutex
        // and would deadlock.
        std::lock_guard lock(state().mutex);
        started = state().started;
        now.client = state().client;
    }
    // Before a session has started the settings are not even read.
    now.on = started && AnalyticsHelper::settings().eventsTrackingEnabled.value();
    return now;
}

// The key table is built once, on first use.
std::once_flag &keyTableOnce()
{
    static std::once_flag once;
    return once;
}

// Formats the parameters for the log in key order, for example {size = 100 x 150, url = ...}. A
// QSizeF needs its own branch because QVariant has no string conversion for it.
QString printed(const QVariantMap &parameters)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs.append(it.key() + QStringLiteral(" = ")
                     + (it.value().typeId() == QMetaType::QSizeF
                            ? QStringLiteral("%1 x %2").arg(it.value().toSizeF().width()).arg(it.value().toSizeF().height())
                            : it.value().toString()));
    return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

AnalyticsHelper::AnalyticsSettings::AnalyticsSettings()
{
    // Called in the body, when both items are constructed and the override of collectItems() is in
    // effect.
    initialize();
}

QList<SettingItemBase *> AnalyticsHelper::AnalyticsSettings::collectItems()
{
    return {&eventsTrackingEnabled, &crashReportingEnabled};
}

AnalyticsHelper::AnalyticsSettings &AnalyticsHelper::settings()
{
    // Covers only the creation and the lookup; callers use the returned reference without this
    // lock.
    std::lock_guard lock(state().mutex);
    if (!state().settings)
        state().settings = std::make_unique<AnalyticsSettings>();
    return *state().settings;
}

QString AnalyticsHelper::rawValue(Screen screen)
{
    // at() throws for a value outside the table instead of reading past it.
    return QString::fromLatin1(screenNames.at(size_t(screen)));
}

std::optional<AnalyticsHelper::Screen> AnalyticsHelper::screenFromRawValue(const QString &rawValue)
{
    // An exact, case-sensitive match; an unknown name gives no screen.
    for (size_t i = 0; i < screenNames.size(); ++i)
        if (rawValue == QLatin1String(screenNames.at(i)))
            return Screen(i);
    return std::nullopt;
}

QString AnalyticsHelper::GeneralEvent::name() const
{
    switch (kind) {
    case Kind::sessionStarted: return QStringLiteral("Session.Start");
    case Kind::screenPresented: return QStringLiteral("Screen.Open");
    case Kind::coverLoaded: return QStringLiteral("Cover.Loaded");
    case Kind::memoryWarningOccured: return QStringLiteral("Memory.Ended");
    }
    // Reached only by a value outside the enum; with no default branch the compiler can warn about
    // a new Kind.
    return {};
}

QVariantMap AnalyticsHelper::GeneralEvent::parameters() const
{
    switch (kind) {
    case Kind::screenPresented: return {{QStringLiteral("name"), rawValue(screen)}};
    case Kind::coverLoaded:
        return {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}, {QStringLiteral("size"), size}};
    case Kind::sessionStarted:
    case Kind::memoryWarningOccured: break;
    }
    return {};
}

void AnalyticsHelper::GeneralEvent::send() const
{
    logEvent(name(), parameters());
}

QHash<QString, QString> AnalyticsHelper::keyTable()
{
    // Threads that arrive during the build wait here, so none of them sees the table unfilled.
    std::call_once(keyTableOnce(), [] {
        std::lock_guard lock(state().mutex);
        if (state().keyTable)
            return;
        QHash<QString, QString> table;
        // An unset variable reads as an empty string, and skipping empty parts turns that into an
        // empty table.
        const QStringList entries = qEnvironmentVariable(keyTableVariable).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &entry : entries) {
            // Splits at the first "=", so a key may contain one itself: "a.b=K=1" gives the key
            // "K=1". Entries with no "=" (-1) or no identifier (0) are dropped, and a repeated
            // identifier keeps its last key.
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            if (equals > 0)
                table.insert(entry.left(equals).trimmed(), entry.mid(equals + 1).trimmed());
        }
        state().keyTable = table;
    });
    std::lock_guard lock(state().mutex);
    // Returns a copy, which the caller can read without the lock.
    return state().keyTable.value_or(QHash<QString, QString>());
}

void AnalyticsHelper::startSession()
{
    const QString identifier = ServiceConfiguration::bundleIdentifier();
    if (identifier.isEmpty())
        return;
    const QString key = keyTable().value(identifier);
    if (key.isEmpty())
        return;
    AnalyticsSettings &values = settings();
    const bool crashReporting = values.crashReportingEnabled.value();
    // Either permission starts the session. With crash reporting alone the client gets its
    // session, but tracking() stays off and events are only logged.
    if (crashReporting || values.eventsTrackingEnabled.value()) {
        platform::logLine(QStringLiteral("%1: starting the session, crash reporting %2")
                              .arg(serviceName, crashReporting ? QStringLiteral("enabled") : QStringLiteral("disabled")));
        std::shared_ptr<AnalyticsClient> client;
        {
            std::lock_guard lock(state().mutex);
            client = state().client;
            // Set even without a client, so events are then logged as enabled.
            state().started = true;
        }
        if (client) {
            std::lock_guard calling(state().clientMutex);
            client->startSession(key, crashReporting, 1);
        }
    } else {
        platform::logLine(QStringLiteral("%1: crash reporting and event tracking are disabled").arg(serviceName));
    }
}

bool AnalyticsHelper::isSessionStarted()
{
    std::lock_guard lock(state().mutex);
    return state().started;
}

void AnalyticsHelper::logEvent(const QString &name, const QVariantMap &parameters)
{
    // One snapshot decides the whole call, so the log line and the client call agree.
    const Tracking now = tracking();
    if (now.on) {
        platform::logLine(QStringLiteral("%1: eventName: %2; parameters: %3").arg(serviceName, name, printed(parameters)));
        if (now.client) {
            std::lock_guard calling(state().clientMutex);
            now.client->logEvent(name, parameters);
        }
    } else {
        platform::logLine(
            QStringLiteral("%1 [disabled]: eventName:%2; parameters: %3").arg(serviceName, name, printed(parameters)));
    }
}

void AnalyticsHelper::setUserProperty(const QString &name, const QString &value)
{
    // Without a client the property is logged as disabled even while tracking is on, unlike an
    // event.
    if (const Tracking now = tracking(); now.on && now.client) {
        std::lock_guard calling(state().clientMutex);
        now.client->setUserProperty(name, value);
    } else {
        platform::logLine(QStringLiteral("%1 [disabled]: userProperty:%2 = %3").arg(serviceName, name, value));
    }
}

void AnalyticsHelper::setClient(std::shared_ptr<AnalyticsClient> client)
{
    // Does not wait for a call in progress: that one finishes on the client it has already copied.
    std::lock_guard lock(state().mutex);
    state().client = std::move(client);
}

void AnalyticsHelper::setKeyTableForTesting(const QHash<QString, QString> &table)
{
    keyTable(); // the once-only build has run
    std::lock_guard lock(state().mutex);
    state().keyTable = table;
}

void AnalyticsHelper::resetForTesting()
{
    // Locks the mutex itself, so it comes before the block below. The environment is not read
    // again afterwards: the table stays empty until a test sets one.
    setKeyTableForTesting({});
    // Declared outside the block so that the client is released after the lock; a destructor
    // calling back into this class would otherwise deadlock.
    std::shared_ptr<AnalyticsClient> client;
    {
        std::lock_guard lock(state().mutex);
        state().started = false;
        state().settings.reset();
        client = std::move(state().client);
    }
}

void sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen screen)
{
    AnalyticsHelper::GeneralEvent::screenPresented(screen).send();
}
