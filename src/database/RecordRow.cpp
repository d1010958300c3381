#include "database/RecordRow.h"

#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

RecordRow::Layout::Layout(const QStringList &columnNames) : m_columnCount(int(columnNames.size())), m_names(columnNames)
{
    for (int c = 0; c < m_columnCount; ++c)
        m_index.insert(columnNames.at(c), c);
    m_sorted.reserve(m_index.size());
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        m_sorted.emplace_back(it.key(), it.value());
    std::sort(m_sorted.begin(), m_sorted.end());
}

namespace {

constexpr quint64 kLowBits = 0x5555555555555555ULL;

// Of each column's two kind bits, the low one set where the column is not null.
quint64 nonNullBits(quint64 kinds)
{
    return (kinds | (kinds >> 1)) & kLowBits;
}

// The same where the column is a real.
quint64 realBits(quint64 kinds)
{
    return (kinds >> 1) & ~kinds & kLowBits;
}

int wordsFor(int columns, int perWord)
{
    return (std::max(columns, 0) + perWord - 1) / perWord;
}

} // namespace

bool RecordRow::sameValues(const RecordRow &other) const
{
    if (m_baseColumns != other.m_baseColumns || m_columns != other.m_columns || m_textBytes != other.m_textBytes)
        return false;
    if (m_base != other.m_base && !(m_base && other.m_base && m_base->sameValues(*other.m_base)))
        return false;
    // Appended in the same order, equal rows have equal kinds, values (a text's is its place and
    // size), and texts, to the bit.
    const int kindWords = wordsFor(m_columns, kKindsPerWord);
    if ((kindWords > 0 && std::memcmp(kinds(), other.kinds(), sizeof(quint64) * size_t(kindWords)) != 0)
        || (m_textBytes > 0 && std::memcmp(texts(), other.texts(), size_t(m_textBytes)) != 0))
        return false;
    if (m_wide == other.m_wide)
        return m_slotCount == other.m_slotCount
            && (m_slotCount == 0 || std::memcmp(slots(), other.slots(), sizeof(quint32) * size_t(m_slotCount)) == 0);
    // Reserved for more than came, one row may have been made wide and the other not.
    for (int c = 0; c < m_columns; ++c) {
        const Kind kind = kindOf(c);
        if (kind != Null && wideValue(c, kind) != other.wideValue(c, kind))
            return false;
    }
    return true;
}

bool RecordRow::Layout::sameNames(const Layout &other) const
{
    return m_sorted.size() == other.m_sorted.size()
        && std::equal(m_sorted.cbegin(), m_sorted.cend(), other.m_sorted.cbegin(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
}

bool RecordRow::sameValuesByName(const RecordRow &other) const
{
    // The first slot of each own column of the rows met, worked out in one pass per row: found
    // column by column, each would count the slots of every column before it.
    thread_local std::vector<std::pair<const RecordRow *, std::vector<int>>> slotsOf;
    size_t used = 0;
    const auto slots = [&used](const RecordRow &row) -> const std::vector<int> & {
        for (size_t i = 0; i < used; ++i)
            if (slotsOf[i].first == &row)
                return slotsOf[i].second;
        if (used == slotsOf.size())
            slotsOf.emplace_back();
        auto &[known, at] = slotsOf[used++];
        known = &row;
        at.resize(size_t(row.m_columns));
        for (int c = 0, slot = 0; c < row.m_columns; ++c) {
            at[size_t(c)] = slot;
            const Kind kind = row.kindOf(c);
            slot += kind == Null ? 0 : (row.m_wide || kind == Real) ? 2 : 1;
        }
        return at;
    };
    struct Cell {
        const RecordRow *row = nullptr;
        Kind kind = Null;
        quint64 value = 0;
    };
    const auto cellOf = [&slots](const RecordRow &start, int column) {
        const RecordRow *row = &start;
        while (column < row->m_baseColumns)
            row = row->m_base.get();
        const int own = column - row->m_baseColumns;
        Cell cell{row};
        if (own < row->m_columns && (cell.kind = row->kindOf(own)) != Null)
            cell.value = row->valueAtSlot(slots(*row)[size_t(own)], cell.kind);
        return cell;
    };
    const auto &names = m_layout->m_sorted;
    const auto &otherNames = other.m_layout->m_sorted;
    for (size_t n = 0; n < names.size(); ++n) {
        const Cell a = cellOf(*this, names[n].second);
        const Cell b = cellOf(other, otherNames[n].second);
        if (a.kind != b.kind)
            return false;
        if (a.kind != Text) {
            if (a.value != b.value)
                return false;
            continue;
        }
        const auto size = quint32(a.value >> 32);
        if (size != quint32(b.value >> 32)
            || (size > 0 && std::memcmp(a.row->texts() + quint32(a.value), b.row->texts() + quint32(b.value), size) != 0))
            return false;
    }
    return true;
}

static_assert(sizeof(void *) != 8 || sizeof(RecordRow) <= 72, "a list holds hundreds of thousands of rows");

RecordRow::RecordRow(std::shared_ptr<const Layout> layout) : m_layout(std::move(layout))
{
}

RecordRow::RecordRow(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base)
    : m_layout(std::move(layout)), m_base(std::move(base)), m_baseColumns(quint16(m_base ? m_base->m_layout->columnCount() : 0))
{
}

void RecordRow::reserve(const Room &room)
{
    if (!m_wide && (room.wideIntegers || m_textBytes + room.textBytes > kNarrowTextBytes))
        widen();
    makeRoom(slotsFor(room, m_wide), std::max<qsizetype>(room.textBytes, 0));
}

int RecordRow::kindWordsFor() const
{
    // Every column the layout gives past the base row, and at least one more than appended.
    return std::max(wordsFor(m_layout->columnCount() - m_baseColumns, kKindsPerWord), wordsFor(m_columns + 1, kKindsPerWord));
}

qsizetype RecordRow::blockWords(int kindWords, int slotCapacity, qsizetype textCapacity)
{
    const qsizetype bytes = qsizetype(sizeof(quint32)) * slotCapacity + textCapacity;
    return kindWords + (bytes + qsizetype(sizeof(quint64)) - 1) / qsizetype(sizeof(quint64));
}

void RecordRow::useBlock(quint64 *block, int kindWords, int slotCapacity, int textCapacity, bool inBlock)
{
    std::fill_n(block, kindWords, 0);
    if (m_block) {
        std::memcpy(block, kinds(), sizeof(quint64) * size_t(m_kindWordCapacity));
        std::memcpy(block + kindWords, slots(), sizeof(quint32) * size_t(m_slotCount));
        std::memcpy(reinterpret_cast<char *>(reinterpret_cast<quint32 *>(block + kindWords) + slotCapacity), texts(),
                    size_t(m_textBytes));
        if (!m_blockInline)
            delete[] m_block;
    }
    m_block = block;
    m_blockInline = inBlock;
    m_kindWordCapacity = quint16(kindWords) & 0x3fff;
    m_slotCapacity = quint16(slotCapacity);
    m_textCapacity = textCapacity;
}

void RecordRow::makeRoom(int moreSlots, qsizetype moreText)
{
    const int kindWords = kindWordsFor();
    if (kindWords <= m_kindWordCapacity && m_slotCount + moreSlots <= m_slotCapacity
        && m_textBytes + moreText <= m_textCapacity)
        return;
    // Exact when reserved; grown by half when filled without a reservation.
    const auto grown = [](qsizetype capacity, qsizetype needed) {
        return needed <= capacity ? capacity : std::max(needed, capacity + capacity / 2);
    };
    // Columns stay below SQLite's limit of 32,767, and take two slots at most: grown by half,
    // the slots still fit in 16 bits.
    const int slotCapacity = int(std::min<qsizetype>(grown(m_slotCapacity, m_slotCount + moreSlots), 0xffff));
    const int textCapacity = int(grown(m_textCapacity, m_textBytes + moreText));
    useBlock(new quint64[size_t(blockWords(kindWords, slotCapacity, textCapacity))], kindWords, slotCapacity, textCapacity,
             false);
}

void RecordRow::widen()
{
    if (!m_block) {
        m_wide = true;
        return;
    }
    int values = 0;
    for (int w = 0; w < wordsFor(m_columns, kKindsPerWord); ++w)
        values += std::popcount(nonNullBits(kinds()[w]));
    const int kindWords = kindWordsFor();
    quint64 *block = new quint64[size_t(blockWords(kindWords, 2 * values, m_textCapacity))];
    std::fill_n(block, kindWords, 0);
    std::memcpy(block, kinds(), sizeof(quint64) * size_t(m_kindWordCapacity));
    char *to = reinterpret_cast<char *>(block + kindWords);
    for (int c = 0; c < m_columns; ++c) {
        const Kind kind = kindOf(c);
        if (kind == Null)
            continue;
        const quint64 value = wideValue(c, kind);
        std::memcpy(to, &value, sizeof value);
        to += sizeof value;
    }
    std::memcpy(to, texts(), size_t(m_textBytes));
    if (!m_blockInline)
        delete[] m_block;
    m_block = block;
    m_blockInline = false;
    m_wide = true;
    m_kindWordCapacity = quint16(kindWords) & 0x3fff;
    m_slotCount = m_slotCapacity = quint16(2 * values);
}

namespace {

// Room for a row's block after its shared count and the row, asked for by RecordRow::make on
// this thread just before the one allocation it is made in.
thread_local size_t t_trailingBytes = 0;
thread_local void *t_trailing = nullptr;

template <typename T>
struct TrailingBlockAllocator {
    using value_type = T;
    TrailingBlockAllocator() = default;
    template <typename U>
    TrailingBlockAllocator(const TrailingBlockAllocator<U> &) noexcept
    {
    }
    T *allocate(size_t n)
    {
        constexpr size_t head = (sizeof(T) + alignof(quint64) - 1) / alignof(quint64) * alignof(quint64);
        char *memory = static_cast<char *>(::operator new(head * n + t_trailingBytes));
        t_trailing = memory + head * n;
        t_trailingBytes = 0;
        return reinterpret_cast<T *>(memory);
    }
    void deallocate(T *p, size_t) noexcept { ::operator delete(p); }
    template <typename U>
    bool operator==(const TrailingBlockAllocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace

std::shared_ptr<RecordRow> RecordRow::makeSized(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base,
                                                bool wide, int slotCount, qsizetype textBytes)
{
    const int baseColumns = base ? base->m_layout->columnCount() : 0;
    const int kindWords = std::max(wordsFor(layout->columnCount() - baseColumns, kKindsPerWord), 1);
    slotCount = std::clamp(slotCount, 0, 0xffff);
    const int textCapacity = int(std::max<qsizetype>(textBytes, 0));
    t_trailingBytes = size_t(blockWords(kindWords, slotCount, textCapacity)) * sizeof(quint64);
    auto row = base ? std::allocate_shared<RecordRow>(TrailingBlockAllocator<RecordRow>(), std::move(layout), std::move(base))
                    : std::allocate_shared<RecordRow>(TrailingBlockAllocator<RecordRow>(), std::move(layout));
    row->m_wide = wide;
    row->useBlock(static_cast<quint64 *>(t_trailing), kindWords, slotCount, textCapacity, true);
    return row;
}

std::shared_ptr<RecordRow> RecordRow::make(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base,
                                           const Room &room)
{
    const bool wide = room.wideIntegers || room.textBytes > kNarrowTextBytes;
    return makeSized(std::move(layout), std::move(base), wide, slotsFor(room, wide), room.textBytes);
}

void RecordRow::appendColumnsOf(const RecordRow &other, int first)
{
    first = std::max(first, 0);
    Room room;
    for (int c = first; c < other.m_columns; ++c) {
        switch (other.kindOf(c)) {
        case Integer:
            room.addInteger(qint64(other.wideValue(c, Integer)));
            break;
        case Real:
            room.addReal();
            break;
        case Text:
            room.addText(other.textAt(c).second);
            break;
        case Null:
            break;
        }
    }
    reserve(room);
    for (int c = first; c < other.m_columns; ++c) {
        const Kind kind = other.kindOf(c);
        const quint64 value = kind == Null ? 0 : other.wideValue(c, kind);
        switch (kind) {
        case Integer:
            appendInteger(qint64(value));
            break;
        case Real: {
            double real;
            std::memcpy(&real, &value, sizeof real);
            appendReal(real);
            break;
        }
        case Text:
            appendText(other.texts() + quint32(value), int(value >> 32));
            break;
        case Null:
            appendNull();
            break;
        }
    }
}

std::shared_ptr<const RecordRow> RecordRow::copy() const
{
    auto row = makeSized(m_layout, m_base, m_wide, m_slotCount, m_textBytes);
    const int kindWords = std::min<int>(wordsFor(m_columns, kKindsPerWord), row->m_kindWordCapacity);
    if (kindWords > 0)
        std::memcpy(row->kinds(), kinds(), sizeof(quint64) * size_t(kindWords));
    if (m_slotCount > 0)
        std::memcpy(row->slots(), slots(), sizeof(quint32) * size_t(m_slotCount));
    if (m_textBytes > 0)
        std::memcpy(row->texts(), texts(), size_t(m_textBytes));
    row->m_columns = m_columns;
    row->m_slotCount = m_slotCount;
    row->m_textBytes = m_textBytes;
    return row;
}

RecordRow::Kind RecordRow::kindOf(int ownColumn) const
{
    return Kind((kinds()[ownColumn / kKindsPerWord] >> (2 * (ownColumn % kKindsPerWord))) & 3);
}

int RecordRow::slotIndex(int ownColumn) const
{
    const quint64 *words = kinds();
    const int word = ownColumn / kKindsPerWord;
    const int bit = 2 * (ownColumn % kKindsPerWord);
    const quint64 below = bit > 0 ? (quint64(1) << bit) - 1 : 0;
    int values = 0;
    int reals = 0;
    for (int w = 0; w <= word; ++w) {
        const quint64 kinds = w < word ? words[w] : words[w] & below;
        values += std::popcount(nonNullBits(kinds));
        if (!m_wide)
            reals += std::popcount(realBits(kinds));
    }
    return m_wide ? 2 * values : values + reals;
}

quint64 RecordRow::wideValue(int ownColumn, Kind kind) const
{
    return valueAtSlot(slotIndex(ownColumn), kind);
}

quint64 RecordRow::valueAtSlot(int slotAt, Kind kind) const
{
    const quint32 *slot = slots() + slotAt;
    quint64 value = 0;
    if (m_wide || kind == Real) {
        std::memcpy(&value, slot, sizeof value);
    } else if (kind == Integer) {
        qint32 narrow;
        std::memcpy(&narrow, slot, sizeof narrow);
        value = quint64(qint64(narrow));
    } else {
        value = quint64(*slot & 0xffff) | quint64(*slot >> 16) << 32;
    }
    return value;
}

std::pair<quint32, quint32> RecordRow::textAt(int ownColumn) const
{
    const quint64 value = wideValue(ownColumn, Text);
    return {quint32(value), quint32(value >> 32)};
}

QVariant RecordRow::cellValue(int column) const
{
    if (column < m_baseColumns)
        return column < 0 ? QVariant() : m_base->cellValue(column);
    column -= m_baseColumns;
    if (column >= m_columns)
        return {};
    const Kind kind = kindOf(column);
    if (kind == Null)
        return {};
    const quint64 value = wideValue(column, kind);
    switch (kind) {
    case Integer:
        return qint64(value);
    case Real: {
        double real;
        std::memcpy(&real, &value, sizeof real);
        return real;
    }
    case Text:
        return QString::fromUtf8(texts() + quint32(value), qsizetype(value >> 32));
    case Null:
        break;
    }
    return {};
}

QByteArrayView RecordRow::text(int column) const
{
    if (column < m_baseColumns)
        return column < 0 ? QByteArrayView() : m_base->text(column);
    column -= m_baseColumns;
    if (column >= m_columns || kindOf(column) != Text)
        return {};
    const auto [at, size] = textAt(column);
    // Inside the row's block, so an empty text is not null either.
    return QByteArrayView(texts() + at, qsizetype(size));
}

QByteArrayView RecordRow::text(const QString &name) const
{
    return text(m_layout->indexOf(name));
}

QVariant RecordRow::value(const QString &name) const
{
    return cellValue(m_layout->indexOf(name));
}

QVariantMap RecordRow::toMap() const
{
    QVariantMap map;
    for (const auto &[name, column] : m_layout->m_sorted) {
        QVariant value = cellValue(column);
        if (value.isValid())
            map.insert(map.cend(), name, std::move(value));
    }
    return map;
}

RecordRow::Context::Context(const QString &text)
{
    if (text.isEmpty())
        return;
    static std::mutex mutex;
    static auto *const known = new QHash<QString, quint32>; // a few texts per sort and setting, kept until exit
    std::lock_guard lock(mutex);
    auto found = known->constFind(text);
    if (found == known->constEnd())
        found = known->insert(text, quint32(known->size()) + 1);
    m_text = found.key();
    m_id = found.value();
}

namespace {
// A few contexts at a time of each kind (sort values and a section title; places in both
// directions); the least recently used goes. The title's sort value, which most sorts use
// second, so stays while sort types come and go.
constexpr int kKept = 8;
// A list holds a block per title, and one sort (or a switch between the title sort and one
// whose values are its extra fields' own) keeps two values and a place: room for two of each
// at first, doubled as more come. Going through every sort type leaves a title's own row with
// about three values and one place, so a block made whole at the third would be mostly empty.
constexpr int kFirstKept = 2;
// A row read through another keeps only what is made from its own columns (a sort's extra
// fields: mostly its sections alone, and no place), and every sort with extra fields holds such
// a row per title: room for one of the kind asked for at first, doubled up to four.
constexpr int kKeptOnBase = 4;
constexpr int kFirstKeptOnBase = 1;
// Entries name their context and last use in 16 bits each: a list keeps a block per title.
// Contexts are a few per sort and setting; one past this is worked out each time.
constexpr quint32 kLastKeptContext = 0xffff;
constexpr int kNumbers = 0;
constexpr int kValues = 1;
} // namespace

// The block of kept entries, per kind (numbers, then values): the contexts and last uses of as
// many entries as the kind has room for, then the entries. A look-up reads the few contexts and
// the one entry. Each kind's room is its own (a row may keep values and no number) and grows by
// doubling, so a few times at most: the blocks of a list's rows then lie together in the order
// the rows were sorted when they were made or grew, which later passes over every row read far
// faster than blocks moved at every step. `capacities` packs the room of both kinds, numbers in
// the low four bits.
struct RecordRow::Derived {
    using Value = std::shared_ptr<const void>;
    static_assert(kKept <= 0xf && kKeptOnBase <= 0xf, "each kind's room is kept in four bits");
    static int capacity(quint8 capacities, int kind) { return kind == kNumbers ? capacities & 0xf : capacities >> 4; }
    static quint8 capacities(int numbers, int values) { return quint8(numbers | values << 4); }
    static size_t head(int capacity) { return (2 * sizeof(quint16) * size_t(capacity) + 7) / 8 * 8; }
    static size_t numbersPart(quint8 capacities)
    {
        const int numbers = capacity(capacities, kNumbers);
        return head(numbers) + sizeof(quint64) * size_t(numbers);
    }
    static char *part(void *block, quint8 capacities, int kind)
    {
        return static_cast<char *>(block) + (kind == kNumbers ? 0 : numbersPart(capacities));
    }
    static quint16 *contexts(void *block, quint8 capacities, int kind)
    {
        return reinterpret_cast<quint16 *>(part(block, capacities, kind));
    }
    static quint16 *uses(void *block, quint8 capacities, int kind)
    {
        return contexts(block, capacities, kind) + capacity(capacities, kind);
    }
    static quint64 *numbers(void *block, quint8 capacities)
    {
        return reinterpret_cast<quint64 *>(part(block, capacities, kNumbers) + head(capacity(capacities, kNumbers)));
    }
    static Value *values(void *block, quint8 capacities)
    {
        return reinterpret_cast<Value *>(part(block, capacities, kValues) + head(capacity(capacities, kValues)));
    }
    static void *make(quint8 capacities)
    {
        static_assert(alignof(Value) <= alignof(quint64));
        const int values = capacity(capacities, kValues);
        return ::operator new(numbersPart(capacities) + head(values) + sizeof(Value) * size_t(values));
    }
    // A block of `capacities` holding the entries of `from` (null for none), which is freed.
    static void *grown(void *from, quint8 fromCapacities, const quint8 (&counts)[2], quint8 capacities)
    {
        void *to = make(capacities);
        if (!from)
            return to;
        for (const int kind : {kNumbers, kValues}) {
            std::copy_n(contexts(from, fromCapacities, kind), counts[kind], contexts(to, capacities, kind));
            std::copy_n(uses(from, fromCapacities, kind), counts[kind], uses(to, capacities, kind));
        }
        std::copy_n(numbers(from, fromCapacities), counts[kNumbers], numbers(to, capacities));
        std::uninitialized_move_n(values(from, fromCapacities), counts[kValues], values(to, capacities));
        destroy(from, fromCapacities, counts[kValues]);
        return to;
    }
    static void destroy(void *block, quint8 capacities, int valueCount)
    {
        if (!block)
            return;
        std::destroy_n(values(block, capacities), valueCount);
        ::operator delete(block);
    }
};

// A lock of one byte: a list holds a row per title and sort with extra fields, and the lock is
// almost always free.
class RecordRow::DerivedLock {
public:
    explicit DerivedLock(const RecordRow &row) : m_locked(row.m_derivedLocked)
    {
        while (m_locked.exchange(true, std::memory_order_acquire)) {
            while (m_locked.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    ~DerivedLock() { m_locked.store(false, std::memory_order_release); }
    DerivedLock(const DerivedLock &) = delete;
    DerivedLock &operator=(const DerivedLock &) = delete;

private:
    std::atomic<bool> &m_locked;
};

int RecordRow::keptCapacity() const
{
    return m_base ? kKeptOnBase : kKept;
}

RecordRow::~RecordRow()
{
    Derived::destroy(m_derived, m_keptCapacity, m_kept[kValues]);
    if (!m_blockInline)
        delete[] m_block;
}

quint16 RecordRow::nextUse() const
{
    if (++m_uses != 0)
        return m_uses;
    // Counted round: the entries are numbered again from 1 in the order they were last used.
    std::vector<quint16 *> used;
    for (const int kind : {kNumbers, kValues}) {
        quint16 *uses = Derived::uses(m_derived, m_keptCapacity, kind);
        for (int i = 0; i < m_kept[kind]; ++i)
            used.push_back(&uses[i]);
    }
    std::sort(used.begin(), used.end(), [](const quint16 *a, const quint16 *b) { return *a < *b; });
    for (size_t i = 0; i < used.size(); ++i)
        *used[i] = quint16(i + 1);
    return m_uses = quint16(used.size() + 1);
}

int RecordRow::findKept(int kind, quint32 context) const
{
    if (!m_derived || context > kLastKeptContext)
        return -1;
    const quint16 *contexts = Derived::contexts(m_derived, m_keptCapacity, kind);
    for (int i = 0; i < m_kept[kind]; ++i) {
        if (contexts[i] == context) {
            // Marked as used rather than moved: a list asks every row for a few values on each
            // rebuild, and moving entries cost more than the look-up.
            const quint16 use = nextUse();
            Derived::uses(m_derived, m_keptCapacity, kind)[i] = use;
            return i;
        }
    }
    return -1;
}

int RecordRow::keptIndex(int kind, quint32 context) const
{
    if (const int found = findKept(kind, context); found >= 0)
        return found;
    const int count = m_kept[kind];
    const int capacity = Derived::capacity(m_keptCapacity, kind);
    if (count == capacity && capacity < keptCapacity()) {
        const int first = m_base ? kFirstKeptOnBase : kFirstKept;
        int room[2] = {Derived::capacity(m_keptCapacity, kNumbers), Derived::capacity(m_keptCapacity, kValues)};
        room[kind] = capacity == 0 ? first : std::min(2 * capacity, keptCapacity());
        // A title's own row keeps values and a place for one sort: room for both at once.
        if (!m_derived && !m_base)
            room[1 - kind] = first;
        const quint8 capacities = Derived::capacities(room[kNumbers], room[kValues]);
        m_derived = Derived::grown(m_derived, m_keptCapacity, m_kept, capacities);
        m_keptCapacity = capacities;
    }
    quint16 *contexts = Derived::contexts(m_derived, m_keptCapacity, kind);
    quint16 *uses = Derived::uses(m_derived, m_keptCapacity, kind);
    int index = count;
    if (count < Derived::capacity(m_keptCapacity, kind)) {
        if (kind == kValues)
            new (Derived::values(m_derived, m_keptCapacity) + count) Derived::Value();
        else
            Derived::numbers(m_derived, m_keptCapacity)[count] = 0;
        uses[count] = 0; // the oldest, should the use count go round now
        m_kept[kind] = quint8(count + 1);
    } else {
        // What is there stays for the caller to replace, and so to release after the lock.
        index = int(std::min_element(uses, uses + count) - uses);
    }
    contexts[index] = quint16(context);
    const quint16 use = nextUse();
    uses[index] = use;
    return index;
}

std::shared_ptr<const void> RecordRow::derived(const Context &context) const
{
    DerivedLock lock(*this);
    const int kept = findKept(kValues, context.id());
    return kept < 0 ? nullptr : Derived::values(m_derived, m_keptCapacity)[kept];
}

void RecordRow::keepDerived(const Context &context, std::shared_ptr<const void> value) const
{
    if (context.id() > kLastKeptContext)
        return;
    DerivedLock lock(*this);
    const int kept = keptIndex(kValues, context.id());
    Derived::values(m_derived, m_keptCapacity)[kept].swap(value); // the value replaced is released after the lock
}

std::optional<quint64> RecordRow::derivedNumber(const Context &context) const
{
    DerivedLock lock(*this);
    const int kept = findKept(kNumbers, context.id());
    return kept < 0 ? std::nullopt : std::optional<quint64>(Derived::numbers(m_derived, m_keptCapacity)[kept]);
}

void RecordRow::keepDerivedNumber(const Context &context, quint64 number) const
{
    if (context.id() > kLastKeptContext)
        return;
    DerivedLock lock(*this);
    const int kept = keptIndex(kNumbers, context.id());
    Derived::numbers(m_derived, m_keptCapacity)[kept] = number;
}

bool RecordRow::baseAnswers(const QStringList &names) const
{
    if (!m_base)
        return false;
    return std::none_of(names.begin(), names.end(),
                        [this](const QString &name) { return m_layout->indexOf(name) >= m_baseColumns; });
}

