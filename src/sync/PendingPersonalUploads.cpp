/*
 * Keeps a persistent list of title keys in one settings entry. Marking, clearing and forgetting
 * share a single locked read-modify-write, and the readers take the same lock.
 */
#include "sync/PendingPersonalUploads.h"

#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <mutex>

namespace {

const QString pendingKey = QStringLiteral("PersonalDataUploadsPending");

std::mutex &pendingMutex()
{
    static std::mutex mutex;
    return mutex;
}

platform::SettingsStore &store()
{
    return UserDefaultsManager::sharedManager().defs();
}

void change(const QString &key, bool marked)
{
    // Held from the read to the write back: two threads marking different titles would otherwise
    // overwrite each other's key.
    std::lock_guard lock(pendingMutex());
    QStringList keys = store().value(pendingKey).toStringList();
    // Marking a present key or clearing an absent one ends here, without a write.
    if (keys.contains(key) == marked)
        return;
    if (marked)
        keys.append(key);
    else
        keys.removeAll(key);
    if (keys.isEmpty())
        store().removeValue(pendingKey);
    else
        store().setValue(pendingKey, keys);
    // Written at once: the mark must outlive a program killed before the reply.
    store().synchronize();
}

} // namespace

QString PendingPersonalUploads::keyOf(CollectionItemType type, const QString &serviceId)
{
    // Kind value 2 with id "815" gives "2/815", so equal ids of different kinds stay apart.
    return QString::number(int(type)) + QLatin1Char('/') + serviceId;
}

void PendingPersonalUploads::mark(const CollectionItem &item)
{
    // Without an id, titles of one kind would all share a key such as "2/".
    if (!item.serviceId().isEmpty())
        change(keyOf(item.itemType(), item.serviceId()), true);
}

void PendingPersonalUploads::clear(const CollectionItem &item)
{
    if (!item.serviceId().isEmpty())
        change(keyOf(item.itemType(), item.serviceId()), false);
}

void PendingPersonalUploads::forget(const QString &key)
{
    change(key, false);
}

bool PendingPersonalUploads::isMarked(const CollectionItem &item)
{
    return keys().contains(keyOf(item.itemType(), item.serviceId()));
}

QStringList PendingPersonalUploads::keys()
{
    std::lock_guard lock(pendingMutex());
    return store().value(pendingKey).toStringList();
}
