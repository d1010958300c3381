/*
 * Packs a row into one block of kind words, four-byte slots and text bytes, and compares and reads
 * rows in that form. A row is sized by make or reserve, or grows through makeRoom as columns are
 * appended; widen rewrites it when a value does not fit the narrow form. A column's slot is not
 * stored: slotIndex counts the kinds before it, and valueAtSlot turns narrow and wide slots into
 * the same eight-byte value. Columns are numbered from the base row's first, so lookups step down
 * to the row that owns the column. Positions in a block follow from its capacities, so an old
 * block is read before these change.
 */
#include "database/RecordRow.h"

#include <QByteArrayView>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

RecordRow::Layout::Layout(const QStringList &columnNames) : m_columnCount(int(columnNames.size())), m_names(columnNames)
{
    // A repeated name overwrites its earlier entry: for columns id, name, id the index holds id at
    // 2 and name at 1, while the column count stays 3.
    for (int c = 0; c < m_columnCount; ++c)
        m_index.insert(columnNames.at(c), c);
    m_sorted.reserve(m_index.size());
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        m_sorted.emplace_back(it.key(), it.value());
    // The hash has no useful order. sameNames and sameValuesByName pair two layouts by position in
    // this list, and toMap relies on its key order.
    std::sort(m_sorted.begin(), m_sorted.end());
}

namespace {

constexpr quint64 kLowBits = 0x5555555555555555ULL;

// Of each column's two kind bits, the low one set where the column is not null.
quint64 nonNullBits(quint64 kinds)
{
    // Folding the high bit onto the low one turns 01, 10 and 11 into a set low bit and leaves 00
    // clear, so a popcount of the result counts values.
    return (kinds | (kinds >> 1)) & kLowBits;
}

// The same where the column is a real.
quint64 realBits(quint64 kinds)
{
    // Only 10 has its high bit set and its low bit clear; a text, 11, drops out through ~kinds.
    return (kinds >> 1) & ~kinds & kLowBits;
}

int wordsFor(int columns, int perWord)
{
    // Rounds up: at 32 per word, 32 columns take one word and 33 take two. None, or a negative
    // count, takes none.
    return (std::max(columns, 0) + perWord - 1) / perWord;
}

} // namespace

bool RecordRow::sameValues(const RecordRow &other) const
{
    if (m_baseColumns != other.m_baseColumns || m_columns != other.m_columns || m_textBytes != other.m_textBytes)
        return false;
    // A shared base row settles this by its address; two separate ones are compared in depth, down
    // through their own bases.
    if (m_base != other.m_base && !(m_base && other.m_base && m_base->sameValues(*other.m_base)))
        return false;
    // Appended in the same order, equal rows have equal kinds, values (a text's is its place and
    // size), and texts, to the bit.
    const int kindWords = wordsFor(m_columns, kKindsPerWord);
    if ((kindWords > 0 && std::memcmp(kinds(), other.kinds(), sizeof(quint64) * size_t(kindWords)) != 0)
        || (m_textBytes > 0 && std::memcmp(texts(), other.texts(), size_t(m_textBytes)) != 0))
        return false;
    // With equal kinds and the same width, each value lies in the same slot, so the slots compare
    // as raw memory.
    if (m_wide == other.m_wide)
        return m_slotCount == other.m_slotCount
            && (m_slotCount == 0 || std::memcmp(slots(), other.slots(), sizeof(quint32) * size_t(m_slotCount)) == 0);
    // Reserved for more than came, one row may have been made wide and the other not.
    for (int c = 0; c < m_columns; ++c) {
        const Kind kind = kindOf(c);
        // wideValue unpacks a narrow text slot to the same place and size that a wide one holds,
        // so the two forms compare equal.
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
    // Starts at 0 on each call, so entries left by earlier calls are not matched: an address kept
    // there may by now belong to another row. Their vectors are refilled, which reuses their
    // memory.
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
            // Must follow the same rule as slotIndex. In a narrow row, Integer, Null, Real, Text
            // start at slots 0, 1, 1 and 3; the entry of a null is not read.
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
        // A base row may itself have a base, so this descends until the column is one of the row's
        // own.
        while (column < row->m_baseColumns)
            row = row->m_base.get();
        const int own = column - row->m_baseColumns;
        Cell cell{row};
        // A column the layout names but the row was not given stays null, as in cellValue.
        if (own < row->m_columns && (cell.kind = row->kindOf(own)) != Null)
            cell.value = row->valueAtSlot(slots(*row)[size_t(own)], cell.kind);
        return cell;
    };
    const auto &names = m_layout->m_sorted;
    const auto &otherNames = other.m_layout->m_sorted;
    for (size_t n = 0; n < names.size(); ++n) {
        // Position n means the same name on both sides only because both lists are sorted and hold
        // the same names. With other names the values would be mispaired, or otherNames read past
        // its end.
        const Cell a = cellOf(*this, names[n].second);
        const Cell b = cellOf(other, otherNames[n].second);
        if (a.kind != b.kind)
            return false;
        if (a.kind != Text) {
            if (a.value != b.value)
                return false;
            continue;
        }
        // Texts were appended in another column order, so their places may differ; only size and
        // bytes decide.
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

// The base takes up as many columns as its layout names, even if fewer were appended to it. The
// count is read from m_base, which is initialised first, because the parameter has been moved from
// by then.
RecordRow::RecordRow(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base)
    : m_layout(std::move(layout)), m_base(std::move(base)), m_baseColumns(quint16(m_base ? m_base->m_layout->columnCount() : 0))
{
}

void RecordRow::reserve(const Room &room)
{
    // Widening comes before the slots are counted, since the width sets how many are needed: three
    // values, one of them a real, take four slots narrow and six wide.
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
    // Slots and texts share the rounding to whole words: one kind word, three slots and five text
    // bytes make 1 + ceil(17 / 8) = 4 words.
    const qsizetype bytes = qsizetype(sizeof(quint32)) * slotCapacity + textCapacity;
    return kindWords + (bytes + qsizetype(sizeof(quint64)) - 1) / qsizetype(sizeof(quint64));
}

void RecordRow::useBlock(quint64 *block, int kindWords, int slotCapacity, int textCapacity, bool inBlock)
{
    // appendKind only ORs bits in, so kind words must start at zero.
    std::fill_n(block, kindWords, 0);
    // kinds(), slots() and texts() still describe the old block here, so the copies must precede
    // the new capacities below. Text places count from the start of the texts and stay right when
    // these move.
    if (m_block) {
        std::memcpy(block, kinds(), sizeof(quint64) * size_t(m_kindWordCapacity));
        std::memcpy(block + kindWords, slots(), sizeof(quint32) * size_t(m_slotCount));
        std::memcpy(reinterpret_cast<char *>(reinterpret_cast<quint32 *>(block + kindWords) + slotCapacity), texts(),
                    size_t(m_textBytes));
        // An inline block is part of the row's own allocation and must not be deleted by itself.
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
        // A capacity that suffices is kept. From 10, a need of 11 gives 15 and a need of 20 gives
        // 20; from 0 the need is met exactly.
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
    // With nothing stored there is nothing to convert, and later appends see the flag.
    if (!m_block) {
        m_wide = true;
        return;
    }
    int values = 0;
    for (int w = 0; w < wordsFor(m_columns, kKindsPerWord); ++w)
        values += std::popcount(nonNullBits(kinds()[w]));
    const int kindWords = kindWordsFor();
    // Two slots for each value held and none to spare, so callers make room again before they
    // append. The text capacity carries over.
    quint64 *block = new quint64[size_t(blockWords(kindWords, 2 * values, m_textCapacity))];
    std::fill_n(block, kindWords, 0);
    std::memcpy(block, kinds(), sizeof(quint64) * size_t(m_kindWordCapacity));
    char *to = reinterpret_cast<char *>(block + kindWords);
    for (int c = 0; c < m_columns; ++c) {
        const Kind kind = kindOf(c);
        if (kind == Null)
            continue;
        // m_wide must still be false here, as it tells slotIndex and valueAtSlot how to read the
        // old slots.
        const quint64 value = wideValue(c, kind);
        std::memcpy(to, &value, sizeof value);
        to += sizeof value;
    }
    // After the last value `to` stands exactly where texts() will point once the slot capacity is
    // 2 * values.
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

// allocate_shared rebinds this allocator to its own type holding the count and the row, so
// sizeof(T) below covers both and the block lands behind them.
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
        // Rounds the size up so that the block's words are aligned: with an alignment of 8, 90
        // bytes become 96.
        constexpr size_t head = (sizeof(T) + alignof(quint64) - 1) / alignof(quint64) * alignof(quint64);
        char *memory = static_cast<char *>(::operator new(head * n + t_trailingBytes));
        t_trailing = memory + head * n;
        // The request serves one allocation; a later one through this allocator gets no extra room
        // unless it asks.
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
    // Both pointers are read before they are moved into the row below.
    const int baseColumns = base ? base->m_layout->columnCount() : 0;
    const int kindWords = std::max(wordsFor(layout->columnCount() - baseColumns, kKindsPerWord), 1);
    slotCount = std::clamp(slotCount, 0, 0xffff);
    const int textCapacity = int(std::max<qsizetype>(textBytes, 0));
    // Must be set right before allocate_shared and t_trailing read right after it: these two
    // variables are the only link between this method and the allocator.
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
    // Choosing the width from the counted room spares a correctly counted row from widen, which
    // would move it out of its inline block.
    const bool wide = room.wideIntegers || room.textBytes > kNarrowTextBytes;
    return makeSized(std::move(layout), std::move(base), wide, slotsFor(room, wide), room.textBytes);
}

void RecordRow::appendColumnsOf(const RecordRow &other, int first)
{
    first = std::max(first, 0);
    // The first pass only counts, so that reserve can make the room at once; the second appends.
    // Nulls need no slot but are still appended, or later columns would shift.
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
            // appendText gives the text a new place in this row; the place held in `value` is
            // valid only within `other`.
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
    // Sized by what is used, not by capacity, so spare room is dropped. The width is passed on
    // because the slots are copied as they are.
    auto row = makeSized(m_layout, m_base, m_wide, m_slotCount, m_textBytes);
    const int kindWords = std::min<int>(wordsFor(m_columns, kKindsPerWord), row->m_kindWordCapacity);
    if (kindWords > 0)
        std::memcpy(row->kinds(), kinds(), sizeof(quint64) * size_t(kindWords));
    // The parts are copied one by one, since with another slot capacity the texts start elsewhere
    // in the new block.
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
    // Column 35 is in word 1, at bits 6 and 7.
    return Kind((kinds()[ownColumn / kKindsPerWord] >> (2 * (ownColumn % kKindsPerWord))) & 3);
}

int RecordRow::slotIndex(int ownColumn) const
{
    const quint64 *words = kinds();
    const int word = ownColumn / kKindsPerWord;
    const int bit = 2 * (ownColumn % kKindsPerWord);
    // Masks off the column itself and those after it. For Integer, Null, Real, Text and column 3
    // the mask is 63, which leaves two values and one real: slot 3 in a narrow row, 4 in a wide
    // one.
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
        // Copied rather than read through a cast, as a slot is aligned to four bytes only.
        std::memcpy(&value, slot, sizeof value);
    } else if (kind == Integer) {
        qint32 narrow;
        std::memcpy(&narrow, slot, sizeof narrow);
        // Going through qint64 extends the sign, so a narrow -1 equals a wide -1.
        value = quint64(qint64(narrow));
    } else {
        // A slot of 0x00050003 is a text of 5 bytes at place 3 and becomes 5 in the high half, 3
        // in the low one.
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
    // m_baseColumns is never negative, so the -1 of an unknown name ends here even in a row
    // without a base.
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
        // Null columns give an invalid QVariant and are left out; an empty text is valid and
        // stays.
        if (value.isValid())
            map.insert(map.cend(), name, std::move(value));
    }
    return map;
}
