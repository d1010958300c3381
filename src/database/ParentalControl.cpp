/*
 * Keeps the parental lock's settings in the settings store and its PIN in the keychain or as a
 * hash. Reading or checking the PIN first moves a PIN left in the plain settings to its proper
 * place. Setters write and flush first, then reload the collection if its contents depend on the
 * value, and announce the change last. One mutex guards the PIN's storage and another the
 * installed reloader, and neither may be held while the reload or the announcement runs.
 */
#include "database/ParentalControl.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/AccountSettings.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>
#include <optional>

namespace {

const QString pinKey = QStringLiteral("ParentalPinCode");
const QString levelKey = QStringLiteral("ParentalControlLevel");
const QString serieLevelKey = QStringLiteral("ParentalControlSerieLevel");
const QString allowUnratedKey = QStringLiteral("ParentalAllowUnrated");
const QString disallowEditingKey = QStringLiteral("ParentalDisallowCollectionEditing");
const QString disallowWatchedKey = QStringLiteral("ParentalDisallowWatchedMarking");
const QString disallowSettingsKey = QStringLiteral("ParentalDisallowSettingsEditing");
// The stored key names keep their historical spelling: existing settings files use them.
const QString blockCategoryKey = QStringLiteral("ParentalControlBlockCategiry");
const QString blockOutsideCategoryKey = QStringLiteral("ParentalControlBlockOutsideCategiry");

// Covers the PIN's places as a whole: plain key, hash, mark and keychain entry. The helpers in
// this namespace do not lock; the public methods do. It is not recursive, so parentalEnabled must
// not be called while it is held.
std::mutex pinMutex;
std::mutex reloaderMutex;
// One reloader for the whole program, shared by all ParentalControl objects.
ParentalControl::CollectionReloader installedReloader;

platform::SettingsStore &store() { return platform::SettingsStore::standard(); }

// Booleans are written as booleans but read as integers, so any non-zero value is true.
bool storedFlag(const QString &key) { return store().value(key).toLongLong() != 0; }

// An invalid value removes the key, which lets the category setters store and clear through one
// call.
void storeAndFlush(const QString &key, const QVariant &value)
{
    if (value.isValid())
        store().setValue(key, value);
    else
        store().removeValue(key);
    store().synchronize();
}

QString categoryText(const QVariantMap &category)
{
    if (category.isEmpty())
        return QStringLiteral("(null)");
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(category)).toJson(QJsonDocument::Compact));
}

// Accepts 0 to 8 and noParentalLevel; 9 or -1 ends the program.
void checkLevel(qint64 level)
{
    // Levels come from the parental screens' fixed choices, never from stored data.
    if ((level < 0 || level > 8) && level != ParentalControl::noParentalLevel)
        qFatal("Wrong parental level (%lld)", static_cast<long long>(level));
}

// The PIN as a salted PBKDF2 hash. Enough rounds to make each guess slow, few enough that
// checking a typed PIN on the main thread stays unnoticeable.
constexpr int pinHashIterations = 100000;
// A stored count above this is no record of ours: checking it would stall the program.
constexpr qint64 maxPinHashIterations = 10000000;
constexpr int pinSaltLength = 16;
// In bytes, the size of a SHA-256 result. A stored hash of another length is refused.
constexpr int pinHashLength = 32;
const QString pinHashAlgorithm = QStringLiteral("PBKDF2-HMAC-SHA256");

// The rounds are kept with the hash, so PINs stored under an earlier count can still be checked
// after pinHashIterations changes.
struct PinHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// A missing, foreign or damaged record gives none, and the callers then go on to the mark and the
// keychain.
std::optional<PinHash> storedPinHash()
{
    const QVariantMap record = store().value(ParentalControl::pincodeHashKey).toMap();
    const qint64 iterations = record.value(QStringLiteral("Iterations")).toLongLong();
    PinHash hash{int(iterations), record.value(QStringLiteral("Salt")).toByteArray(),
                 record.value(QStringLiteral("Hash")).toByteArray()};
    // The range is tested on the 64-bit number, not on the int: 4294967297 would shrink to 1 in
    // the int and pass.
    if (record.value(QStringLiteral("Algorithm")).toString() != pinHashAlgorithm || iterations < 1
        || iterations > maxPinHashIterations || hash.salt.isEmpty() || hash.hash.size() != pinHashLength)
        return std::nullopt;
    return hash;
}

// A failed read and a missing PIN both give an empty text. The mark in the settings is what tells
// them apart.
QString keychainPin()
{
    const auto pin = platform::Keychain::shared().password(AccountSettings::keychainService, pinKey);
    return pin.ok() ? pin.value() : QString();
}

// In the keychain when it keeps the PIN over a restart, else as a hash in the settings; the
// caller flushes the store.
void storePin(const QString &pin)
{
    // Leaves the PIN in one place: either the keychain with the mark set and no hash, or the hash
    // with no mark.
    auto &keychain = platform::Keychain::shared();
    const platform::Status status = keychain.setPassword(AccountSettings::keychainService, pinKey, pin);
    if (status.ok() && keychain.keepsSecretsAfterExit()) {
        store().removeValue(ParentalControl::pincodeHashKey);
        store().setValue(ParentalControl::pincodeInKeychainKey, true);
        return;
    }
    // The keychain took the PIN but would lose it at exit, so the entry is taken out again before
    // the hash takes over.
    if (status.ok())
        (void)keychain.removePassword(AccountSettings::keychainService, pinKey);
    else
        qWarning("The keychain refused the parental PIN (%s); it is kept as a hash",
                 qPrintable(status.error().localizedDescription()));
    // A new salt for each stored PIN, so the same PIN set twice gives two different hashes.
    const QByteArray salt = platform::randomBytes(pinSaltLength);
    store().setValue(ParentalControl::pincodeHashKey,
                     QVariantMap{{QStringLiteral("Algorithm"), pinHashAlgorithm},
                                 {QStringLiteral("Iterations"), qint64(pinHashIterations)},
                                 {QStringLiteral("Salt"), salt},
                                 {QStringLiteral("Hash"), platform::pbkdf2Sha256(pin, salt, pinHashIterations, pinHashLength)}});
    store().removeValue(ParentalControl::pincodeInKeychainKey);
}

// An older version kept the PIN in the plain settings: it moves to where it belongs.
void movePlainPin()
{
    // Costs one lookup once the key is gone. The caller holds pinMutex.
    if (!store().contains(pinKey))
        return;
    const QString plain = store().value(pinKey).toString();
    // Removed even when it is empty, so an empty old entry does not count as a PIN. The removal
    // and the new record are flushed together below.
    store().removeValue(pinKey);
    if (!plain.isEmpty())
        storePin(plain);
    store().synchronize();
}

} // namespace

bool ParentalControl::parentalEnabled()
{
    std::lock_guard lock(pinMutex);
    movePlainPin();
    // The keychain is asked last, only when neither a hash nor the mark is there. The mark alone
    // is enough to count as locked.
    return storedPinHash() || storedFlag(pincodeInKeychainKey) || !keychainPin().isEmpty();
}

bool ParentalControl::parentalPincodeMatches(const QString &code)
{
    if (code.isEmpty())
        return false;
    std::lock_guard lock(pinMutex);
    movePlainPin();
    // A valid hash decides alone and the keychain is not asked. The salt and rounds come from the
    // record, as the typed code must go through the same derivation. The comparison takes constant
    // time, so its duration does not tell how much of the hash agreed.
    if (const std::optional<PinHash> hash = storedPinHash())
        return platform::constantTimeEquals(platform::pbkdf2Sha256(code, hash->salt, hash->iterations), hash->hash);
    const QString pin = keychainPin();
    if (pin.isEmpty()) {
        // The lock stays on: a keychain that cannot answer now must not switch it off.
        if (storedFlag(pincodeInKeychainKey))
            qWarning("The parental PIN cannot be read from the keychain");
        return false;
    }
    return platform::constantTimeEquals(pin.toUtf8(), code.toUtf8());
}

// An unset level converts to 0, the unrated level, and not to "no maximum".
qint64 ParentalControl::parentalMaxAllowed() { return store().value(levelKey).toLongLong(); }
qint64 ParentalControl::parentalSerieMaxAllowed() { return store().value(serieLevelKey).toLongLong(); }
bool ParentalControl::parentalAllowUnrated() { return storedFlag(allowUnratedKey); }
bool ParentalControl::parentalDisallowCollectionEditing() { return storedFlag(disallowEditingKey); }
bool ParentalControl::parentalDisallowWatchedMarking() { return storedFlag(disallowWatchedKey); }
bool ParentalControl::parentalDisallowSettingsEditing() { return storedFlag(disallowSettingsKey); }
QVariantMap ParentalControl::parentalBlockCategory() { return store().value(blockCategoryKey).toMap(); }
QVariantMap ParentalControl::parentalBlockOutsideCategory() { return store().value(blockOutsideCategoryKey).toMap(); }

bool ParentalControl::parentalDeactivated()
{
    // Without a PIN the flag does not matter. The flag lives in memory and starts as false, so a
    // restart turns a stored lock on again. Each call looks up the PIN's storage and takes
    // pinMutex.
    return !parentalEnabled() || m_deactivated.load();
}

// --- announcing ---

void ParentalControl::setCollectionReloader(CollectionReloader reloader)
{
    std::lock_guard lock(reloaderMutex);
    installedReloader = std::move(reloader);
}

void ParentalControl::reloadCollectionThen(std::function<void()> completion)
{
    // Copied under the lock and called outside it, so a reloader may install another one or start
    // a further reload without a deadlock.
    CollectionReloader reloader;
    {
        std::lock_guard lock(reloaderMutex);
        reloader = installedReloader;
    }
    // The reloader takes over the completion and has to run it, or the change is never announced.
    // Without a reloader it runs here, on the calling thread.
    if (reloader)
        reloader(std::move(completion));
    else if (completion)
        completion();
}

void ParentalControl::postLockChanged()
{
    // parentalDeactivated locks pinMutex, so the caller must not hold it.
    qInfo("deact:%d alow:%lld/%lld unr:%d incat:%s outcat:%s", int(parentalDeactivated()),
          static_cast<long long>(parentalMaxAllowed()), static_cast<long long>(parentalSerieMaxAllowed()),
          int(parentalAllowUnrated()), qPrintable(categoryText(parentalBlockCategory())),
          qPrintable(categoryText(parentalBlockOutsideCategory())));
    // Captures the sender pointer and not this object, which may be gone by the time the main
    // queue runs the block.
    platform::DispatchQueue::main().async([sender = m_sender] {
        platform::NotificationCenter::defaultCenter().post(parentalLockChangedNotification, sender);
    });
}

void ParentalControl::reloadThenAnnounce()
{
    // The completion holds `this`, so the object must outlive a reload that is still running.
    reloadCollectionThen([this] { postLockChanged(); });
}

// --- setters ---

void ParentalControl::setParentalPincode(const QString &pin)
{
    {
        // The scope ends before the reload: announcing asks parentalEnabled, which takes the same
        // mutex and would otherwise deadlock.
        std::lock_guard lock(pinMutex);
        // An old plain PIN goes first; left in place, the next movePlainPin would store it over
        // the new one.
        store().removeValue(pinKey);
        if (!pin.isEmpty()) {
            storePin(pin);
            // Both levels go to 8, the highest, also when an existing PIN is merely changed. The
            // blocked categories stay as they are.
            store().setValue(levelKey, qint64(8));
            store().setValue(serieLevelKey, qint64(8));
        } else {
            (void)platform::Keychain::shared().removePassword(AccountSettings::keychainService, pinKey);
            // The unrated setting and the three disallow flags are not in this list and outlast
            // the PIN.
            for (const QString &key : {pincodeHashKey, pincodeInKeychainKey, levelKey, serieLevelKey, blockCategoryKey,
                                       blockOutsideCategoryKey})
                store().removeValue(key);
        }
        store().synchronize();
    }
    reloadThenAnnounce();
}

void ParentalControl::setParentalMaxAllowed(qint64 level)
{
    // Checked before the write, so a wrong level never reaches the store.
    checkLevel(level);
    storeAndFlush(levelKey, level);
    reloadThenAnnounce();
}

void ParentalControl::setParentalSerieMaxAllowed(qint64 level)
{
    checkLevel(level);
    storeAndFlush(serieLevelKey, level);
    reloadThenAnnounce();
}

void ParentalControl::setParentalAllowUnrated(bool allow)
{
    storeAndFlush(allowUnratedKey, allow);
    reloadThenAnnounce();
}

void ParentalControl::setParentalBlockCategory(const QVariantMap &category)
{
    // An empty map becomes an invalid value, which removes the key instead of storing an empty
    // category.
    storeAndFlush(blockCategoryKey, category.isEmpty() ? QVariant() : QVariant(category));
    reloadThenAnnounce();
}

void ParentalControl::setParentalBlockOutsideCategory(const QVariantMap &category)
{
    storeAndFlush(blockOutsideCategoryKey, category.isEmpty() ? QVariant() : QVariant(category));
    reloadThenAnnounce();
}

void ParentalControl::setParentalDisallowCollectionEditing(bool disallow)
{
    // Editing rights do not change which titles are shown, so the announcement goes out without a
    // reload.
    storeAndFlush(disallowEditingKey, disallow);
    postLockChanged();
}

void ParentalControl::setParentalDisallowWatchedMarking(bool disallow)
{
    storeAndFlush(disallowWatchedKey, disallow);
    postLockChanged();
}

void ParentalControl::setParentalDisallowSettingsEditing(bool disallow)
{
    storeAndFlush(disallowSettingsKey, disallow);
    postLockChanged();
}

void ParentalControl::setParentalDeactivated(bool deactivated)
{
    // Set before the reload, so that a reload which asks for the lock's state sees the new one.
    // Nothing is written to the store.
    m_deactivated.store(deactivated);
    reloadThenAnnounce();
}
