#pragma once

#include "settings/GroupConfiguration.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

struct _xmlNode;

// A preference document as downloaded (filled by the reply reader), and the writers of the two
// documents that are uploaded: "CrossPlatformFiltersV1" and "CrossPlatformGroupsV1".
class PreferencesContainer {
public:
    // Makes the "Filter" element of one saved-filter dictionary (the filter model's own XML
    // writer), or null when the dictionary makes no filter. Installed by the filters subsystem;
    // until then no filter is written.
    using FilterElementWriter = std::function<_xmlNode *(const QVariantMap &filter, bool isSelected)>;
    static void setFilterElementWriter(FilterElementWriter writer);

    // filtersModels are kept as the reader hands them over (one entry per filter model).
    PreferencesContainer(QString preferenceChangedTimestamp, QVariantList filtersModels,
                         GroupConfigurationList groupsConfigurations);

    QString preferenceChangedTimestamp() const { return m_timestamp; }
    QVariantList filtersModels() const { return m_filtersModels; }
    GroupConfigurationList groupsConfigurations() const { return m_groupsConfigurations; }

    // The selection arguments are accepted and do not change the documents.
    static QByteArray generateFiltersXMLDataWithFiltersInfo(const QVariantList &filtersInfo,
                                                            const QString &selectedFilterUUID);
    static QByteArray generateGroupsXMLDataWithGroupsConfigurations(const GroupConfigurationList &configurations,
                                                                    const QStringList &selectedGroupsServiceIDs);

private:
    QString m_timestamp;
    QVariantList m_filtersModels;
    GroupConfigurationList m_groupsConfigurations;
};
