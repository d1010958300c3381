#pragma once

#include "collection/FilterModel.h"
#include "settings/GroupConfiguration.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// A preference document as downloaded (filled by the reply reader), and the writers of the two
// documents that are uploaded: "CrossPlatformFiltersV1" and "CrossPlatformGroupsV1".
class PreferencesContainer {
public:
    PreferencesContainer(QString preferenceChangedTimestamp, QList<FilterModel> filtersModels,
                         GroupConfigurationList groupsConfigurations);

    QString preferenceChangedTimestamp() const { return m_timestamp; }
    QList<FilterModel> filtersModels() const { return m_filtersModels; }
    GroupConfigurationList groupsConfigurations() const { return m_groupsConfigurations; }

    // Every dictionary that makes a saved filter is written, the one whose "uuid" is the selected
    // uuid (letter case aside) marked selected; the other dictionaries are left out.
    static QByteArray generateFiltersXMLDataWithFiltersInfo(const QVariantList &filtersInfo,
                                                            const QString &selectedFilterUUID);
    // The selected group names are accepted and do not change the document.
    static QByteArray generateGroupsXMLDataWithGroupsConfigurations(const GroupConfigurationList &configurations,
                                                                    const QStringList &selectedGroupsServiceIDs);

private:
    QString m_timestamp;
    QList<FilterModel> m_filtersModels;
    GroupConfigurationList m_groupsConfigurations;
};
