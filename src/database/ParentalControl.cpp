#include "database/ParentalControl.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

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

std::mutex pinMutex;
std::mutex reloaderMutex;
ParentalControl::CollectionReloader installedReloader;

platform::SettingsStore &store() { return platform::SettingsStore::standard(); }

// Booleans are written as booleans but read as integers, so any non-zero value is true.
bool storedFlag(const QString &key) { return store().value(key).toLongLong() != 0; }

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

void checkLevel(qint64 level)
{
    // Levels come from the parental screens' fixed choices, never from stored data.
    if ((level < 0 || level > 8) && level != ParentalControl::noParentalLevel)
        qFatal("Wrong parental level (%lld)", static_cast<long long>(level));
}

} // namespace

// A PIN left in the plain settings by an older version moves into the keychain before it is read.
QString ParentalControl::parentalPincode()
{
    std::lock_guard lock(pinMutex);
    auto &keychain = platform::Keychain::shared();
    if (store().contains(pinKey)) {
        const QString plain = store().value(pinKey).toString();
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

bool ParentalControl::parentalEnabled() { return !parentalPincode().isEmpty(); }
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
    CollectionReloader reloader;
    {
        std::lock_guard lock(reloaderMutex);
        reloader = installedReloader;
    }
    if (reloader)
        reloader(std::move(completion));
    else if (completion)
        completion();
}

void ParentalControl::postLockChanged()
{
    qInfo("deact:%d alow:%lld/%lld unr:%d incat:%s outcat:%s", int(parentalDeactivated()),
          static_cast<long long>(parentalMaxAllowed()), static_cast<long long>(parentalSerieMaxAllowed()),
          int(parentalAllowUnrated()), qPrintable(categoryText(parentalBlockCategory())),
          qPrintable(categoryText(parentalBlockOutsideCategory())));
    platform::DispatchQueue::main().async([sender = m_sender] {
        platform::NotificationCenter::defaultCenter().post(parentalLockChangedNotification, sender);
    });
}

void ParentalControl::reloadThenAnnounce()
{
    reloadCollectionThen([this] { postLockChanged(); });
}

// --- setters ---

void ParentalControl::setParentalPincode(const QString &pin)
{
    {
        std::lock_guard lock(pinMutex);
        auto &keychain = platform::Keychain::shared();
        store().removeValue(pinKey);
        if (!pin.isEmpty()) {
            const platform::Status status = keychain.setPassword(UserDefaultsManager::keychainService, pinKey, pin);
            if (!status.ok())
                qWarning("The parental PIN could not be stored: %s", qPrintable(status.error().localizedDescription()));
            store().setValue(levelKey, qint64(8));
            store().setValue(serieLevelKey, qint64(8));
        } else {
            (void)keychain.removePassword(UserDefaultsManager::keychainService, pinKey);
            for (const QString &key : {levelKey, serieLevelKey, blockCategoryKey, blockOutsideCategoryKey})
                store().removeValue(key);
        }
        store().synchronize();
    }
    reloadThenAnnounce();
}

void ParentalControl::setParentalMaxAllowed(qint64 level)
{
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
    m_deactivated.store(deactivated);
    reloadThenAnnounce();
}
