#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QVariantMap>
#include <optional>

// The comparison of the service's collection list with the local catalogue: which stored titles
// the service no longer lists, which changed, and which are new. Only service ids and change
// stamps take part, so it is cheap even for large collections.
class CollectionComparison {
public:
    enum class Kind { DiscTitles, Series, Movies };
    enum class Action { Remove, Update, Add };
    struct Change {
        Action action;
        CollectionItemPtr item;
    };

    // With updateProfiles the title-data and cover stamps are compared too.
    explicit CollectionComparison(bool updateProfiles) : m_updateProfiles(updateProfiles) {}

    // The stored records of one kind with their stamps, in the order SQLite returns the rows.
    static platform::Result<CollectionItemList> localRecords(Kind kind);

    // Removals and updates in the order of `local`, then additions in the order of `service`.
    // Each updated local record carries its options ("upd-data", "upd-covers", "upd-personal",
    // "sync-episodes", "language", "country_country_name") in its userInfo.
    QList<Change> compare(Kind kind, const CollectionItemList &local, const CollectionItemList &service) const;

    // The options the rules of `kind` give a local record against its service record; empty
    // when nothing differs.
    QVariantMap updateOptions(Kind kind, const QVariantMap &local, const QVariantMap &service) const;

    // An error when the list cannot be trusted to say what the account holds: a missing kind or
    // an entry without a service id. Comparing such a list could remove stored titles.
    static std::optional<platform::Error> checkServiceList(const QVariant &list);

private:
    bool m_updateProfiles;
};
