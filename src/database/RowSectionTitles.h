#pragma once

#include "database/CollectionSections.h"
#include "database/RecordRow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <utility>
#include <vector>

// Section titles that hang on text columns of a record's row alone: a list of directors (or of
// genres), or a title's own group and its connected titles' groups. Each distinct set of texts
// is titled once; a list of 100,000 titles holds a few thousand such sets, and titling each
// record would first make its value a QString (for groups, two looked up and joined) and hash it.
class RowSectionTitles {
public:
    using Titles = CollectionSections::Titler::Titles;

    // The columns the titles of a section mode and key hang on, or none when they hang on more
    // (the record's kind, today's date, a parental name's country) or are nearly all distinct.
    static QStringList columnsFor(const QString &mode, const QString &key);

    // At most two columns; more are not looked up by their texts.
    explicit RowSectionTitles(QStringList columns);

    // The titles of the record whose row is `row`: those of an earlier row with the same texts,
    // else made by `make` (which titles the record). Made by `make` alone when no columns are
    // known, or a column holds a number, which the record may title apart.
    template <typename Make>
    Titles titles(const RecordRow &row, Make make)
    {
        if (m_columns.isEmpty())
            return made(make);
        Texts texts;
        if (!textsOf(row, texts))
            return made(make);
        // Most of a list's titles hold the texts of the one before (a group and no connected
        // title): compared before they are hashed.
        if (m_last && m_last->matches(texts))
            return m_last->titles;
        size_t hash = 0;
        for (const QByteArrayView text : texts)
            hash = hash * 31 + (text.isNull() ? 1 : qHash(text));
        std::vector<Known> &bucket = m_known[hash];
        for (const Known &known : bucket) {
            if (known.matches(texts)) {
                m_last = &known;
                return known.titles;
            }
        }
        Known &known = bucket.emplace_back();
        for (const QByteArrayView text : texts)
            known.texts.emplace_back(text.isNull() ? QByteArray() : QByteArray(text.data(), text.size()), text.isNull());
        known.titles = made(make);
        m_last = &known; // the bucket's others may have moved; this one is where it was made
        return known.titles;
    }

    // How many titles `make` made so far, the rest found.
    size_t madeCount() const { return m_made; }

private:
    template <typename Make>
    Titles made(Make &make)
    {
        ++m_made;
        return make();
    }
    // A row's texts of the columns, in place: one is read for each title of a list.
    static constexpr size_t kMaxColumns = 2;
    struct Texts {
        QByteArrayView views[kMaxColumns];
        size_t count = 0;
        const QByteArrayView *begin() const { return views; }
        const QByteArrayView *end() const { return views + count; }
        const QByteArrayView &operator[](size_t i) const { return views[i]; }
    };
    struct Known {
        std::vector<std::pair<QByteArray, bool>> texts; // each column's text, or null
        Titles titles;
        bool matches(const Texts &other) const;
    };
    // Each column's text (null for a null or absent column); false when one holds a number.
    bool textsOf(const RecordRow &row, Texts &texts);

    QStringList m_columns;
    // The columns' places per layout of the rows met (a list's rows share a few).
    std::vector<std::pair<const RecordRow::Layout *, std::vector<int>>> m_places;
    std::unordered_map<size_t, std::vector<Known>> m_known;
    const Known *m_last = nullptr; // the one found or made last
    size_t m_made = 0;
};
