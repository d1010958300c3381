/*
 * Turns a built collection list into a compact file and back: each listed record becomes a number
 * made of its kind and rowid, and each section a run of indexes into those numbers. currentStamp()
 * describes the settings and the catalogue file, save() writes a list under that stamp, and load()
 * hands the arrangement back when the stamp read from the file equals the one given. arrange()
 * then puts freshly read records into their places, while headKeys() followed by arrangeHead()
 * does so for the start of the list. Saves may run on other threads, so their running count and
 * the last path and stamp stored sit in one state behind a mutex.
 */
#include "database/StoredCollectionArrangement.h"

#include "database/CatalogueCollectionList.h"
#include "database/CollectionList.h"
#include "database/CollectionListArrangement.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ListViewSettings.h"
#include "settings/TitleDefaultsSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

constexpr quint32 kMagic = 0x46564c41; // "FVLA"
// Raised whenever what is stored, or what the stamp covers, changes meaning.
constexpr quint32 kFormat = 2;

// Serves both as the fingerprint of the settings in a stamp and as the checksum of the file's
// payload. It is non-empty even for empty input, so a stamp's settings part is empty only when
// currentStamp() gave up early.
QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Saves announced and not yet ended, and what the file was last written or read under: a list
// rebuilt under the same stamp is the same list. Kept until exit: the catalogue's own static
// destructor waits for the saves.
struct Saves {
    // Guards both `running` and `lastSaved`; it is not recursive, so no function here may call
    // another that locks it while holding it.
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::optional<std::pair<QString, StoredCollectionArrangement::Stamp>> lastSaved;
};

Saves &saves()
{
    // Allocated and not deleted, so the mutex and condition variable remain usable while other
    // static objects are being destroyed.
    static auto *const state = new Saves;
    return *state;
}

template <typename T>
void writeOptional(QDataStream &out, const std::optional<T> &value)
{
    // The flag goes first so that an absent value and a present but empty one give different
    // bytes, and so different digests.
    out << value.has_value();
    if (value)
        out << *value;
}

} // namespace

QString StoredCollectionArrangement::pathFor(const QString &cataloguePath)
{
    return cataloguePath + QStringLiteral(".list");
}

QByteArray StoredCollectionArrangement::fileStamp(const QString &cataloguePath)
{
    // A journal beside the file is a write under way or one to be rolled back.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFile::exists(cataloguePath + QLatin1String(suffix)))
            return {};
    // Read by stat() rather than by content, so taking a stamp costs the same for a large
    // catalogue. The change time is included beside the modification time because setting a file's
    // modification time back still moves its change time.
    struct stat info {};
    if (::stat(QFile::encodeName(cataloguePath).constData(), &info) != 0)
        return {};
    QByteArray stamp;
    QDataStream out(&stamp, QIODevice::WriteOnly);
    // A file put in place of another (a restored backup, a fresh catalogue) is another inode.
    out << quint64(info.st_dev) << quint64(info.st_ino) << qint64(info.st_size) << qint64(info.st_mtim.tv_sec)
        << qint64(info.st_mtim.tv_nsec) << qint64(info.st_ctim.tv_sec) << qint64(info.st_ctim.tv_nsec);
    return stamp;
}

// Writes whatever the order, sections and titles depend on into one byte stream and digests it.
// Any setting that comes to influence the list must be added to that stream, or an outdated
// arrangement would still match. On the early returns `sortingOut` is left untouched. The result
// can also be invalid with its settings filled in, when fileStamp() gives nothing.
StoredCollectionArrangement::Stamp StoredCollectionArrangement::currentStamp(VOVovazuduZeridav &manager, bool parentalActive,
                                                                             QVariantMap *sortingOut)
{
    ListViewSettings &view = ListViewSettings::shared();
    const QVariantList allSortings = manager.configValue(QStringLiteral("items-sorting")).toList();
    const qint64 sortType = view.collectionSortByType();
    // The stored sort type may not fit the configured list, and QList::at() requires an index in
    // range.
    if (sortType < 0 || sortType >= allSortings.size())
        return {};
    const QVariantMap sorting = allSortings.at(sortType).toMap();
    const bool ascending = view.collectionSortDirection() == 0;
    // Only an order and sections the rebuilds themselves hold from the rows alone are stored:
    // the held key names every setting they are made under, and ends in an empty section part
    // when the sections read more (groups, the clock, the parental lookups).
    const QString heldKey = CollectionListArrangement::heldKey(sorting, ascending);
    if (heldKey.isEmpty() || heldKey.endsWith(QLatin1Char('|')))
        return {};

    CatalogueCollectionList &list = manager.collectionList();
    TitleDefaultsSettings &defaults = TitleDefaultsSettings::shared();
    const platform::SettingsStore &store = platform::SettingsStore::standard();
    QByteArray settings;
    QDataStream out(&settings, QIODevice::WriteOnly);
    // The format number is part of the digest too, so raising it changes the stamps as well as the
    // file header.
    out << kFormat << heldKey << sorting << ascending << parentalActive << defaults.isNestDiscTitleBoxSets()
        << defaults.isDisplayBoxSetContainer() << store.value(QStringLiteral("dTVSeriesOnDisc"))
        << store.value(QStringLiteral("dMoviesOnDisc"));
    writeOptional(out, list.collectionContentGroups());
    writeOptional(out, list.collectionContentFilters());
    // Section titles are translated and dates formatted; titles are compared by the collation.
    out << list.notSpecifiedSectionTitle() << QLocale().name() << QLocale().uiLanguages() << platform::preferredLanguage()
        << platform::Collation::locale().name() << QCoreApplication::applicationVersion();

    if (sortingOut)
        *sortingOut = sorting;
    Stamp stamp;
    stamp.settings = digest(settings);
    stamp.file = fileStamp(VOVovazuduZeridav::databaseFilePath());
    return stamp;
}

// The position in this list is stored in the low two bits of the keys, so reordering the names
// would make existing files name other records: add at the end and raise kFormat. Two bits hold 0
// to 3, which leaves room for one more kind.
int StoredCollectionArrangement::kindOfClass(const QString &className)
{
    static const QStringList kinds{QStringLiteral("DiscItem"), QStringLiteral("SerieItem"), QStringLiteral("MovieItem")};
    return int(kinds.indexOf(className));
}

// Packs kind and rowid into one number: a MovieItem (kind 2) with rowid 25 gives 25 * 4 + 2 = 102,
// from which 102 & 3 = 2 and 102 >> 2 = 25 come back. None for a class not listed in kindOfClass()
// or a rowid that is not a number.
std::optional<qint64> StoredCollectionArrangement::recordKey(const CollectionItem &record)
{
    const int kind = kindOfClass(record.className());
    bool ok = false;
    const qint64 rowid = record.value(QStringLiteral("rowid")).toLongLong(&ok);
    if (kind < 0 || !ok)
        return std::nullopt;
    return rowKey(kind, rowid);
}

// Walks the sections in display order and gives a record its index at its first appearance, so
// `keys` ends up in the order of first showing. With known records A, B, C and sections {A, B} and
// {A, C}, A and B are named in passing; the second A breaks the order, the look-up table is built,
// and the result is keys A, B, C with sections [0, 1] and [0, 2].
bool StoredCollectionArrangement::save(const QString &path, const Stamp &stamp, const CollectionItems &items,
                                       const KnownRowids *known, const std::function<bool()> &stop)
{
    if (!stamp.isValid())
        return false;
    // Per record its key, and its index among the arrangement's keys once it has one: one look-up
    // per place in the sections.
    struct Slot {
        qint64 key = 0;
        quint32 index = 0;
    };
    constexpr quint32 kUnplaced = ~quint32(0);
    // Lists of different lengths cannot be paired, so they are ignored and the records are asked
    // for their keys instead.
    const bool given = known && known->records.size() == known->keys.size();
    // While the sections list the known records in their order, each is named by its place
    // there: the look-ups are made only from the first record met out of that order on.
    size_t inOrder = 0;
    bool looked = false;
    QHash<const CollectionItem *, Slot> slots;
    // The first `inOrder` known records were appended in their own order, so their place is
    // already their index; the rest are entered with their key but no index yet.
    const auto lookUpFromHere = [&] {
        looked = true;
        slots.reserve(items.count);
        for (size_t i = 0; given && i < known->records.size(); ++i)
            slots.emplace(known->records[i], Slot{known->keys[i], i < inOrder ? quint32(i) : kUnplaced});
    };
    bool asked = false;
    Arrangement arrangement;
    arrangement.count = items.count;
    arrangement.sectionSequence = items.sectionSequence;
    arrangement.keys.reserve(items.count);
    arrangement.sections.reserve(items.sectionSequence.size());
    qsizetype visited = 0;
    for (const QString &title : items.sectionSequence) {
        QList<quint32> section;
        const auto records = items.sections.constFind(title);
        if (records != items.sections.cend()) {
            section.reserve(records->size());
            for (const CollectionItemPtr &record : *records) {
                // Asks once per 4096 records visited, which keeps the call cheap; a shorter list
                // reaches just the check before writing.
                if ((++visited & 0xfff) == 0 && stop && stop())
                    return false;
                if (!looked) {
                    if (given && inOrder < known->records.size() && known->records[inOrder] == record.get()) {
                        arrangement.keys.append(known->keys[inOrder]);
                        section.append(quint32(inOrder++));
                        continue;
                    }
                    lookUpFromHere();
                }
                auto slot = slots.find(record.get());
                if (slot == slots.end()) {
                    const std::optional<qint64> key = recordKey(*record);
                    // One record without a key ends the whole save, since a list missing a record
                    // could not be restored faithfully.
                    if (!key)
                        return false;
                    asked = true;
                    slot = slots.emplace(record.get(), Slot{*key, kUnplaced});
                }
                if (slot->index == kUnplaced) {
                    slot->index = quint32(arrangement.keys.size());
                    arrangement.keys.append(slot->key);
                }
                section.append(slot->index);
            }
        }
        // Appended even when the title has no records, because load() requires one section per
        // title and pairs them by position.
        arrangement.sections.append(std::move(section));
    }
    // The distinct records met in the sections must add up to the list's own count; load() and
    // arrange() rely on the two being equal.
    if (arrangement.keys.size() != items.count)
        return false;
    // A record that cannot be named apart from the others cannot be found again; the keys given
    // are each once.
    if (asked) {
        // Sorted as a copy, because the order of `arrangement.keys` is what the section indexes
        // refer to. Two record objects with the same kind and rowid become neighbours here and end
        // the save.
        QList<qint64> sorted = arrangement.keys;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.cbegin(), sorted.cend()) != sorted.cend())
            return false;
    }
    if (stop && stop())
        return false;

    // Built in memory first so that the digest can cover the whole payload, stamp included.
    QByteArray payload;
    QDataStream body(&payload, QIODevice::WriteOnly);
    body << stamp.file << stamp.settings << arrangement.count << arrangement.keys << arrangement.sectionSequence
         << arrangement.sections;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out << kMagic << kFormat << payload << digest(payload);
    // Without commit() QSaveFile discards its temporary file, so after a failed write the previous
    // file stays as it was.
    return out.status() == QDataStream::Ok && file.commit();
}

StoredCollectionArrangement::Saving::Saving()
{
    std::lock_guard lock(saves().mutex);
    ++saves().running;
}

// Runs however the save ended, so a waiter is released after a failure or a stop as well.
StoredCollectionArrangement::Saving::~Saving()
{
    std::lock_guard lock(saves().mutex);
    if (--saves().running == 0)
        saves().ended.notify_all();
}

bool StoredCollectionArrangement::Saving::saveUnlessStored(const QString &path, const Stamp &stamp,
                                                           const CollectionItems &items, const KnownRowids *known,
                                                           const std::function<bool()> &stop)
{
    // The lock is taken inside this call and again after save(), not across it: writing can take
    // long, and load(), waitForSaves() and other savers need the mutex meanwhile. `lastSaved`
    // changes only after a successful write, as a failed one leaves the earlier file in place.
    if (isStoredUnder(path, stamp))
        return true;
    if (!save(path, stamp, items, known, stop))
        return false;
    std::lock_guard lock(saves().mutex);
    saves().lastSaved = std::pair(path, stamp);
    return true;
}

// Returns at once when no save is running. A thread that still holds a Saving must not call this,
// as it would wait for itself.
void StoredCollectionArrangement::waitForSaves()
{
    std::unique_lock lock(saves().mutex);
    saves().ended.wait(lock, [] { return saves().running == 0; });
}

bool StoredCollectionArrangement::isStoredUnder(const QString &path, const Stamp &stamp)
{
    std::lock_guard lock(saves().mutex);
    // An empty `lastSaved` equals no pair, and invalid stamps are not recorded there, so both give
    // false. The existence check covers a file removed since; its content is not read again.
    return saves().lastSaved == std::pair(path, stamp) && QFile::exists(path);
}

// Checks from the outside in: header, checksum, stamp, then the shape of the lists. A failure at
// any stage gives none and leaves `lastSaved` empty, so the next saveUnlessStored() writes the
// file anew.
std::optional<StoredCollectionArrangement::Arrangement> StoredCollectionArrangement::load(const QString &path,
                                                                                           const Stamp &stamp)
{
    {
        // Until it is read whole, the file is not known to hold anything.
        std::lock_guard lock(saves().mutex);
        saves().lastSaved.reset();
    }
    if (!stamp.isValid())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    quint32 magic = 0;
    quint32 format = 0;
    QByteArray payload;
    QByteArray sum;
    in >> magic >> format;
    // Tested before the payload is read, so that a foreign file's bytes are not taken for the
    // length of a byte array.
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
        return std::nullopt;
    in >> payload >> sum;
    if (in.status() != QDataStream::Ok || !in.atEnd() || sum != digest(payload))
        return std::nullopt;

    QDataStream body(payload);
    Stamp stored;
    Arrangement arrangement;
    body >> stored.file >> stored.settings;
    // The stamp lies ahead of the lists, so a stale file is turned down before they are decoded.
    if (body.status() != QDataStream::Ok || !(stored == stamp))
        return std::nullopt;
    body >> arrangement.count >> arrangement.keys >> arrangement.sectionSequence >> arrangement.sections;
    if (body.status() != QDataStream::Ok || !body.atEnd() || arrangement.sections.size() != arrangement.sectionSequence.size()
        || arrangement.keys.size() != arrangement.count)
        return std::nullopt;
    // arranged() uses these indexes without checking them, so one past the end must be caught
    // here.
    for (const QList<quint32> &section : std::as_const(arrangement.sections))
        for (const quint32 index : section)
            if (index >= quint32(arrangement.keys.size()))
                return std::nullopt;
    {
        std::lock_guard lock(saves().mutex);
        // Remembered so that a rebuild under the same stamp does not write the same list again.
        saves().lastSaved = std::pair(path, stamp);
    }
    return arrangement;
}

namespace {

// Per index into the arrangement's keys, its record among `records`; none unless each record is
// named by one key there and, with `whole`, every key names one.
std::optional<std::vector<CollectionItemPtr>> recordsByIndex(const StoredCollectionArrangement::Arrangement &arrangement,
                                                             const CollectionItemList &records, const QList<qint64> &keys,
                                                             bool whole)
{
    if (records.size() != keys.size() || (whole && records.size() != arrangement.keys.size()))
        return std::nullopt;
    QHash<qint64, qsizetype> recordIndex;
    recordIndex.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Two records under one key would leave it open which of them belongs in the place.
        if (recordIndex.contains(keys.at(i)))
            return std::nullopt;
        recordIndex.insert(keys.at(i), i);
    }
    std::vector<CollectionItemPtr> byIndex(size_t(arrangement.keys.size()));
    qsizetype found = 0;
    for (qsizetype k = 0; k < arrangement.keys.size(); ++k) {
        const auto record = recordIndex.constFind(arrangement.keys.at(k));
        if (record == recordIndex.cend()) {
            if (whole)
                return std::nullopt;
            // For a head, a key without a record is expected; its entry stays null, and arranged()
            // stops there.
            continue;
        }
        byIndex[size_t(k)] = records.at(*record);
        ++found;
    }
    // Catches a record whose key the arrangement does not hold, which the loop over the
    // arrangement's keys passes by.
    if (found != records.size())
        return std::nullopt;
    return byIndex;
}

// The sections in sequence up to the first record missing from `byIndex`.
std::shared_ptr<CollectionItems> arranged(const StoredCollectionArrangement::Arrangement &arrangement,
                                          const std::vector<CollectionItemPtr> &byIndex)
{
    auto items = std::make_shared<CollectionItems>();
    items->count = arrangement.count;
    items->sectionSequence = arrangement.sectionSequence;
    // Counts places rather than records, over all sections even for a head: sections [0, 1] and
    // [0, 2] give 4, though `count` is 3.
    for (const QList<quint32> &section : arrangement.sections)
        items->wholeQueueSize += section.size();
    for (qsizetype s = 0; s < arrangement.sections.size(); ++s) {
        CollectionItemList section;
        section.reserve(arrangement.sections.at(s).size());
        bool complete = true;
        for (const quint32 index : arrangement.sections.at(s)) {
            // Stopping at the first gap keeps what is shown a true beginning of the list. With
            // records for indexes 0 and 1 only, sections [0, 1] and [0, 2] become [0, 1] and [0].
            if (!byIndex[index]) {
                complete = false;
                break;
            }
            section.append(byIndex[index]);
        }
        if (!section.isEmpty()) {
            // The queue takes its copy first, since the next line moves the section away. A
            // section without records enters neither container, though its title remains in
            // `sectionSequence`.
            items->queue.append(section);
            items->sections.insert(arrangement.sectionSequence.at(s), std::move(section));
        }
        if (!complete)
            break;
    }
    return items;
}

} // namespace

std::shared_ptr<CollectionItems> StoredCollectionArrangement::arrange(const Arrangement &arrangement,
                                                                      const CollectionItemList &records,
                                                                      const QList<qint64> &keys)
{
    const auto byIndex = recordsByIndex(arrangement, records, keys, true);
    return byIndex ? arranged(arrangement, *byIndex) : nullptr;
}

QList<qint64> StoredCollectionArrangement::headKeys(const Arrangement &arrangement, qsizetype count)
{
    QList<qint64> keys;
    // A record can stand in several sections, so indexes already taken are skipped: for sections
    // [0, 1] and [0, 2], a count of 3 gives the keys at 0, 1 and 2. A count beyond the list gives
    // all its keys.
    QSet<quint32> taken;
    for (const QList<quint32> &section : arrangement.sections) {
        for (const quint32 index : section) {
            if (keys.size() >= count)
                return keys;
            if (!taken.contains(index)) {
                taken.insert(index);
                keys.append(arrangement.keys.at(index));
            }
        }
    }
    return keys;
}

std::shared_ptr<CollectionItems> StoredCollectionArrangement::arrangeHead(const Arrangement &arrangement,
                                                                          const CollectionItemList &records,
                                                                          const QList<qint64> &keys)
{
    // The head's length follows from the number of records given, so the caller must have read
    // records for as many keys as headKeys() returned.
    const QList<qint64> head = headKeys(arrangement, records.size());
    // Compared as sets because the records may come in any order; the sizes are compared first
    // because a set would hide a repeated key.
    if (head.size() != keys.size() || QSet<qint64>(head.cbegin(), head.cend()) != QSet<qint64>(keys.cbegin(), keys.cend()))
        return nullptr;
    const auto byIndex = recordsByIndex(arrangement, records, keys, false);
    return byIndex ? arranged(arrangement, *byIndex) : nullptr;
}
