#pragma once

#include "settings/SettingsPart.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What the synchroniser keeps between runs: when it last ran, the service's timestamp, the
// cover size it loads, the service messages already shown and the preference documents' bookkeeping.
//
// A part of the one settings store (see SettingsPart).
class SyncSettings : public SettingsPart<SyncSettings> {
public:
    static inline const QString lastSynchronizedDateDidChangeNotification = QStringLiteral("nLastSynchronizedDateDidChange");

    QDateTime lastSynchronizedDate() const;
    void setLastSynchronizedDate(const QDateTime &date);
    QDateTime synchronizationGetElementsInCollectionLastCallDate() const;
    void setSynchronizationGetElementsInCollectionLastCallDate(const QDateTime &date);
    QVariantList serviceMessagesIds() const;
    void setServiceMessagesIds(const QVariantList &ids);
    QString synchronizedTimestamp() const;
    void setSynchronizedTimestamp(const QString &timestamp);
    bool forceSyncWithProfilesUpdate() const;
    void setForceSyncWithProfilesUpdate(bool force);
    qint64 synchronizationCoverSize() const; // 1 when absent or not an integer
    void setSynchronizationCoverSize(qint64 size);
    qint64 synchronizationCoverSizeDefault() const;
    void setSynchronizationCoverSizeDefault(qint64 size);
    // Preference bookkeeping, keyed by preference type.
    QVariantMap preferencesChangedTimestampsInfo() const;
    void setPreferencesChangedTimestampsInfo(const QVariantMap &info);
    void savePreferencesChangedTimestampWithType(const QString &type, const QString &timestamp);
    QVariantMap unuploadedPreferencesFlagsInfo() const;
    void setUnuploadedPreferencesFlagsInfo(const QVariantMap &info);
    void saveUnuploadedPreferencesFlagWithType(const QString &type, bool flag);

private:
    friend class UserDefaultsManager;
    SyncSettings() = default;
    ~SyncSettings() = default;
};
