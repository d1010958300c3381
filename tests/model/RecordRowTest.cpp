#include "database/RecordPersistence.h"
#include "database/RecordRow.h"
#include "database/RowKeeper.h"
#include "model/DiscItem.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QMetaType>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// One row with every column kind, a repeated name (the later column wins) and non-ASCII text.
const char *const kRowSql = "select 7 as rowid, 'Amélie' as title, null as _title, 2.5 as rating, x'00ff' as cover, "
                            "'first' as dup, 'Ünïcode, Text' as conc_genres, 'second' as dup, '' as _notes";

struct Statement {
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    Statement()
    {
        sqlite3_open(":memory:", &db);
        sqlite3_prepare_v2(db, kRowSql, -1, &stmt, nullptr);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    }
    ~Statement()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

// Appends a value as a list statement's reader does: null, text, real or integer.
void appendValue(RecordRow &row, const QVariant &value)
{
    if (!value.isValid()) {
        row.appendNull();
    } else if (value.typeId() == QMetaType::QString) {
        const QByteArray text = value.toString().toUtf8();
        row.appendText(text.constData(), int(text.size()));
    } else if (value.typeId() == QMetaType::Double) {
        row.appendReal(value.toDouble());
    } else {
        row.appendInteger(value.toLongLong());
    }
}

RecordRow::Room roomFor(const QVariantList &values)
{
    RecordRow::Room room;
    for (const QVariant &value : values) {
        if (!value.isValid())
            continue;
        if (value.typeId() == QMetaType::QString)
            room.addText(value.toString().toUtf8().size());
        else if (value.typeId() == QMetaType::Double)
            room.addReal();
        else
            room.addInteger(value.toLongLong());
    }
    return room;
}

} // namespace

// Records read their labels' settings.
class RecordRowTest : public filvano::test::TestEnvironment {};

// A record made from a compact row answers exactly what a record made from the row's map does,
// before and after its map is made, and a change keeps every other value.
TEST_F(RecordRowTest, RowRecordsAnswerAsMapRecords)
{
    Statement s;
    QVariantMap map;
    RecordPersistence::readRow(s.stmt, map);
    const auto row = RecordPersistence::readRecordRow(s.stmt, RecordPersistence::rowLayout(s.stmt));
    EXPECT_EQ(row->toMap(), map);
    EXPECT_EQ(map.value("dup"), QVariant("second"));
    EXPECT_FALSE(map.contains("_title"));
    EXPECT_FALSE(map.contains("cover"));

    auto fromRow = DiscItem::create();
    fromRow->setRow(row);
    auto fromMap = DiscItem::create();
    fromMap->setData(map);
    for (const char *key : {"rowid", "title", "_title", "rating", "cover", "dup", "conc_genres", "_notes", "absent"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(fromRow->value(QString::fromLatin1(key)), fromMap->value(QString::fromLatin1(key)));
        EXPECT_EQ(fromRow->valueForKey(QStringLiteral("data.") + QString::fromLatin1(key)),
                  fromMap->valueForKey(QStringLiteral("data.") + QString::fromLatin1(key)));
    }
    EXPECT_EQ(fromRow->conclusiveTitle(), QStringLiteral("Amélie"));
    EXPECT_EQ(fromRow->conclusiveSortTitle(), fromMap->conclusiveSortTitle());
    EXPECT_EQ(fromRow->genresLocalizedString(), fromMap->genresLocalizedString());

    const auto copy = fromRow->copy();
    fromRow->setDataValue(QStringLiteral("Delicatessen"), QStringLiteral("title"));
    QVariantMap changed = map;
    changed.insert("title", "Delicatessen");
    EXPECT_EQ(fromRow->data(), changed);
    // A disc title's copy adds its child list; every row value is still there, unchanged.
    const QVariantMap copied = copy->data();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        EXPECT_EQ(copied.value(it.key()), it.value()) << it.key().toStdString();
    fromRow->setData({});
    EXPECT_FALSE(fromRow->value(QStringLiteral("rating")).isValid());
}

// Rows compare equal only when every column holds the same kind and value.
TEST_F(RecordRowTest, SameValuesAndLayouts)
{
    const auto layout = std::make_shared<const RecordRow::Layout>(QStringList{"a", "b"});
    using Fill = void (*)(RecordRow &);
    struct Case { const char *name; Fill fill; bool same; };
    const auto base = [](RecordRow &r) { r.appendText("x", 1); r.appendInteger(1); };
    const Case cases[] = {
        {"same", [](RecordRow &r) { r.appendText("x", 1); r.appendInteger(1); }, true},
        {"other text", [](RecordRow &r) { r.appendText("y", 1); r.appendInteger(1); }, false},
        {"other number", [](RecordRow &r) { r.appendText("x", 1); r.appendInteger(2); }, false},
        {"real for integer", [](RecordRow &r) { r.appendText("x", 1); r.appendReal(1.0); }, false},
        {"null for text", [](RecordRow &r) { r.appendNull(); r.appendInteger(1); }, false},
        {"text in the other column", [](RecordRow &r) { r.appendText("", 0); r.appendText("x", 1); }, false},
    };
    RecordRow reference(layout);
    base(reference);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordRow other(layout);
        c.fill(other);
        EXPECT_EQ(reference.sameValues(other), c.same);
    }
    RecordRow zero(layout), negativeZero(layout);
    zero.appendNull(), zero.appendReal(0.0);
    negativeZero.appendNull(), negativeZero.appendReal(-0.0);
    EXPECT_FALSE(zero.sameValues(negativeZero));

    EXPECT_TRUE(*layout == RecordRow::Layout(QStringList{"a", "b"}));
    EXPECT_FALSE(*layout == RecordRow::Layout(QStringList{"b", "a"}));
    EXPECT_FALSE(*layout == RecordRow::Layout(QStringList{"a", "b", "c"}));
}

// A sort's extra fields join a held row without copying it: the held columns read through it,
// a name both give reads the added column, and only values made from the held row's own columns
// may be left to it.
TEST_F(RecordRowTest, RowsJoinedToAHeldRow)
{
    const auto heldLayout = std::make_shared<const RecordRow::Layout>(QStringList{"rowid", "title", "conc_directors"});
    const auto heldRow = [&](const char *title) {
        auto row = std::make_shared<RecordRow>(heldLayout);
        row->appendInteger(7);
        row->appendText(title, int(std::strlen(title)));
        row->appendNull();
        return std::shared_ptr<const RecordRow>(row);
    };
    const auto held = heldRow("Alien");
    const auto joinedLayout =
        std::make_shared<const RecordRow::Layout>(heldLayout->names() + QStringList{"conc_directors", "conc_groups"});
    const auto joined = [&](const std::shared_ptr<const RecordRow> &base, const char *director) {
        auto row = std::make_shared<RecordRow>(joinedLayout, base);
        row->appendText(director, int(std::strlen(director)));
        row->appendNull();
        return row;
    };
    const auto scott = joined(held, "Scott");
    const RecordRow &row = *scott;
    EXPECT_EQ(row.value("rowid"), QVariant(qint64(7)));
    EXPECT_EQ(row.value("title"), QVariant("Alien"));
    EXPECT_EQ(row.value("conc_directors"), QVariant("Scott"));
    EXPECT_FALSE(row.value("conc_groups").isValid());
    EXPECT_FALSE(row.value("absent").isValid());
    EXPECT_EQ(row.toMap(), (QVariantMap{{"rowid", qint64(7)}, {"title", "Alien"}, {"conc_directors", "Scott"}}));

    EXPECT_TRUE(row.baseAnswers({"title", "rowid", "absent"}));
    EXPECT_FALSE(row.baseAnswers({"title", "conc_directors"}));
    EXPECT_FALSE(held->baseAnswers({"title"}));

    EXPECT_TRUE(row.sameValues(*joined(held, "Scott")));
    EXPECT_TRUE(row.sameValues(*joined(heldRow("Alien"), "Scott")));
    EXPECT_FALSE(row.sameValues(*joined(heldRow("Aliens"), "Scott")));
    EXPECT_FALSE(row.sameValues(*joined(held, "Cameron")));
    EXPECT_FALSE(row.sameValues(*held));

    // Texts as UTF-8: through the base, the later column of a name, and none for a null.
    EXPECT_EQ(row.text("title"), QByteArrayView("Alien"));
    EXPECT_EQ(row.text("conc_directors"), QByteArrayView("Scott"));
    EXPECT_TRUE(row.text("conc_groups").isNull());
    EXPECT_TRUE(row.text("rowid").isNull());
    EXPECT_TRUE(row.text("absent").isNull());

    // Columns the base answers are the same at once; others are compared.
    RowKeeper sameTitle(QStringList{"title"});
    EXPECT_TRUE(sameTitle.sameColumns(row, *joined(held, "Cameron")));
    EXPECT_TRUE(sameTitle.sameColumns(row, *heldRow("Alien")));
    EXPECT_FALSE(sameTitle.sameColumns(row, *joined(heldRow("Aliens"), "Scott")));
    RowKeeper sameDirector(QStringList{"title", "conc_directors"});
    EXPECT_TRUE(sameDirector.sameColumns(row, *joined(heldRow("Alien"), "Scott")));
    EXPECT_FALSE(sameDirector.sameColumns(row, *joined(held, "Cameron")));
}

// A row renamed in part reads its new names in columns of its own over the row it was read from;
// read again whole, the same title has one column per name. They are the same row when every
// name reads the same value, however narrow or wide either row is.
TEST_F(RecordRowTest, RowsOfTheSameNamesCompareByName)
{
    const QStringList names{"rowid", "title", "conc_genres", "rating"};
    const auto wholeLayout = std::make_shared<const RecordRow::Layout>(names);
    const auto renamedLayout = std::make_shared<const RecordRow::Layout>(names + QStringList{"conc_genres"});
    const auto whole = [&](const QVariantList &values) {
        auto row = std::make_shared<RecordRow>(wholeLayout);
        row->reserve(roomFor(values));
        for (const QVariant &value : values)
            appendValue(*row, value);
        return row;
    };
    const auto held = whole({qint64(7), "Alien", "Drama", 2.5});
    auto renamed = std::make_shared<RecordRow>(renamedLayout, held);
    renamed->appendText("Thriller", 8);
    ASSERT_TRUE(renamedLayout->sameNames(*wholeLayout));
    ASSERT_FALSE(*renamedLayout == *wholeLayout);

    struct Case {
        const char *name;
        QVariantList values;
        bool same;
    };
    const Case cases[] = {
        {"the same values", {qint64(7), "Alien", "Thriller", 2.5}, true},
        {"the name before the rename", {qint64(7), "Alien", "Drama", 2.5}, false},
        {"another value of the base row", {qint64(7), "Aliens", "Thriller", 2.5}, false},
        {"an integer for a real", {qint64(7), "Alien", "Thriller", qint64(2)}, false},
        {"a null for a text", {qint64(7), "Alien", QVariant(), 2.5}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = whole(c.values);
        EXPECT_EQ(renamed->sameValuesByName(*row), c.same);
        EXPECT_EQ(row->sameValuesByName(*renamed), c.same);
    }
    // A text past 16 bits of places makes a row wide: its renamed column stays narrow.
    const QString longTitle(70000, QLatin1Char('a'));
    auto renamedOverWide = std::make_shared<RecordRow>(renamedLayout, whole({qint64(7), longTitle, "Drama", 2.5}));
    renamedOverWide->appendText("Thriller", 8);
    EXPECT_TRUE(renamedOverWide->sameValuesByName(*whole({qint64(7), longTitle, "Thriller", 2.5})));
    EXPECT_FALSE(renamedOverWide->sameValuesByName(*whole({qint64(7), QString(longTitle + QLatin1Char('b')), "Thriller", 2.5})));

    EXPECT_FALSE(wholeLayout->sameNames(RecordRow::Layout(QStringList{"rowid", "title", "conc_genres"})));
    EXPECT_FALSE(wholeLayout->sameNames(RecordRow::Layout(QStringList{"rowid", "title", "conc_genres", "_rating"})));
    EXPECT_TRUE(wholeLayout->sameNames(RecordRow::Layout(QStringList{"rating", "conc_genres", "title", "rowid"})));
}

// A row keeps a few worked-out values; when a new one comes, the one asked for longest ago goes,
// so a value every list asks for (the title's sort value) stays however many others come.
TEST_F(RecordRowTest, KeptValuesDropTheLeastRecentlyUsed)
{
    const auto layout = std::make_shared<const RecordRow::Layout>(QStringList{"a"});
    RecordRow row(layout);
    row.appendInteger(1);
    std::vector<RecordRow::Context> contexts;
    for (int i = 0; i < 10; ++i)
        contexts.emplace_back(QStringLiteral("kept value test %1").arg(i));
    const auto keep = [&](int i) { row.keepDerived(contexts[size_t(i)], std::make_shared<const int>(i)); };
    const auto kept = [&](int i) {
        const auto value = row.derived(contexts[size_t(i)]);
        return value ? *static_cast<const int *>(value.get()) : -1;
    };
    for (int i = 0; i < 8; ++i)
        keep(i);
    EXPECT_EQ(kept(0), 0); // used last now; 1 is the oldest
    keep(8);
    EXPECT_EQ(kept(1), -1);
    EXPECT_EQ(kept(0), 0);
    EXPECT_EQ(kept(8), 8);
    keep(3); // kept again under the same name: replaced, nothing dropped
    keep(9);
    EXPECT_EQ(kept(2), -1);
    for (int i : {0, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(kept(i), i) << i;

    // Numbers are kept apart: as many of them come and go without dropping a value, and the
    // oldest number goes in the same way.
    for (int i = 0; i < 10; ++i)
        row.keepDerivedNumber(contexts[size_t(i)], quint64(i) << 40 | 7);
    for (int i : {0, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(kept(i), i) << i;
    EXPECT_EQ(row.derivedNumber(contexts[0]), std::nullopt);
    EXPECT_EQ(row.derivedNumber(contexts[1]), std::nullopt);
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(row.derivedNumber(contexts[size_t(i)]), quint64(i) << 40 | 7) << i;
    row.keepDerivedNumber(contexts[2], 0); // kept again under its name: nothing dropped
    row.keepDerivedNumber(contexts[0], 1);
    EXPECT_EQ(row.derivedNumber(contexts[2]), quint64(0));
    EXPECT_EQ(row.derivedNumber(contexts[3]), std::nullopt);

    // A fresh row keeps nothing; numbers kept first stay while values come after them.
    RecordRow fresh(layout);
    EXPECT_EQ(fresh.derived(contexts[0]), nullptr);
    EXPECT_EQ(fresh.derivedNumber(contexts[0]), std::nullopt);
    for (int i = 0; i < 3; ++i)
        fresh.keepDerivedNumber(contexts[size_t(i)], quint64(i));
    for (int i = 0; i < 5; ++i)
        fresh.keepDerived(contexts[size_t(i)], std::make_shared<const int>(i * 10));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh.derivedNumber(contexts[size_t(i)]), quint64(i)) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*static_cast<const int *>(fresh.derived(contexts[size_t(i)]).get()), i * 10) << i;

    // The use count goes round after 65,535 uses, and the order of use holds across: the value
    // whose look-up made it go round is the most recent, not the oldest.
    RecordRow often(layout);
    for (int i = 0; i < 8; ++i)
        often.keepDerived(contexts[size_t(i)], std::make_shared<const int>(i));
    for (int i = 8; i < 65535; ++i)
        often.derived(contexts[0]);
    often.derived(contexts[1]);
    often.keepDerived(contexts[8], std::make_shared<const int>(8));
    EXPECT_EQ(often.derived(contexts[2]), nullptr);
    for (int i : {0, 1, 3, 7, 8})
        EXPECT_NE(often.derived(contexts[size_t(i)]), nullptr) << i;

    // A row read through another starts with room for one of each and makes room for four:
    // what it held stays as the room grows, and a fifth drops the oldest.
    RecordRow joined(std::make_shared<const RecordRow::Layout>(QStringList{"a", "b"}), std::make_shared<const RecordRow>(layout));
    joined.appendInteger(2);
    for (int i = 0; i < 5; ++i) {
        joined.keepDerived(contexts[size_t(i)], std::make_shared<const int>(i));
        joined.keepDerivedNumber(contexts[size_t(i)], quint64(i) + 100);
    }
    EXPECT_EQ(joined.derived(contexts[0]), nullptr);
    EXPECT_EQ(joined.derivedNumber(contexts[0]), std::nullopt);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(*static_cast<const int *>(joined.derived(contexts[size_t(i)]).get()), i) << i;
        EXPECT_EQ(joined.derivedNumber(contexts[size_t(i)]), quint64(i) + 100) << i;
    }
}

// Rows wider than a word of kinds, filled with and without a reservation, read every column
// back: values sit only where a column is not null, and texts keep their bytes.
TEST_F(RecordRowTest, WideRowsReadEveryColumnBack)
{
    constexpr int kColumns = 100;
    QStringList names;
    for (int c = 0; c < kColumns; ++c)
        names << QStringLiteral("c%1").arg(c);
    const auto layout = std::make_shared<const RecordRow::Layout>(names);
    const auto expected = [](int c) -> QVariant {
        switch (c % 7) {
        case 0:
        case 4:
            return {};
        case 1:
            return qint64(c) * -1000000007LL;
        case 2:
            return c + 0.25;
        case 3:
            return QStringLiteral("Tïtle %1").arg(c);
        case 5:
            return QString(); // an empty text, not null
        default:
            return c == 62 ? QVariant(QString(3000, QLatin1Char('x'))) : QVariant(qint64(c));
        }
    };
    const auto fill = [&](RecordRow &row) {
        for (int c = 0; c < kColumns; ++c)
            appendValue(row, expected(c));
    };
    RecordRow grown(layout);
    fill(grown);
    RecordRow reserved(layout);
    reserved.reserve(RecordRow::Room{kColumns, 0, 4000});
    fill(reserved);
    // Made in one allocation with room for one text: it outgrows that room into a block of its own.
    const auto made = RecordRow::make(layout, nullptr, RecordRow::Room{1, 0, 4});
    fill(*made);
    QVariantMap map;
    for (int c = 0; c < kColumns; ++c) {
        SCOPED_TRACE(c);
        const QVariant value = expected(c);
        EXPECT_EQ(grown.value(names[c]), value);
        EXPECT_EQ(grown.value(names[c]).isValid(), value.isValid());
        if (value.isValid())
            map.insert(names[c], value);
    }
    EXPECT_EQ(grown.toMap(), map);
    EXPECT_TRUE(grown.sameValues(reserved));
    EXPECT_TRUE(grown.sameValues(*made));
    // A copy (a row read on the helper thread, made again on the list's) answers the same.
    const auto copied = grown.copy();
    EXPECT_EQ(copied->layout(), grown.layout());
    EXPECT_TRUE(copied->sameValues(grown));
    EXPECT_EQ(copied->toMap(), map);

    // The columns past a held row's, copied from a wide row of extras.
    const auto held = std::make_shared<const RecordRow>(std::make_shared<const RecordRow::Layout>(QStringList{"rowid"}));
    RecordRow joined(std::make_shared<const RecordRow::Layout>(QStringList{"rowid"} + names.mid(40)), held);
    joined.appendColumnsOf(grown, 40);
    for (int c = 40; c < kColumns; ++c)
        EXPECT_EQ(joined.value(names[c]), grown.value(names[c])) << c;
    // A copy reads through the same held row and keeps only its own columns.
    const auto joinedCopy = joined.copy();
    EXPECT_EQ(joinedCopy->base(), held);
    EXPECT_TRUE(joinedCopy->sameValues(joined));
    EXPECT_EQ(joinedCopy->toMap(), joined.toMap());
}

// Values take four bytes where they fit; a row holds eight for each once an integer past 32 bits
// or text past 16 bits of places comes, whether made so or turned so as it is filled, and every
// way of making a row reads each column back alike.
TEST_F(RecordRowTest, NarrowAndWideRowsReadAlike)
{
    const QVariant null;
    struct Case {
        const char *name;
        QVariantList values;
    };
    const Case cases[] = {
        {"narrow", {qint64(1), qint64(-1), qint64(INT32_MIN), qint64(INT32_MAX), 2.5, -0.0, QString(), null,
                    QStringLiteral("Tïtle"), qint64(0)}},
        {"an integer past 32 bits last", {QStringLiteral("a"), 1.5, qint64(7), null, qint64(INT32_MAX) + 1}},
        {"an integer past 32 bits first", {qint64(-1) << 40, QStringLiteral("x"), qint64(3), 0.25, QString()}},
        {"below 32 bits", {qint64(INT32_MIN) - 1, qint64(-5)}},
        {"text past 16 bits of places", {QStringLiteral("a"), qint64(7), QString(70000, QLatin1Char('b')),
                                         QStringLiteral("zé"), 2.0}},
        {"text of just 16 bits", {QString(65535, QLatin1Char('c')), QString(), null}},
        {"text one byte past", {QString(65535, QLatin1Char('c')), QStringLiteral("d")}},
        {"only nulls", {null, null, null}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        QVariantMap map;
        for (qsizetype i = 0; i < c.values.size(); ++i) {
            names << QStringLiteral("c%1").arg(i);
            if (c.values[i].isValid())
                map.insert(names.last(), c.values[i]);
        }
        const auto layout = std::make_shared<const RecordRow::Layout>(names);
        const auto filled = [&](const std::shared_ptr<RecordRow> &row) {
            for (const QVariant &value : c.values)
                appendValue(*row, value);
            return row;
        };
        RecordRow::Room wide = roomFor(c.values);
        wide.wideIntegers = true;
        const std::shared_ptr<RecordRow> rows[] = {
            filled(std::make_shared<RecordRow>(layout)),                     // grown as filled
            filled(RecordRow::make(layout, nullptr, roomFor(c.values))),     // made to size
            filled(RecordRow::make(layout, nullptr, wide)),                  // made wide however small
            filled(RecordRow::make(layout, nullptr, RecordRow::Room{1, 0, 2})), // made too small
        };
        for (const auto &row : rows) {
            EXPECT_EQ(row->toMap(), map);
            for (qsizetype i = 0; i < c.values.size(); ++i) {
                const QVariant value = row->value(names[i]);
                EXPECT_EQ(value.typeId(), c.values[i].typeId()) << i;
                EXPECT_EQ(value, c.values[i]) << i;
                if (c.values[i].typeId() == QMetaType::Double) { // to the bit: -0.0 stays
                    EXPECT_EQ(std::signbit(value.toDouble()), std::signbit(c.values[i].toDouble())) << i;
                }
                if (c.values[i].typeId() == QMetaType::QString) {
                    EXPECT_EQ(row->text(names[i]), QByteArrayView(c.values[i].toString().toUtf8())) << i;
                }
            }
            EXPECT_TRUE(row->sameValues(*rows[0]));
            EXPECT_TRUE(rows[0]->sameValues(*row));
            EXPECT_TRUE(row->copy()->sameValues(*row));
            EXPECT_EQ(row->copy()->toMap(), map);
        }
        // One value other than the last, in either form, is told apart.
        QVariantList changed = c.values;
        changed.last() = changed.last().isValid() ? QVariant() : QVariant(qint64(1));
        const auto other = std::make_shared<RecordRow>(layout);
        for (const QVariant &value : changed)
            appendValue(*other, value);
        for (const auto &row : rows)
            EXPECT_FALSE(row->sameValues(*other));

        // On a base row, through a copy of the columns: the own columns read the same.
        const auto base = std::make_shared<RecordRow>(std::make_shared<const RecordRow::Layout>(QStringList{"rowid"}));
        base->appendInteger(qint64(1) << 35);
        RecordRow joined(std::make_shared<const RecordRow::Layout>(QStringList{"rowid"} + names), base);
        joined.appendColumnsOf(*rows[2], 0);
        EXPECT_EQ(joined.value(QStringLiteral("rowid")), QVariant(qint64(1) << 35));
        for (qsizetype i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(joined.value(names[i]), c.values[i]) << i;
        map.insert(QStringLiteral("rowid"), qint64(1) << 35);
        EXPECT_EQ(joined.toMap(), map);
    }
}
