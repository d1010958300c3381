/*
 * Numbers the titles of a collection list and reduces a list to distinct titles. Both walks key
 * records through the same identity helper and a set of seen keys, so they agree on what counts as
 * a duplicate. Numbering also writes into the records and opens box sets on the way to reach their
 * children.
 */
#include "collection-ui/CollectionNumbering.h"

#include "model/DiscItem.h"

#include <QSet>

namespace {

// Titles without a service id only ever match themselves.
QString identity(const CollectionItemPtr &record)
{
    const QString id = record->serviceId();
    if (!id.isEmpty())
        return id;
    // The prefix marks address keys off from service ids. An address stays unique here because the
    // lists hold the records alive.
    return QStringLiteral("record:") + QString::number(quintptr(record.get()), 16);
}

} // namespace

CollectionItemList CollectionNumbering::distinctTitles(const CollectionItemList &records)
{
    QSet<QString> seen;
    CollectionItemList result;
    for (const CollectionItemPtr &record : records) {
        if (!record)
            continue;
        const QString key = identity(record);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(record);
    }
    return result;
}

CollectionItemList CollectionNumbering::numberCollectionItems(const CollectionItemList &records, const BoxSetLoader &loader)
{
    QSet<QString> numbered;
    CollectionItemList result;
    qint64 n = 1;
    const auto give = [&](const CollectionItemPtr &record) {
        if (!record || numbered.contains(identity(record)))
            return;
        numbered.insert(identity(record));
        record->setDataValue(QVariant(n++), QStringLiteral("_collection_num"));
        result.append(record);
    };
    for (const CollectionItemPtr &record : records) {
        // Checked before the load, so a repeated box set isn't read again.
        if (!record || numbered.contains(identity(record)))
            continue;
        const auto disc = std::dynamic_pointer_cast<DiscItem>(record);
        if (!disc || !disc->isBoxSet()) {
            give(record);
            continue;
        }
        if (loader)
            loader(disc);
        else
            (void)disc->loadFromDatabase();
        // Taken before the fault call, and the number set after it, so neither depends on what the
        // fault keeps.
        const CollectionItemList children = recordList(disc->value(QStringLiteral("child_disc_items")));
        disc->turnIntoFaultHard(true);
        give(disc);
        for (const CollectionItemPtr &child : children) {
            const auto childDisc = std::dynamic_pointer_cast<DiscItem>(child);
            // Skipped children use up no number: A, box set B with C in the collection, then D
            // give 1, 2, 3, 4.
            if (childDisc && childDisc->isBoxSetParentInCollection())
                give(child);
        }
    }
    return result;
}
