#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace platform {

// The typed key-value store of the application's settings, kept as an XML property list.
// Values keep their kind: bool, qint64 (every integer kind is stored as qint64), double,
// QString, QDateTime (UTC), QByteArray, QVariantList and QVariantMap, nested. Safe to use from
// any thread. Changes are written to disk shortly after they are made (on the main thread),
// on synchronize() and when the store is destroyed.
class SettingsStore {
public:
    // The application's store: <dataRoot>/Preferences/settings.plist.
    static SettingsStore &standard();
    // Tests: forgets the standard store (writing it out first); the next standard() loads anew.
    static void resetStandard();

    explicit SettingsStore(QString filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    // An invalid QVariant removes the key. A value no property list can hold is refused with a
    // log line, leaving the key as it was.
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);
    // Keys of stored values and registered defaults.
    QStringList allKeys() const;
    // Registered defaults overlaid with the stored values.
    QVariantMap dictionaryRepresentation() const;
    // Fallback values for keys that hold none; kept in memory only, never written.
    void registerDefaults(const QVariantMap &defaults);

    // Writes pending changes now. False (and a log line) when the file cannot be written; the
    // changes stay pending.
    bool synchronize();
    QString filePath() const;

private:
    struct State;
    void scheduleFlush();
    std::shared_ptr<State> m_state;
};

} // namespace platform
