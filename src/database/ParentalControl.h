#pragma once

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <limits>

// Parental control of the catalogue: the lock's settings in the settings store, the PIN, the
// "switched off for now" flag, and the announcement of each change. The catalogue front
// (VOVovazuduZeridav) owns one and forwards the design's members to it.
//
// The PIN is kept where it outlives the program: in the keychain when that is a secret store
// which keeps it, otherwise as a salted PBKDF2 hash in the settings store (never the PIN
// itself). A lock stored in the keychain leaves a mark in the settings, so a keychain that
// cannot answer later leaves the lock on rather than off.
class ParentalControl {
public:
    // Levels 1..8, 0 unrated, negative unknown; this maximum means "no maximum".
    static constexpr qint64 noParentalLevel = std::numeric_limits<qint64>::max();
    static inline const QString parentalLockChangedNotification = QStringLiteral("DatabaseParentalLockChanged");

    // `sender` is what the change announcements name as their sender.
    explicit ParentalControl(const void *sender) : m_sender(sender) {}
    ParentalControl(const ParentalControl &) = delete;
    ParentalControl &operator=(const ParentalControl &) = delete;

    bool parentalEnabled();
    // Whether `code` is the stored PIN; false when there is none. The PIN is never logged.
    bool parentalPincodeMatches(const QString &code);
    qint64 parentalMaxAllowed();
    qint64 parentalSerieMaxAllowed();
    bool parentalAllowUnrated();
    bool parentalDisallowCollectionEditing();
    bool parentalDisallowWatchedMarking();
    bool parentalDisallowSettingsEditing();
    QVariantMap parentalBlockCategory();        // empty when none
    QVariantMap parentalBlockOutsideCategory(); // empty when none
    // True without a PIN, else the in-memory "switched off for now" flag.
    bool parentalDeactivated();

    // The setters that change what the collection shows reload it and announce the change when
    // the reload is done; the PIN-before flags announce at once. Announcements are posted on the
    // main queue.
    void setParentalPincode(const QString &pin); // a null PIN removes it with levels and categories
    void setParentalMaxAllowed(qint64 level);    // 0..8 or noParentalLevel, else stops
    void setParentalSerieMaxAllowed(qint64 level);
    void setParentalAllowUnrated(bool allow);
    void setParentalBlockCategory(const QVariantMap &category); // empty removes
    void setParentalBlockOutsideCategory(const QVariantMap &category);
    void setParentalDisallowCollectionEditing(bool disallow);
    void setParentalDisallowWatchedMarking(bool disallow);
    void setParentalDisallowSettingsEditing(bool disallow);
    void setParentalDeactivated(bool deactivated);

    // How the setters reload the collection list: the collection list installs its reload here
    // (the completion runs when the new list is in place). Without one the change is announced
    // at once.
    using CollectionReloader = std::function<void(std::function<void()> completion)>;
    static void setCollectionReloader(CollectionReloader reloader);
    static void reloadCollectionThen(std::function<void()> completion);

    // The settings keys of the stored hash and of the mark of a PIN in the keychain.
    static inline const QString pincodeHashKey = QStringLiteral("ParentalPinCodeHash");
    static inline const QString pincodeInKeychainKey = QStringLiteral("ParentalPinCodeInKeychain");

private:
    void postLockChanged();
    void reloadThenAnnounce();

    const void *const m_sender;
    std::atomic_bool m_deactivated{false};
};
