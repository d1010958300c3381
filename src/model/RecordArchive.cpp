/*
 * Converts a record to nested plain maps and back. Both maps of a record pass through a helper
 * that swaps record lists for tagged archives or restores them, and decoding calls itself for each
 * nested record. The tag and the map keys are the stored format, so both directions must change
 * together.
 */
#include "model/RecordArchive.h"

namespace {

// Lists of records inside the maps are archived as tagged lists of archives.
const QString kArchivedRecords = QStringLiteral("archivedRecords");

// Only values that are themselves record lists are converted; a record list deeper inside another
// map or list is copied as it stands.
QVariantMap encodedMap(const QVariantMap &map)
{
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() == qMetaTypeId<CollectionItemList>()) {
            QVariantList archives;
            for (const CollectionItemPtr &record : recordList(it.value()))
                archives.append(record->encode());
            out.insert(it.key(), QVariantMap{{kArchivedRecords, archives}});
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

QVariantMap decodedMap(const QVariantMap &map)
{
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariantMap tagged = it.value().toMap();
        // The exact type, the single entry and the tag must all match. An ordinary map that holds
        // the tag beside other keys is therefore kept unchanged.
        if (it.value().typeId() == QMetaType::QVariantMap && tagged.size() == 1 && tagged.contains(kArchivedRecords)) {
            CollectionItemList records;
            for (const QVariant &archive : tagged.value(kArchivedRecords).toList())
                if (CollectionItemPtr record = RecordArchive::decode(archive.toMap()))
                    records.append(record);
            out.insert(it.key(), recordListValue(records));
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

} // namespace

QVariantMap RecordArchive::encode(const CollectionItem &item)
{
    return {{QStringLiteral("class"), item.className()},
            {QStringLiteral("data"), encodedMap(item.data())},
            {QStringLiteral("userInfo"), encodedMap(item.userInfo())}};
}

CollectionItemPtr RecordArchive::decode(const QVariantMap &archive)
{
    CollectionItemPtr item = CollectionItem::makeRecordOfClass(archive.value(QStringLiteral("class")).toString());
    if (!item)
        return nullptr;
    // A missing map reads as empty, so the record is still made, just without those values.
    item->setData(decodedMap(archive.value(QStringLiteral("data")).toMap()));
    item->setUserInfo(decodedMap(archive.value(QStringLiteral("userInfo")).toMap()));
    return item;
}
