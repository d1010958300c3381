#pragma once

#include "settings/SettingItem.h"
#include "settings/Settings.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

// A hosted analytics client: a session started with an API key, named events with parameters,
// user properties. None exists on this desktop; tests install a recording one. Calls come from
// any thread, one at a time.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void startSession(const QString &apiKey, bool crashReporting, int logLevel) = 0;
    virtual void logEvent(const QString &name, const QVariantMap &parameters) = 0;
    virtual void setUserProperty(const QString &name, const QString &value) = 0;
};

// The usage events of the application. A session starts at launch only for a bundle identifier
// in the key table and when the user allows crash reporting or event tracking; every event is
// written to the console and reaches the client only while tracking is on in a started session.
class AnalyticsHelper {
public:
    static inline const QString serviceName = QStringLiteral("Analytics");
    // The key table: "bundle.identifier=KEY" pairs separated by ";", kept out of the repository.
    static inline const char *keyTableVariable = "FILVANO_ANALYTICS_KEYS";

    class AnalyticsSettings : public Settings {
    public:
        AnalyticsSettings();
        SettingItem<bool> eventsTrackingEnabled{QStringLiteral("Filvano.Settings.eventsTrackingEnabled"), true, false, true};
        SettingItem<bool> crashReportingEnabled{QStringLiteral("Filvano.Settings.crashReportingEnabled"), true, false, true};

    protected:
        QList<SettingItemBase *> collectItems() override;
    };
    static AnalyticsSettings &settings();

    // The screens that report themselves when they have appeared; raw values are the names.
    enum class Screen {
        collection, collectionList, collectionWall, collectionCoverFlow, collectionCoverFlowLandscape,
        collectionFilters, collectionGroups, searchInService, searchInServiceDiscs, searchInServiceMovies,
        searchInServiceTVSeries, barcodeScanner, collectionItemDetails, personalDataEditor, episodes,
        episodeDetails, postersSelection, contribution, playController, connectedDiscItems, coverPreview,
        backdropPreview, addWatched, addLentTo, videoController, youtubeVideoController, persons, personDetails,
        releases, trailers, friends, friendsList, friendsWall, friendsBlackList, inFriendsCollection, addFriend,
        remote, remoteSettings, mediaCenterAddServer, mouse, trackpad, mouseSettings, duneAddServer,
        customButtons, whsSource, whsProperties, whsDownloads, whsDownloadsSettings, whsList, settings,
        parentalControlSettings, copyCollection, personalizationSettings, collectionItemCellSettings,
        clearCollection, onlineCollection, onlineCollectionPasswordRequest, socialSettings, newsletter,
        traktTvIntegration, chromecast, boxSetsUpdate, statistic,
    };
    static constexpr int screenCount = int(Screen::statistic) + 1;
    static QString rawValue(Screen screen);
    static std::optional<Screen> screenFromRawValue(const QString &rawValue);

    struct GeneralEvent {
        enum class Kind { sessionStarted, screenPresented, coverLoaded, memoryWarningOccured };
        Kind kind = Kind::sessionStarted;
        Screen screen = Screen::collection; // screenPresented
        QUrl url;                           // coverLoaded
        QSizeF size;                        // coverLoaded

        static GeneralEvent sessionStarted() { return make(Kind::sessionStarted); }
        static GeneralEvent screenPresented(Screen screen)
        {
            GeneralEvent event = make(Kind::screenPresented);
            event.screen = screen;
            return event;
        }
        static GeneralEvent coverLoaded(const QUrl &url, const QSizeF &size)
        {
            GeneralEvent event = make(Kind::coverLoaded);
            event.url = url;
            event.size = size;
            return event;
        }
        static GeneralEvent memoryWarningOccured() { return make(Kind::memoryWarningOccured); }

        QString name() const;
        QVariantMap parameters() const;
        void send() const;

    private:
        static GeneralEvent make(Kind kind)
        {
            GeneralEvent event;
            event.kind = kind;
            return event;
        }
    };

    static void startSession();
    static bool isSessionStarted();
    static void logEvent(const QString &name, const QVariantMap &parameters);
    static void setUserProperty(const QString &name, const QString &value);

    // The client sessions and events go to; none by default.
    static void setClient(std::shared_ptr<AnalyticsClient> client);
    // Tests: replaces the key table (identifier -> key); forgets session, settings, client and
    // key table.
    static void setKeyTableForTesting(const QHash<QString, QString> &table);
    static void resetForTesting();

private:
    static QHash<QString, QString> keyTable();
};

// What every later screen calls once it has appeared.
void sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen screen);
