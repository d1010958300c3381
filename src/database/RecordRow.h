#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The values of one catalogue row as a list statement returned them, kept by column. Lists hold
// thousands of records that are mostly only sorted and shown, so a record keeps its row in this
// compact form and makes a map of it only when one is asked for. A row is one block: two bits
// per column for its kind, four bytes per column that is not null (eight for a real), then the
// texts. Title rows have many null columns, and the first list of a process pays for every new
// page it touches. A row with an integer past 32 bits or more text than 16 bits can place keeps
// eight bytes for every value instead.
class RecordRow {
public:
    // Column names of a statement, shared by every row it returns.
    class Layout {
    public:
        explicit Layout(const QStringList &columnNames);
        int columnCount() const { return m_columnCount; }
        // The column a name reads; of two columns with one name the later wins. -1 for none.
        int indexOf(const QString &name) const { return m_index.value(name, -1); }
        const QStringList &names() const { return m_names; }
        // As many columns, each name reading the same column.
        bool operator==(const Layout &other) const
        {
            return m_columnCount == other.m_columnCount && m_sorted == other.m_sorted;
        }
        // The same names, each maybe reading another column (a row renamed in part over the row
        // it was read from, and the same title read whole).
        bool sameNames(const Layout &other) const;

    private:
        friend class RecordRow;
        int m_columnCount = 0;
        QStringList m_names;
        QHash<QString, int> m_index;
        std::vector<std::pair<QString, int>> m_sorted; // unique names in key order
    };

    // The name of a value worked out from rows and the settings it was made under. Equal texts
    // share one copy, so rows tell names apart by identity without comparing their texts.
    class Context {
    public:
        Context() = default;
        explicit Context(const QString &text);
        bool isEmpty() const { return m_text.isEmpty(); }
        bool operator==(const Context &other) const { return m_id == other.m_id; }
        // The number of the shared copy: known texts are kept until exit, so it names the text
        // alone. 0 for the empty text.
        quint32 id() const { return m_id; }

    private:
        QString m_text;
        quint32 m_id = 0;
    };

    // What a row is to be filled with, counted before it is made so that it is made to size.
    struct Room {
        int values = 0; // not null
        int reals = 0;
        qsizetype textBytes = 0;
        bool wideIntegers = false; // an integer past 32 bits
        void addInteger(qint64 value)
        {
            ++values;
            wideIntegers = wideIntegers || value != qint64(qint32(value));
        }
        void addReal()
        {
            ++values;
            ++reals;
        }
        void addText(qsizetype bytes)
        {
            ++values;
            textBytes += bytes;
        }
    };

    explicit RecordRow(std::shared_ptr<const Layout> layout);
    ~RecordRow();
    // A row (read through `base` when not null) with room for `room`, made with its block and
    // its shared count in one allocation: a list holds hundreds of thousands of rows, each
    // filled once as it is read.
    static std::shared_ptr<RecordRow> make(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base,
                                           const Room &room);
    RecordRow(const RecordRow &) = delete;
    RecordRow &operator=(const RecordRow &) = delete;
    // A row whose first columns are `base`'s, read through it rather than copied; the rest are
    // appended. A sort's extra fields join the held row of a title this way.
    RecordRow(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base);

    // Filled column by column, in column order; reserving what is to come first keeps the row
    // to one allocation of its exact size.
    void reserve(const Room &room);
    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendText(const char *utf8, int size);
    // Appends the columns of `other` from `first` on, values as they are (its own columns, not
    // those it reads through a base row).
    void appendColumnsOf(const RecordRow &other, int first);

    // The same columns over the same layout and base row, in one block made on the calling
    // thread; nothing kept from the row comes along.
    std::shared_ptr<const RecordRow> copy() const;

    const std::shared_ptr<const Layout> &layout() const { return m_layout; }
    // The same value in every column, to the bit (the caller compares the layouts).
    bool sameValues(const RecordRow &other) const;
    // The same value under every name, to the bit, for a row whose layout has the same names
    // (the caller compares them) in other columns.
    bool sameValuesByName(const RecordRow &other) const;

    // Text as a QString, numbers as qint64 or double, an absent name or a null column invalid.
    QVariant value(const QString &name) const;
    QVariant value(int column) const { return cellValue(column); } // a column of the layout, -1 for none
    // Every non-null column under its name, as a record's data map holds it.
    QVariantMap toMap() const;
    // The UTF-8 of a text column, valid while the row lives; null for any other value or none.
    QByteArrayView text(const QString &name) const;
    QByteArrayView text(int column) const; // a column of the layout, -1 for none

    // Values worked out from this row alone (sort values, section titles), kept so that later
    // lists of the same row need not work them out again. `context` names the value and every
    // setting it was made under; a value made under other settings has another context. Only a
    // process's first 65,535 contexts are kept: entries name them in 16 bits.
    std::shared_ptr<const void> derived(const Context &context) const;
    void keepDerived(const Context &context, std::shared_ptr<const void> value) const;
    // The same for a value that fits in 64 bits, kept in the entry itself: nothing to allocate
    // or follow for each row. Numbers are kept apart from values, each kind keeping its few
    // most recent, so keeping one never drops the other.
    std::optional<quint64> derivedNumber(const Context &context) const;
    void keepDerivedNumber(const Context &context, quint64 number) const;

    // The row whose columns this one reads first, or null.
    const std::shared_ptr<const RecordRow> &base() const { return m_base; }
    // Whether what is worked out from the columns `names` alone is the same on the base row:
    // none of them is a column added to it. Every sort's rows of one title then share what was
    // made from the title's own fields.
    bool baseAnswers(const QStringList &names) const;

private:
    enum Kind : quint64 { Null = 0, Integer = 1, Real = 2, Text = 3 };
    static constexpr int kKindsPerWord = 32;
    // The most text whose places and sizes fit in 16 bits each.
    static constexpr qsizetype kNarrowTextBytes = 0xffff;
    QVariant cellValue(int column) const;
    // The value of an own column whose first slot is `slot`, as wideValue gives it.
    quint64 valueAtSlot(int slot, Kind kind) const;
    Kind kindOf(int ownColumn) const;
    // The first slot of an own column that is not null: slots are four bytes, a real takes two,
    // and in a wide row every value does.
    int slotIndex(int ownColumn) const;
    // An own column's value as eight bytes: an integer's 64 bits, a real's, or a text's place
    // in the low half and size in the high one.
    quint64 wideValue(int ownColumn, Kind kind) const;
    // The place and size of a text column's bytes.
    std::pair<quint32, quint32> textAt(int ownColumn) const;
    static int slotsFor(const Room &room, bool wide) { return wide ? 2 * room.values : room.values + room.reals; }
    quint64 *kinds() const { return m_block; }
    quint32 *slots() const { return reinterpret_cast<quint32 *>(m_block + m_kindWordCapacity); }
    char *texts() const { return reinterpret_cast<char *>(slots() + m_slotCapacity); }
    // A row made to size in one allocation with its shared count.
    static std::shared_ptr<RecordRow> makeSized(std::shared_ptr<const Layout> layout, std::shared_ptr<const RecordRow> base,
                                                bool wide, int slotCount, qsizetype textBytes);
    // The words of a block for `slotCapacity` slots and `textCapacity` bytes, and of its kinds.
    int kindWordsFor() const;
    static qsizetype blockWords(int kindWords, int slotCapacity, qsizetype textCapacity);
    void useBlock(quint64 *block, int kindWords, int slotCapacity, int textCapacity, bool inBlock);
    // Room for one more column, `moreSlots` more slots and `moreText` more text bytes.
    void makeRoom(int moreSlots, qsizetype moreText);
    // The same, tested here first: a row read from a statement is made to size, and its every
    // column is appended without a call out of the reading loop.
    void ensureRoom(int moreSlots, qsizetype moreText)
    {
        if (m_columns / kKindsPerWord >= m_kindWordCapacity || m_slotCount + moreSlots > m_slotCapacity
            || m_textBytes + moreText > m_textCapacity)
            makeRoom(moreSlots, moreText);
    }
    // Every value made eight bytes, for a value that does not fit in four.
    void widen();
    void appendKind(Kind kind);
    void appendSlots(const void *value, int count);

    // Lists hold a row per title and per sort with extra fields, so the counts are as small as
    // SQLite's column limit (32,767) allows and the row fits in 72 bytes.
    std::shared_ptr<const Layout> m_layout;
    std::shared_ptr<const RecordRow> m_base;
    quint64 *m_block = nullptr; // its own allocation, or with the row's (m_blockInline)
    // What is kept from the row: a block of numbers then values, null until the first, all of it
    // and the counts below under the lock.
    mutable void *m_derived = nullptr;
    quint16 m_baseColumns = 0;
    quint16 m_columns = 0; // own columns appended
    // Two slots per column at most.
    quint16 m_slotCount = 0;
    quint16 m_slotCapacity = 0;
    // A row has at most 32,767 columns: 1,024 words of kinds.
    quint16 m_kindWordCapacity : 14 = 0;
    quint16 m_blockInline : 1 = 0;
    quint16 m_wide : 1 = 0; // eight bytes per value
    // Small and taken inline when free, as every row of a list is asked on each rebuild.
    mutable std::atomic<bool> m_derivedLocked{false};
    mutable quint8 m_keptCapacity = 0; // entries the block has room for, four bits per kind
    // Text places are 32 bits in a wide row's values.
    int m_textBytes = 0;
    int m_textCapacity = 0;
    // Kept here rather than in the block, so that a look-up reads only the entries: the use
    // count, which ages them, and per kind (numbers, values) how many are held.
    mutable quint16 m_uses = 0;
    mutable quint8 m_kept[2] = {};
    struct Derived;
    class DerivedLock;
    // The index of the entry of `context` among the entries of a kind (numbers, values),
    // marked as used, or -1; the lock held.
    int findKept(int kind, quint32 context) const;
    // The next use count; the lock held.
    quint16 nextUse() const;
    // The index of the entry for `context`: its own, a new one, or the least recently used one,
    // marked as used and still holding what it held; the lock held.
    int keptIndex(int kind, quint32 context) const;
    // Entries of each kind a full block holds.
    int keptCapacity() const;
};

inline void RecordRow::appendKind(Kind kind)
{
    kinds()[m_columns / kKindsPerWord] |= quint64(kind) << (2 * (m_columns % kKindsPerWord));
    ++m_columns;
}

inline void RecordRow::appendSlots(const void *value, int count)
{
    std::memcpy(slots() + m_slotCount, value, sizeof(quint32) * size_t(count));
    m_slotCount = quint16(m_slotCount + count);
}

inline void RecordRow::appendNull()
{
    ensureRoom(0, 0);
    appendKind(Null);
}

inline void RecordRow::appendInteger(qint64 value)
{
    if (!m_wide && value != qint64(qint32(value)))
        widen();
    ensureRoom(m_wide ? 2 : 1, 0);
    if (m_wide) {
        appendSlots(&value, 2);
    } else {
        const qint32 narrow = qint32(value);
        appendSlots(&narrow, 1);
    }
    appendKind(Integer);
}

inline void RecordRow::appendReal(double value)
{
    ensureRoom(2, 0);
    appendSlots(&value, 2);
    appendKind(Real);
}

inline void RecordRow::appendText(const char *utf8, int size)
{
    size = std::max(size, 0);
    if (!m_wide && m_textBytes + size > kNarrowTextBytes)
        widen();
    ensureRoom(m_wide ? 2 : 1, size);
    if (m_wide) {
        const quint64 value = quint64(quint32(m_textBytes)) | quint64(quint32(size)) << 32;
        appendSlots(&value, 2);
    } else {
        const quint32 value = quint32(m_textBytes) | quint32(size) << 16;
        appendSlots(&value, 1);
    }
    if (size > 0)
        std::memcpy(texts() + m_textBytes, utf8, size_t(size));
    m_textBytes += size;
    appendKind(Text);
}
