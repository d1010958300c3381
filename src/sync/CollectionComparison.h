#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class RecordRow;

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

    using LocalRows = std::vector<std::shared_ptr<const RecordRow>>;

    // The stored records of one kind with their stamps as compact rows, in the order SQLite
    // returns them; records are made only for the rows a comparison changes.
    static platform::Result<LocalRows> localRows(Kind kind);
    // The same as records.
    static platform::Result<CollectionItemList> localRecords(Kind kind);

    // Removals and updates in the order of `local`, then additions in the order of `service`.
    // Each updated local record carries its options ("upd-data", "upd-covers", "upd-personal",
    // "sync-episodes", "language", "country_country_name") in its userInfo.
    QList<Change> compare(Kind kind, const CollectionItemList &local, const CollectionItemList &service) const;
    QList<Change> compare(Kind kind, const LocalRows &local, const CollectionItemList &service) const;

    // The options the rules of `kind` give a local record against its service record; empty
    // when nothing differs.
    QVariantMap updateOptions(Kind kind, const QVariantMap &local, const QVariantMap &service) const;

    // An error when the list cannot be trusted to say what the account holds: a missing kind or
    // an entry without a service id. Comparing such a list could remove stored titles.
    static std::optional<platform::Error> checkServiceList(const QVariant &list);

    // Ids the service now lists under another kind than this device holds them (a disc title id
    // listed as a movie): each is a removal of one kind and an addition of another, in the order
    // of the additions.
    static QStringList idsThatChangedKind(const QList<Change> &changes);

    // The record of a local row, and the record type of a kind.
    static CollectionItemPtr recordOfRow(Kind kind, const std::shared_ptr<const RecordRow> &row);
    static CollectionItemType itemTypeOf(Kind kind);

private:

    bool m_updateProfiles;
};
