#pragma once

#include "settings/GroupConfiguration.h"
#include "settings/SettingsPart.h"

#include <QString>
#include <QVariantMap>

// How the lists and browsers show the collection, a friend's collection, releases, trailers
// and posters: view type, sort, feed, country; the saved filter and the group configurations.
//
// A part of the one settings store (see SettingsPart).
class ListViewSettings : public SettingsPart<ListViewSettings> {
public:
    static inline const QString selectedFilterDidChangeNotification = QStringLiteral("SelectedFilterDidChange");

    qint64 friendCollectionFeedType() const;
    void setFriendCollectionFeedType(qint64 type);
    qint64 friendCollectionViewType() const;
    void setFriendCollectionViewType(qint64 type);
    qint64 friendCollectionSortByType() const;
    void setFriendCollectionSortByType(qint64 type);
    qint64 friendCollectionSortDirection() const;
    void setFriendCollectionSortDirection(qint64 direction);
    qint64 collectionViewType() const;
    void setCollectionViewType(qint64 type);
    qint64 collectionSortByType() const;
    void setCollectionSortByType(qint64 type); // sets the key's natural direction and reloads
    qint64 collectionSortDirection() const;
    void setCollectionSortDirection(qint64 direction); // reloads the collection list
    qint64 releasesCollectionViewType() const;
    void setReleasesCollectionViewType(qint64 type);
    qint64 trailersCollectionViewType() const;
    void setTrailersCollectionViewType(qint64 type);
    qint64 releasesDiscType() const;
    void setReleasesDiscType(qint64 type);
    QVariantMap releasesCountryInfo() const;
    void setReleasesCountryInfo(const QVariantMap &info);
    QVariantMap trailersCountryInfo() const;
    void setTrailersCountryInfo(const QVariantMap &info);
    qint64 trailersFeedType() const;
    void setTrailersFeedType(qint64 type);
    qint64 postersLanguageFilter() const;
    void setPostersLanguageFilter(qint64 filter);
    bool trailersMissingHelpShown() const;
    void setTrailersMissingHelpShown(bool shown);
    QString selectedFilterUUID() const;
    void setSelectedFilterUUID(const QString &uuid); // announced on the main queue
    bool showCompletenessInList() const;
    void setShowCompletenessInList(bool show); // announced on the main queue
    // Group configurations; the returned objects are the cached ones. The setter posts
    // "GroupsConfigurationsDidChangeNotification" on the calling thread.
    GroupConfigurationList groupsConfigurations() const;
    void setGroupsConfigurations(const GroupConfigurationList &configurations);
    // The saved filter of "all_filters" whose "uuid" is selectedFilterUUID, or an empty map.
    QVariantMap selectedFilter() const;
    // Sign-out: removes "all_filters" and marks the filters document not uploaded.
    void resetFiltersInfo();

private:
    friend class UserDefaultsManager;
    ListViewSettings() = default;
    ~ListViewSettings() = default;
};
