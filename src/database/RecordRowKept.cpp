// What a row keeps beside its columns: values and places made from them, per context.
#include "database/RecordRow.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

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

