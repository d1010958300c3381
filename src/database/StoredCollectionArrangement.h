#pragma once

#include "model/CollectionItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct CollectionItems;
class VOVovazuduZeridav;

// The last full collection list's order and sections, kept in a file beside the catalogue so
// that a start can show the list from freshly read records without sorting and dividing them
// again. It is trusted only while the catalogue file and every setting the list reads are as
// they were when the list was built, and only for the records it names, every one of them; a
// damaged, stale or foreign file is passed over and the list is built as always.
class StoredCollectionArrangement {
public:
    // What a list was built from. Empty parts mean nothing may be stored or trusted.
    struct Stamp {
        QByteArray file;     // the catalogue file's identity, size and modification time
        QByteArray settings; // a digest of the settings the list's titles, order and sections read
        bool isValid() const { return !file.isEmpty() && !settings.isEmpty(); }
        bool operator==(const Stamp &) const = default;
    };
    struct Arrangement {
        qint64 count = 0;
        QList<qint64> keys;          // recordKey() of each listed record, once
        QStringList sectionSequence; // section titles in display order
        QList<QList<quint32>> sections; // per section in sequence, its records as indexes into `keys`
    };

    // The file kept beside the catalogue at `cataloguePath`.
    static QString pathFor(const QString &cataloguePath);
    // The catalogue file as it is now; empty when it is missing or mid-transaction (a journal
    // beside it), which nothing stored can be known to match.
    static QByteArray fileStamp(const QString &cataloguePath);
    // The stamp of the list a rebuild would build now (no search), or an empty one when its
    // order or sections hang on more than the rows and the settings (sections by group or by
    // how long ago a title was watched, a sorting the bundled list lacks).
    // `sorting`, when given, gets the sorting the stamp covers.
    static Stamp currentStamp(VOVovazuduZeridav &manager, bool parentalActive, QVariantMap *sorting = nullptr);

    // Keys a rebuild already has beside its records: records[i] has keys[i] (rowKey()), each
    // key once. Naming a record this way spares asking the record under its lock; given in the
    // order the list shows them, most records are named without a look-up.
    struct KnownRowids {
        std::vector<const CollectionItem *> records;
        std::vector<qint64> keys;
    };
    // Writes `items` under `stamp`: a temporary file renamed over the last one. False when the
    // list cannot be named record by record, the file could not be written, or `stop` (asked now
    // and then) said to give up. `known` names the records it holds; the others are asked.
    static bool save(const QString &path, const Stamp &stamp, const CollectionItems &items,
                     const KnownRowids *known = nullptr, const std::function<bool()> &stop = {});
    // A save its caller makes on its own thread, announced before the list it stores is, so that
    // whoever waits for the list can wait for the file too; it ends when the object goes,
    // written or given up.
    class Saving {
    public:
        Saving();
        ~Saving();
        Saving(const Saving &) = delete;
        Saving &operator=(const Saving &) = delete;
        // save() unless the file was last written or read under `stamp` by this process.
        bool saveUnlessStored(const QString &path, const Stamp &stamp, const CollectionItems &items,
                              const KnownRowids *known, const std::function<bool()> &stop);
    };
    // Waits until the saves announced so far have ended.
    static void waitForSaves();
    // Whether the file at `path` was last written or read under `stamp` by this process.
    static bool isStoredUnder(const QString &path, const Stamp &stamp);
    // The arrangement stored under `stamp`, or none when the file is missing, damaged or made
    // under another stamp.
    static std::optional<Arrangement> load(const QString &path, const Stamp &stamp);
    // The list `arrangement` makes of `records` (named by `keys`, one each), or none unless the
    // records are exactly the ones it names.
    static std::shared_ptr<CollectionItems> arrange(const Arrangement &arrangement, const CollectionItemList &records,
                                                    const QList<qint64> &keys);
    // The keys of the first `count` records the list shows (each once), in the order shown.
    static QList<qint64> headKeys(const Arrangement &arrangement, qsizetype count);
    // The start of the list made of the records of headKeys() (in any order): those in their sections and
    // places, every section title and the whole list's count, so that what shows first is what
    // the whole list shows there. None unless the records are exactly the head's.
    static std::shared_ptr<CollectionItems> arrangeHead(const Arrangement &arrangement, const CollectionItemList &records,
                                                        const QList<qint64> &keys);

    // The record kind stored for a record class, or -1 for one that is never listed.
    static int kindOfClass(const QString &className);
    // What names a listed record: its kind and rowid, which hold as long as the catalogue file
    // is unchanged (the stamp).
    static qint64 rowKey(int kind, qint64 rowid) { return rowid * 4 + kind; }
    static int kindOfKey(qint64 key) { return int(key & 3); }
    static qint64 rowidOfKey(qint64 key) { return key >> 2; }
    static std::optional<qint64> recordKey(const CollectionItem &record);
};
