#include "database/CollectionListArrangement.h"
#include "database/CollectionListArrangementParts.h"

#include "collection/FVCustomSortDescriptor.h"
#include "database/CollectionSections.h"
#include "database/RecordRow.h"
#include "database/RowKeeper.h"
#include "database/RowSectionTitles.h"
#include "model/CollectionItem.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// How a sorted list falls into sections, and the order of those sections.

namespace {

using RowNumber = CollectionListArrangement::RowNumber;

// A number read from the row (a qint64, a double or none) by its kind and bits, as the titler
// tells values apart; unread for any other value.
RowNumber rowNumberOf(const QVariant &value)
{
    if (!value.isValid())
        return {0, RowNumber::none};
    if (value.typeId() == QMetaType::LongLong)
        return {quint64(*static_cast<const qint64 *>(value.constData())), RowNumber::integer};
    if (value.typeId() == QMetaType::Double)
        return {std::bit_cast<quint64>(*static_cast<const double *>(value.constData())), RowNumber::real};
    return {};
}

// What a run of numbers shares its titles by: the kind and bits, or the tens where the titler
// titles numbers by their tens alone (ten collection numbers to a run rather than one).
RowNumber runKeyOf(RowNumber number, bool byTens)
{
    if (!byTens || (number.kind != RowNumber::integer && number.kind != RowNumber::real))
        return number;
    const double value = number.kind == RowNumber::integer ? double(qint64(number.bits)) : std::bit_cast<double>(number.bits);
    return {quint64(CollectionSections::Titler::tensOf(value)), RowNumber::integer};
}

// A number read from the row is titled by its value alone: records of one value come in runs
// and share the titles of the run's first, and no row keeps them, as they are made again about as
// quickly as looked up. Only the modes of numbers look for one: the others' values are texts,
// kept with the row, and looking would read each row once more.
bool titledByNumber(const QString &mode)
{
    static const QSet<QString> numberModes{QStringLiteral("collection_num"), QStringLiteral("rating"),
                                           QStringLiteral("time"), QStringLiteral("date"), QStringLiteral("value")};
    return numberModes.contains(mode);
}

// The titles a row keeps under a context, made and kept with the row that keeps the section's
// columns when it has none. With `byTexts`, found by the columns' texts and kept by no row while
// the list's rows share few lists of them.
class KeptRowTitles {
public:
    KeptRowTitles(const QString &mode, const QString &sectionKey, const RecordRow::Context &context, bool byTexts = false)
        : m_context(context),
          m_keeper(context.isEmpty() ? QStringList() : CollectionListArrangementParts::columnsRead(sectionKey)),
          m_titles(RowSectionTitles::columnsFor(mode, sectionKey)),
          m_byTexts(byTexts && !RowSectionTitles::columnsFor(mode, sectionKey).isEmpty())
    {
    }

    template <typename Make>
    CollectionListArrangement::Titles of(const RecordRow &row, Make make)
    {
        if (m_byTexts) {
            auto titles = m_titles.titles(row, make);
            // Lists of names nearly every title has its own of (a company or two each) would be
            // made again by every later list of the sort: from here on they are kept with the row.
            if (++m_rowsByTexts == kRowsTried && m_titles.madeCount() * kRowsPerMade > kRowsTried)
                m_byTexts = false;
            return titles;
        }
        const RecordRow *kept = m_keeper.of(&row);
        auto titles = std::static_pointer_cast<const std::optional<QStringList>>(kept->derived(m_context));
        if (!titles) {
            titles = m_titles.titles(row, make);
            kept->keepDerived(m_context, titles);
        }
        return titles;
    }

private:
    const RecordRow::Context m_context;
    RowKeeper m_keeper;
    RowSectionTitles m_titles;
    static constexpr size_t kRowsTried = 4096;
    static constexpr size_t kRowsPerMade = 16;
    bool m_byTexts;
    size_t m_rowsByTexts = 0;
};

} // namespace

struct CollectionListArrangement::RowTitlesAhead::Making {
    Making(const QString &mode, const QString &sectionKey, const RecordRow::Context &context)
        : titler(mode, QVariantList(), QDateTime::currentDateTimeUtc()), readSection(sectionKey), kept(mode, sectionKey, context)
    {
    }
    CollectionSections::Titler titler;
    const CollectionItem::KeyReader readSection;
    KeptRowTitles kept;
};

CollectionListArrangement::RowTitlesAhead::RowTitlesAhead(const QVariantMap &sorting)
{
    const QString mode = sorting.value(QStringLiteral("sections-distribution-mode")).toString();
    const QString sectionKey = sorting.value(QStringLiteral("section-title-key")).toString();
    const RecordRow::Context context(CollectionListArrangementParts::sectionRowContext(mode, sectionKey));
    // Numbers are titled by distribute() as it goes and kept by no row, as are the titles only
    // the list carries.
    if (!context.isEmpty() && !sectionKey.isEmpty() && CollectionListArrangementParts::sectionKeptWithRow(mode, sectionKey)
        && !(titledByNumber(mode) && CollectionListArrangementParts::RowKeyReader(sectionKey).readsRows()))
        m_making = std::make_unique<Making>(mode, sectionKey, context);
}

CollectionListArrangement::RowTitlesAhead::~RowTitlesAhead() = default;

void CollectionListArrangement::RowTitlesAhead::keep(std::span<const CollectionItemPtr> records, std::span<const Rows::value_type> rows)
{
    if (!m_making || records.size() != rows.size())
        return;
    Making &making = *m_making;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] && records[i])
            making.kept.of(*rows[i], [&] { return making.titler.sharedTitlesFor(*records[i], making.readSection(*records[i], rows[i].get())); });
    }
}

void CollectionListArrangement::orderSections(QStringList &sequence, const QVariantMap &sorting, bool ascending)
{
    if (sequence.size() <= 1)
        return;
    if (sorting.value(QStringLiteral("sort-sections")).toBool()) {
        // As Collation::compare, with each title's collation key made once: a list can have
        // thousands of sections (one per director).
        QCollator collator(platform::Collation::locale());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
        keys.reserve(size_t(sequence.size()));
        for (qsizetype i = 0; i < sequence.size(); ++i)
            keys.emplace_back(collator.sortKey(sequence.at(i)), i);
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto &a, const auto &b) {
            const int order = a.first.compare(b.first);
            return ascending ? order < 0 : order > 0;
        });
        QStringList sorted;
        sorted.reserve(sequence.size());
        for (const auto &key : keys)
            sorted.append(sequence.at(key.second));
        sequence = std::move(sorted);
    }
    if (sorting.contains(QStringLiteral("sort-order"))) {
        QStringList known;
        for (const QVariant &title : sorting.value(QStringLiteral("sort-order")).toList())
            known.append(title.toString());
        if (!ascending)
            std::reverse(known.begin(), known.end());
        QStringList picked;
        for (const QString &title : std::as_const(known)) {
            const QString localized = platform::localized(title);
            if (sequence.removeOne(localized))
                picked.append(localized);
        }
        sequence = ascending ? sequence + picked : picked + sequence;
    }
}

std::shared_ptr<CollectionItems> CollectionListArrangement::distribute(const CollectionItemList &records,
                                                                       const QVariantMap &sorting, bool ascending,
                                                                       const QVariantList &groupsInfo,
                                                                       const QString &notSpecifiedTitle, const Rows *rows,
                                                                       SectionTitles *held, const CollectionItems *previous,
                                                                       const Numbers *numbers)
{
    const bool rowsGiven = rows && rows->size() == size_t(records.size());
    auto items = std::make_shared<CollectionItems>();
    items->count = records.size();
    const QString mode = sorting.value(QStringLiteral("sections-distribution-mode")).toString();
    const QString sectionKey = sorting.value(QStringLiteral("section-title-key")).toString();
    CollectionSections::Titler titler(mode, groupsInfo, QDateTime::currentDateTimeUtc());
    const QString listedContext = CollectionListArrangementParts::sectionRowContext(mode, sectionKey);
    const RecordRow::Context sectionContext(
        listedContext.isEmpty() ? CollectionListArrangementParts::groupsRowContext(mode, sectionKey, groupsInfo)
        : CollectionListArrangementParts::sectionKeptWithRow(mode, sectionKey) ? listedContext
                                                                         : QString());
    // Titles that hang on the row alone: those of the last list for its unchanged rows, and
    // handed back for the next one.
    const bool titlesHeld = held && !listedContext.isEmpty();
    if (titlesHeld)
        held->resize(size_t(records.size()));
    else if (held)
        held->clear();
    // Lists of names in the title row itself (genres, categories) are mostly few and found by their
    // texts as quickly as kept ones: kept with the row, they would grow every title's kept block,
    // which was most of a first switch to such a sort. Those of a sort's extra fields (directors)
    // are many and made ahead, so their rows keep them.
    KeptRowTitles keptTitles(mode, sectionKey, sectionContext, sorting.value(QStringLiteral("extra")).toString().isEmpty());
    const CollectionItem::KeyReader readSection(sectionKey);
    CollectionListArrangementParts::RowKeyReader readSectionRow(sectionKey);
    const bool byNumber = readSectionRow.readsRows() && titledByNumber(mode);
    const bool numbersGiven = byNumber && numbers && numbers->size() == size_t(records.size())
        && sorting.value(QStringLiteral("sort-items-key")).toString() == sectionKey;
    // Records of one number come in runs, titled once by the run's first.
    const bool runsByTens = titler.titlesNumbersByTens();
    RowNumber runKey;
    CollectionSections::Titler::Titles runTitles;
    // Each record's sections first (its titles kept with its row as the titler's shared list,
    // which the records of one value share), then each section's records placed in a list of
    // its exact size: nothing is allocated per record or grown per section.
    // Placements take four bytes: by genre a list places each title about four times over.
    QHash<QString, qsizetype> sectionIndex;
    std::vector<qsizetype> sectionSizes;
    std::vector<quint32> placements; // the records' sections, record after record
    std::vector<quint32> placed(size_t(records.size())); // per record, or 0 for none
    placements.reserve(size_t(records.size()));
    // Grown to what the records placed so far foretell for the rest rather than doubled (a
    // doubling at half a million placements held both blocks at the rebuild's peak), and by a
    // quarter at least, should the rest place more than the first did.
    const auto place = [&placements, &records](qsizetype record, qsizetype section) {
        if (placements.size() == placements.capacity()) {
            const size_t done = size_t(record) + 1;
            const size_t rest = size_t(records.size()) - size_t(record);
            const size_t foretold = placements.size() + (rest * placements.size() + done - 1) / done;
            placements.reserve(std::max(foretold + foretold / 16, placements.size() + placements.size() / 4 + 1024));
        }
        placements.push_back(quint32(section));
    };
    // Records of one value share one title list: its sections are found once, by the list.
    QHash<const std::optional<QStringList> *, qsizetype> sectionsOfTitles; // -> its start in titlesSections
    std::vector<qsizetype> titlesSections;
    std::vector<CollectionSections::Titler::Titles> titlesSeen; // keeps each one's address its own
    qsizetype notSpecifiedCount = 0;
    qsizetype lastSection = -1;
    const auto sectionFor = [&](const QString &sectionTitle) {
        auto it = sectionIndex.constFind(sectionTitle);
        if (it == sectionIndex.constEnd()) {
            it = sectionIndex.insert(sectionTitle, qsizetype(sectionSizes.size()));
            items->sectionSequence.append(sectionTitle);
            sectionSizes.push_back(0);
        }
        return *it;
    };
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CollectionItem &record = *records.at(i);
        std::shared_ptr<const RecordRow> asked;
        const RecordRow *row = nullptr;
        if (!sectionContext.isEmpty() || byNumber) {
            if (rowsGiven) {
                row = (*rows)[size_t(i)].get();
            } else {
                asked = record.row();
                row = asked.get();
            }
        }
        // The record holds its title's row alone: a sort's extra fields are the list row's.
        const auto title = [&] {
            const QVariant value = sectionKey.isEmpty() ? QVariant() : readSection(record, rowsGiven ? (*rows)[size_t(i)].get() : nullptr);
            return titler.sharedTitlesFor(record, value);
        };
        CollectionSections::Titler::Titles titles = titlesHeld ? (*held)[size_t(i)] : nullptr;
        RowNumber number;
        if (!titles && numbersGiven)
            number = (*numbers)[size_t(i)];
        if (!titles && number.kind == RowNumber::unread && row && byNumber) {
            if (const std::optional<QVariant> read = readSectionRow.number(*row)) {
                number = rowNumberOf(*read);
                if (number.kind == RowNumber::unread)
                    titles = titler.sharedTitlesFor(record, *read);
            }
        }
        if (titles) {
        } else if (number.kind != RowNumber::unread) {
            const RowNumber key = runKeyOf(number, runsByTens);
            if (!runTitles || key.kind != runKey.kind || key.bits != runKey.bits) {
                runTitles = titler.sharedTitlesFor(record, number.value());
                runKey = key;
            }
            titles = runTitles;
        } else if (!row || sectionContext.isEmpty()) {
            titles = title();
        } else {
            titles = keptTitles.of(*row, title);
        }
        if (titlesHeld)
            (*held)[size_t(i)] = titles;
        if (!*titles || (*titles)->isEmpty()) {
            ++notSpecifiedCount;
            continue;
        }
        const qsizetype titleCount = (*titles)->size();
        if (titleCount == 1) {
            // Sorted records come in runs of one section: the last one found is asked first.
            const QString &sectionTitle = (*titles)->front();
            if (lastSection < 0 || sectionTitle != items->sectionSequence.at(lastSection))
                lastSection = sectionFor(sectionTitle);
            ++sectionSizes[size_t(lastSection)];
            place(i, lastSection);
        } else {
            auto known = sectionsOfTitles.constFind(titles.get());
            if (known == sectionsOfTitles.constEnd()) {
                known = sectionsOfTitles.insert(titles.get(), qsizetype(titlesSections.size()));
                titlesSeen.push_back(titles);
                for (const QString &sectionTitle : **titles)
                    titlesSections.push_back(sectionFor(sectionTitle));
            }
            for (qsizetype t = 0; t < titleCount; ++t) {
                lastSection = titlesSections[size_t(*known + t)];
                ++sectionSizes[size_t(lastSection)];
                place(i, lastSection);
            }
        }
        placed[size_t(i)] = quint32(titleCount);
    }
    std::vector<CollectionItemList> sections(sectionSizes.size());
    // The last list's sections of the same titles and sizes, while they list the same records in
    // the same order: taken over whole, as filling them would count a reference to each record.
    std::vector<const CollectionItemPtr *> kept(sections.size() + 1, nullptr);
    const size_t notSpecifiedIndex = sections.size();
    CollectionItemList notSpecified;
    // A section under a title the last list did not have, taken over from one of its sections
    // whose title is gone (a genre renamed): by the title it had there.
    QHash<QString, QString> renamedFrom;
    if (previous) {
        const auto take = [&previous](const QString &title, qsizetype size, CollectionItemList &section) {
            const auto found = previous->sections.constFind(title);
            if (found == previous->sections.constEnd() || found->size() != size)
                return static_cast<const CollectionItemPtr *>(nullptr);
            section = *found;
            return section.constData();
        };
        std::optional<std::multimap<qsizetype, QString>> goneBySize;
        for (size_t s = 0; s < sections.size(); ++s) {
            const QString &title = items->sectionSequence.at(qsizetype(s));
            kept[s] = take(title, sectionSizes[s], sections[s]);
            if (kept[s] || previous->sections.contains(title))
                continue;
            if (!goneBySize) {
                goneBySize.emplace();
                for (auto it = previous->sections.cbegin(); it != previous->sections.cend(); ++it)
                    if (!sectionIndex.contains(it.key()) && it.key() != notSpecifiedTitle)
                        goneBySize->emplace(it->size(), it.key());
            }
            const auto gone = goneBySize->find(sectionSizes[s]);
            if (gone == goneBySize->end())
                continue;
            kept[s] = take(gone->second, sectionSizes[s], sections[s]);
            renamedFrom.insert(title, gone->second);
            goneBySize->erase(gone);
        }
        // Unless a section of its own has its title, the records without one are a section alone.
        if (notSpecifiedCount > 0 && !sectionIndex.contains(notSpecifiedTitle))
            kept[notSpecifiedIndex] = take(notSpecifiedTitle, notSpecifiedCount, notSpecified);
        std::vector<qsizetype> at(kept.size(), 0);
        const auto compare = [&](size_t s, const CollectionItemPtr &record) {
            const qsizetype k = at[s]++;
            if (kept[s] && kept[s][k].get() != record.get())
                kept[s] = nullptr;
        };
        const quint32 *placement = placements.data();
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (placed[size_t(i)] == 0)
                compare(notSpecifiedIndex, records.at(i));
            for (quint32 t = 0; t < placed[size_t(i)]; ++t)
                compare(size_t(*placement++), records.at(i));
        }
    }
    const auto fill = [&kept](size_t s, CollectionItemList &section, qsizetype size) {
        if (kept[s])
            return false;
        section.clear();
        section.reserve(size);
        return true;
    };
    std::vector<char> filled(kept.size());
    for (size_t s = 0; s < sections.size(); ++s)
        filled[s] = fill(s, sections[s], sectionSizes[s]);
    filled[notSpecifiedIndex] = notSpecifiedCount > 0 && fill(notSpecifiedIndex, notSpecified, notSpecifiedCount);
    const bool allKept = previous && std::none_of(filled.cbegin(), filled.cend(), [](char f) { return f; });

    // The sequence is known before any section is filled: the queue is filled with them.
    const QStringList titlesByIndex = items->sectionSequence;
    orderSections(items->sectionSequence, sorting, ascending);
    if (notSpecifiedCount > 0) {
        items->sectionSequence.removeOne(notSpecifiedTitle);
        items->sectionSequence.append(notSpecifiedTitle);
    }
    // Every section as it was, in the same sequence (a renamed one where it stood): the queue is
    // the last one.
    const auto sameSequence = [&] {
        if (items->sectionSequence.size() != previous->sectionSequence.size())
            return false;
        for (qsizetype p = 0; p < items->sectionSequence.size(); ++p) {
            const QString &title = items->sectionSequence.at(p);
            if (renamedFrom.value(title, title) != previous->sectionSequence.at(p))
                return false;
        }
        return true;
    };
    const bool queueKept = allKept && sameSequence();
    if (queueKept)
        items->queue = previous->queue;
    // Each section's next place in the queue. The queue is filled record after record rather than
    // section after section: a record in several sections then has its count raised that many
    // times at once, not once per pass over a section (by genre, 533,000 entries at 100,000
    // titles, whose counts lie all over the heap).
    std::vector<qsizetype> next(kept.size(), 0);
    CollectionItemPtr *queued = nullptr;
    if (!queueKept) {
        qsizetype listed = 0;
        for (const QString &title : std::as_const(items->sectionSequence)) {
            const auto own = sectionIndex.constFind(title);
            if (own != sectionIndex.constEnd()) {
                next[size_t(*own)] = listed;
                listed += sectionSizes[size_t(*own)];
            }
            // The records without a section follow a section of that title's own.
            if (title == notSpecifiedTitle) {
                next[notSpecifiedIndex] = listed;
                listed += notSpecifiedCount;
            }
        }
        items->queue.reserve(listed); // exactly: a resize alone rounds the room up
        items->queue.resize(listed);
        queued = items->queue.data();
    }
    // Every section and the queue taken over (a rename in place): nothing to fill.
    const qsizetype filledRecords = queueKept ? 0 : records.size();
    const quint32 *placement = placements.data();
    for (qsizetype i = 0; i < filledRecords; ++i) {
        const CollectionItemPtr &record = records.at(i);
        if (placed[size_t(i)] == 0) {
            if (filled[notSpecifiedIndex])
                notSpecified.append(record);
            if (queued)
                queued[next[notSpecifiedIndex]++] = record;
        }
        for (quint32 t = 0; t < placed[size_t(i)]; ++t, ++placement) {
            const size_t s = size_t(*placement);
            if (filled[s])
                sections[s].append(record);
            if (queued)
                queued[next[s]++] = record;
        }
    }
    items->sections.reserve(qsizetype(sections.size()) + 1);
    for (qsizetype s = 0; s < titlesByIndex.size(); ++s)
        items->sections.emplace(titlesByIndex.at(s), std::move(sections[size_t(s)]));
    if (!notSpecified.isEmpty()) {
        const auto section = items->sections.find(notSpecifiedTitle);
        if (section == items->sections.end())
            items->sections.insert(notSpecifiedTitle, notSpecified);
        else
            *section += notSpecified;
    }
    return items;
}
