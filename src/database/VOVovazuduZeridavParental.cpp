// Parental control: the lock's settings, the PIN in the keychain and the change announcement.

#include "database/VOVovazuduZeridav.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Names both the old plain settings entry and the keychain entry.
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

// Guards the PIN in both places. It is not recursive, so nothing that calls parentalPincode() may
// run while it is held.
std::mutex pinMutex;
std::mutex reloaderMutex;
VOVovazuduZeridav::CollectionReloader installedReloader;

platform::SettingsStore &store() { return platform::SettingsStore::standard(); }

// Booleans are written as booleans but read as integers, so any non-zero value is true.
bool storedFlag(const QString &key) { return store().value(key).toLongLong() != 0; }

void storeAndFlush(const QString &key, const QVariant &value)
{
    // An invalid QVariant is the request to delete the key.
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

// Accepts 0 to 8 and noParentalLevel. qFatal ends the process for the rest, so the setters call
// this before they store anything.
void checkLevel(qint64 level)
{
    // Levels come from the parental screens' fixed choices, never from stored data.
    if ((level < 0 || level > 8) && level != VOVovazuduZeridav::noParentalLevel)
        qFatal("Wrong parental level (%lld)", static_cast<long long>(level));
}

} // namespace

// A PIN left in the plain settings by an older version moves into the keychain before it is read.
QString VOVovazuduZeridav::parentalPincode()
{
    std::lock_guard lock(pinMutex);
    auto &keychain = platform::Keychain::shared();
    if (store().contains(pinKey)) {
        const QString plain = store().value(pinKey).toString();
        // The plain copy goes only once the keychain has accepted the PIN. If the keychain
        // refuses, the plain PIN is returned and stays in the settings, so the next read tries the
        // move again.
        if (!plain.isEmpty() && keychain.setPassword(UserDefaultsManager::keychainService, pinKey, plain).ok()) {
            store().removeValue(pinKey);
            store().synchronize();
        } else if (!plain.isEmpty()) {
            qWarning("The parental PIN could not be moved into the keychain");
            return plain;
        } else {
            store().removeValue(pinKey);
        }
    }
    const auto pin = keychain.password(UserDefaultsManager::keychainService, pinKey);
    return pin.ok() && !pin.value().isEmpty() ? pin.value() : QString();
}

// There is no separate on/off setting: the lock is on while a PIN exists. The check goes through
// parentalPincode(), so it takes pinMutex and may itself move an old PIN.
bool VOVovazuduZeridav::parentalEnabled() { return !parentalPincode().isEmpty(); }
// toLongLong() gives 0 where the value is invalid or not a number.
qint64 VOVovazuduZeridav::parentalMaxAllowed() { return store().value(levelKey).toLongLong(); }
qint64 VOVovazuduZeridav::parentalSerieMaxAllowed() { return store().value(serieLevelKey).toLongLong(); }
bool VOVovazuduZeridav::parentalAllowUnrated() { return storedFlag(allowUnratedKey); }
bool VOVovazuduZeridav::parentalDisallowCollectionEditing() { return storedFlag(disallowEditingKey); }
bool VOVovazuduZeridav::parentalDisallowWatchedMarking() { return storedFlag(disallowWatchedKey); }
bool VOVovazuduZeridav::parentalDisallowSettingsEditing() { return storedFlag(disallowSettingsKey); }
QVariantMap VOVovazuduZeridav::parentalBlockCategory() { return store().value(blockCategoryKey).toMap(); }
QVariantMap VOVovazuduZeridav::parentalBlockOutsideCategory() { return store().value(blockOutsideCategoryKey).toMap(); }

bool VOVovazuduZeridav::parentalDeactivated()
{
    // With no PIN the lock counts as deactivated whatever the flag says; with a PIN the flag
    // decides.
    return !parentalEnabled() || m_parentalDeactivated.load();
}

// --- announcing ---

void VOVovazuduZeridav::setCollectionReloader(CollectionReloader reloader)
{
    std::lock_guard lock(reloaderMutex);
    installedReloader = std::move(reloader);
}

void VOVovazuduZeridav::reloadCollectionThen(std::function<void()> completion)
{
    // Copied under the mutex and called outside it, so a reloader may itself call
    // setCollectionReloader() without a deadlock.
    CollectionReloader reloader;
    {
        std::lock_guard lock(reloaderMutex);
        reloader = installedReloader;
    }
    // With no reloader installed the completion still runs, at once, so the change announcement is
    // not lost.
    if (reloader)
        reloader(std::move(completion));
    else if (completion)
        completion();
}

namespace {

void postParentalLockChanged(VOVovazuduZeridav &manager)
{
    // parentalDeactivated() locks pinMutex here, so callers must have released it.
    qInfo("deact:%d alow:%lld/%lld unr:%d incat:%s outcat:%s", int(manager.parentalDeactivated()),
          static_cast<long long>(manager.parentalMaxAllowed()),
          static_cast<long long>(manager.parentalSerieMaxAllowed()), int(manager.parentalAllowUnrated()),
          qPrintable(categoryText(manager.parentalBlockCategory())),
          qPrintable(categoryText(manager.parentalBlockOutsideCategory())));
    // Only the address travels to the main queue, as the notification's sender; the lambda does
    // not dereference it.
    const void *sender = &manager;
    platform::DispatchQueue::main().async([sender] {
        platform::NotificationCenter::defaultCenter().post(VOVovazuduZeridav::parentalLockChangedNotification, sender);
    });
}

void reloadThenAnnounce(VOVovazuduZeridav &manager)
{
    // The lambda keeps a reference until the reload completes, so the manager has to live that
    // long. Observers are told only afterwards.
    VOVovazuduZeridav::reloadCollectionThen([&manager] { postParentalLockChanged(manager); });
}

} // namespace

// --- setters ---

void VOVovazuduZeridav::setParentalPincode(const QString &pin)
{
    {
        std::lock_guard lock(pinMutex);
        auto &keychain = platform::Keychain::shared();
        // Goes first: a leftover plain PIN would otherwise be moved over the new one by the next
        // parentalPincode().
        store().removeValue(pinKey);
        if (!pin.isEmpty()) {
            const platform::Status status = keychain.setPassword(UserDefaultsManager::keychainService, pinKey, pin);
            if (!status.ok())
                qWarning("The parental PIN could not be stored: %s", qPrintable(status.error().localizedDescription()));
            // Both limits restart at 8, the top of the range checkLevel() accepts, even when one
            // PIN replaces another.
            store().setValue(levelKey, qint64(8));
            store().setValue(serieLevelKey, qint64(8));
        } else {
            (void)keychain.removePassword(UserDefaultsManager::keychainService, pinKey);
            // Without a PIN the limits and the category rules go too; the unrated and disallow
            // flags are kept.
            for (const QString &key : {levelKey, serieLevelKey, blockCategoryKey, blockOutsideCategoryKey})
                store().removeValue(key);
        }
        store().synchronize();
    }
    // Runs after the block has released pinMutex, because the announcement reads the PIN again
    // through parentalDeactivated() and would deadlock.
    reloadThenAnnounce(*this);
}

void VOVovazuduZeridav::setParentalMaxAllowed(qint64 level)
{
    checkLevel(level);
    storeAndFlush(levelKey, level);
    reloadThenAnnounce(*this);
}

void VOVovazuduZeridav::setParentalSerieMaxAllowed(qint64 level)
{
    checkLevel(level);
    storeAndFlush(serieLevelKey, level);
    reloadThenAnnounce(*this);
}

void VOVovazuduZeridav::setParentalAllowUnrated(bool allow)
{
    storeAndFlush(allowUnratedKey, allow);
    reloadThenAnnounce(*this);
}

void VOVovazuduZeridav::setParentalBlockCategory(const QVariantMap &category)
{
    // An empty map becomes an invalid QVariant, so the key is removed rather than stored empty.
    storeAndFlush(blockCategoryKey, category.isEmpty() ? QVariant() : QVariant(category));
    reloadThenAnnounce(*this);
}

void VOVovazuduZeridav::setParentalBlockOutsideCategory(const QVariantMap &category)
{
    storeAndFlush(blockOutsideCategoryKey, category.isEmpty() ? QVariant() : QVariant(category));
    reloadThenAnnounce(*this);
}

void VOVovazuduZeridav::setParentalDisallowCollectionEditing(bool disallow)
{
    // Announced without a reload: this flag and the two below are not among the values
    // getQueryForOptions() reads.
    storeAndFlush(disallowEditingKey, disallow);
    postParentalLockChanged(*this);
}

void VOVovazuduZeridav::setParentalDisallowWatchedMarking(bool disallow)
{
    storeAndFlush(disallowWatchedKey, disallow);
    postParentalLockChanged(*this);
}

void VOVovazuduZeridav::setParentalDisallowSettingsEditing(bool disallow)
{
    storeAndFlush(disallowSettingsKey, disallow);
    postParentalLockChanged(*this);
}

void VOVovazuduZeridav::setParentalDeactivated(bool deactivated)
{
    // Kept in memory only; no settings key is written.
    m_parentalDeactivated.store(deactivated);
    reloadThenAnnounce(*this);
}
