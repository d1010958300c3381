/*
 * Checks how titles are sorted, split into sections and published as the collection list. The
 * first tests call the section and arrangement code directly on records made in memory, while
 * those of CollectionListTest change the catalogue or settings and rebuild the list through the
 * fixture. Many get their expectation a second way, from a plain stable sort, record by record or
 * from newly made rows, and compare it with what kept rows give. Row pointers and the rowsRead
 * counter tell a kept row from one read again. Lists are published on the main thread, so a test
 * drains that queue before it looks.
 */
#include "CollectionListFixture.h"
#include "support/CatalogueTestFixture.h"

#include "database/CollectionListArrangement.h"
#include "database/CollectionSections.h"
#include "database/RecordRow.h"
#include "collection/FVCustomSortDescriptor.h"
#include "support/TransactionTestAccess.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/RecordDisplay.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QVariant>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Makes a disc record from a map of values, with no database row behind it. The id goes in last as
// id_on_server, which serviceId() reads back, and so wins over an id_on_server among the values.
CollectionItemPtr disc(const QString &id, const QVariantMap &values)
{
    auto record = CollectionItem::makeRecordOfClass("DiscItem");
    QVariantMap data = values;
    data.insert("id_on_server", id);
    record->setData(data);
    return record;
}

// Gives the queue's ids in order with repeats kept, because a record filed under two sections
// stands in the queue twice.
QStringList queueIds(const std::shared_ptr<CollectionItems> &items)
{
    QStringList result;
    for (const auto &record : items->queue)
        result.append(record->serviceId());
    return result;
}

} // namespace

// Parental rating titles come from the catalogue, and labels and arrangements from the settings.
class CollectionSectionsTest : public CatalogueTestFixture {};
class CollectionListArrangementTest : public CatalogueTestFixture {};

// Each case hands one value to one mode. The record itself is empty, so the titles can only come
// from the value, the mode and the group names.
TEST_F(CollectionSectionsTest, ModesGiveTheirTitles)
{
    const auto record = disc("X", {});
    struct Case { const char *mode; QVariant value; QStringList titles; };
    // Collection numbers go by tens, so 42 gives 40 - 49. Two rating points make a star and an odd
    // point the hollow one, so 7 gives three and a hollow. Minutes go down to the ten: 125 is 2:05
    // and gives 2:00, 99 is 1:39 and gives 1:30. A name repeated in a joined text gives one title,
    // and a title that starts with a digit goes under #.
    const Case cases[] = {
        {"value", qint64(1979), {"1979"}},
        {"type", "Blu-ray", {"Blu-ray"}},
        {"collection_num", qint64(7), {"0 - 9"}},
        {"collection_num", qint64(0), {"0 - 9"}},
        {"collection_num", qint64(42), {"40 - 49"}},
        {"rating", qint64(7), {QString::fromUtf8("★★★☆")}},
        {"rating", 8.0, {QString::fromUtf8("★★★★")}},
        {"rating", qint64(0), {""}},
        {"time", qint64(125), {"2:00"}},
        {"time", qint64(99), {"1:30"}},
        {"title", "alien", {"A"}},
        {"title", "2001", {"#"}},
        {"concat_values", "Drama{[<sep>]}Horror{[<sep>]}Drama", {"Drama", "Horror"}},
        {"groups", "Owned{[<sep>]}Custom 1", {"Mine", "Custom 1"}},
    };
    // Group names are translated through this list: Owned becomes Mine, while Custom 1 has no
    // entry and keeps its own name.
    const QVariantList groupsInfo{QVariantMap{{"name_english", "Owned"}, {"name_localized", "Mine"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.value.toString().toStdString());
        EXPECT_EQ(CollectionSections::sectionsFor(*record, c.value, c.mode, groupsInfo), c.titles);
    }
    // A missing value and an unknown mode give no title list at all, which tests false. That
    // differs from a rating of 0, whose list exists and holds one empty title.
    EXPECT_FALSE(CollectionSections::sectionsFor(*record, QVariant(), "value", {}));
    EXPECT_FALSE(CollectionSections::sectionsFor(*record, "x", "no such mode", {}));
}

// A rebuild titles each distinct value once; what it files a record under must not depend on
// which record brought the value first (parental names also hang on the rating country).
TEST_F(CollectionSectionsTest, OneTitlerForManyRecordsAgreesWithEachRecordAlone)
{
    // The records differ in rating country and in series rating, and D has neither, so under
    // parental_rating one value may need a different title for each of them.
    const QList<CollectionItemPtr> records{disc("A", {{"country_name", "Germany"}}), disc("B", {{"country_name", "Canada"}}),
                                           disc("C", {{"serie_parental_rating", qint64(1)}}), disc("D", {})};
    // Some values come twice, so the second time the titler can answer from what it remembers.
    // Others look alike but differ in kind, such as 7, 7.5 and the text 7, or 0.0, -0.0 and false;
    // a memory that mixed them up would hand out the wrong title.
    const QVariantList values{qint64(7), 7.5, QString("7"), qint64(12), QString("Drama{[<sep>]}Horror"),
                              QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC), qint64(7), 7.5, true,
                              // the same number or moment in another kind, sign or offset
                              7, 0.0, -0.0, qint64(0), false,
                              QDateTime::fromSecsSinceEpoch(1600000000, Qt::OffsetFromUTC, 14 * 3600)};
    // Gives Drama another name in the groups mode than in concat_values, so the two modes cannot
    // pass with the same titles.
    const QVariantList groupsInfo{QVariantMap{{"name_english", "Drama"}, {"name_localized", "Mine"}}};
    for (const char *mode : {"value", "localized_value", "collection_num", "rating", "time", "parental_rating", "date",
                             "groups", "concat_values", "title"}) {
        // One titler answers all 60 questions of a mode, 15 values for each of 4 records, while
        // the expected titles are asked for one record and value at a time.
        CollectionSections::Titler titler(mode, groupsInfo, QDateTime::currentDateTimeUtc());
        for (const QVariant &value : values) {
            for (const auto &record : records) {
                SCOPED_TRACE(std::string(mode) + " " + value.toString().toStdString() + " " + record->serviceId().toStdString());
                EXPECT_EQ(titler.titlesFor(*record, value), CollectionSections::sectionsFor(*record, value, mode, groupsInfo));
            }
        }
    }
}

// Titles made again after a change (a genre renamed in many titles) come from the text each title
// now holds, not from the titles it had: titles that had one list may now hold different texts.
TEST_F(CollectionSectionsTest, TitlesAfterAChangeFollowTheNewText)
{
    // The record holds no text of its own: old and new texts are handed to the titler directly.
    const auto record = disc("A", {});
    const QString separator = QStringLiteral("{[<sep>]}");
    CollectionSections::Titler titler(QStringLiteral("concat_values"), {}, QDateTime::currentDateTimeUtc());
    // The list shared by every title that had Drama and Horror before the change, and the starting
    // point for each new text below.
    const auto before = titler.sharedTitlesFor(*record, QString(QStringLiteral("Drama") + separator + QStringLiteral("Horror")));
    // Two titles get the same new text, one loses a genre, one is left with no text, and one ends
    // with the same name twice, as when a genre is renamed to another the title already has.
    const QList<std::optional<QString>> nowTexts{QStringLiteral("Drama 1") + separator + QStringLiteral("Horror"),
                                                 QStringLiteral("Drama 1") + separator + QStringLiteral("Horror"),
                                                 QStringLiteral("Drama 1"), std::nullopt,
                                                 QStringLiteral("Horror") + separator + QStringLiteral("Horror")};
    // Keeps the shared lists, not copies of them, so that the last check can compare the pointers.
    std::vector<CollectionSections::Titler::Titles> made;
    for (const std::optional<QString> &now : nowTexts) {
        SCOPED_TRACE(now.value_or(QStringLiteral("(null)")).toStdString());
        // Lives as long as this turn of the loop, because the byte view passed below only points
        // into it. A null view stands for a title without text.
        const QByteArray utf8 = now ? now->toUtf8() : QByteArray();
        const QVariant value = now ? QVariant(*now) : QVariant();
        // The titler gets the new text as bytes and, beside it, a function that yields the same
        // text as a value if it needs one. Both must describe the same state of the title.
        made.push_back(titler.sharedTitlesAfter(before, now ? QByteArrayView(utf8) : QByteArrayView(), *record,
                                                [&value] { return value; }));
        // For the title without text this means no titles at all, the same answer sectionsFor
        // gives for an invalid value.
        EXPECT_EQ(*made.back(), CollectionSections::sectionsFor(*record, value, QStringLiteral("concat_values"), {}));
    }
    // The titles that hold one text share one list.
    EXPECT_EQ(made[0], made[1]);
}

// Covers the titles made from a list of watch times first, then the years that one titler keeps
// over many lists.
TEST_F(CollectionSectionsTest, WatchedTimes)
{
    // A fixed moment in November 2023 keeps the expected titles from shifting with the day of the
    // run: 100 seconds earlier is Today, three days earlier is Past Week, and 200 days earlier is
    // in April and goes by its year.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const qint64 t = now.toSecsSinceEpoch();
    // The newer time is written first on purpose. As text 1682720000 sorts before 1699999900, so
    // the section 2023 still comes before Today.
    const QString times = QStringLiteral("%1,%2").arg(t - 100).arg(t - 200 * 86400);
    // Times go in ascending text order, so the older one names the first section.
    EXPECT_EQ(CollectionSections::watchedSections(times, true, now), (QStringList{"2023", "Today"}));
    EXPECT_EQ(CollectionSections::watchedSections(QString::number(t - 3 * 86400), true, now), QStringList{"Past Week"});
    // A single time of 0 turns the whole list into plain Watched, even though the other time alone
    // would be Today.
    EXPECT_EQ(CollectionSections::watchedSections(QStringLiteral("0,%1").arg(t), true, now), QStringList{"Watched"});
    // With the extended option off the times do not matter: the list that gave 2023 and Today
    // gives only Watched.
    EXPECT_EQ(CollectionSections::watchedSections(times, false, now), QStringList{"Watched"});

    // One titler over many lists keeps days' years: every time around two new years, a second
    // on either side of each hour, still gets the year of its own local date.
    // A zone west of UTC, so that local new year falls inside a UTC day.
    const QByteArray zone = qgetenv("TZ");
    // The zone belongs to the whole process, and the C library takes it up only at tzset(), so
    // both calls are needed here and again when the old zone is put back.
    qputenv("TZ", "America/New_York");
    tzset();
    // Shared by all the times below, so that a year remembered for one of them is put to the test
    // by its neighbours.
    CollectionSections::WatchedTitler titler;
    // Worked out after the zone is set, because a QDateTime made from a date and a time means
    // local time. Midnight in New York on 1 January is 05:00 UTC.
    const qint64 newYear2023 = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 newYear2022 = QDateTime(QDate(2022, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    for (const qint64 base : {newYear2023, newYear2022}) {
        // Goes from 26 hours before to 26 hours after in steps of an hour, which crosses the local
        // midnight and the UTC midnights around it.
        for (qint64 offset = -26 * 3600; offset <= 26 * 3600; offset += 3600) {
            for (const qint64 delta : {-1, 0, 1}) {
                const QString time = QString::number(base + offset + delta);
                const QString year = QString::number(QDateTime::fromSecsSinceEpoch(base + offset + delta).date().year());
                // Both new years lie more than ten months before now, so no time here can be Today
                // or Past Week. The year turns exactly at offset 0: with delta -1 it is the old
                // year, with 0 the new one.
                EXPECT_EQ(titler.titles(time, true, now), QStringList{year}) << time.toStdString();
            }
        }
    }
    // A null result means that TZ was not set at all, which is not the same as set but empty, so
    // it is unset again. The checks above do not leave the test when they fail, so this is reached
    // either way.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// B has no number and must come last in both directions: when ascending through the flag for zero
// and negative values, when descending because it counts as the lowest.
TEST_F(CollectionListArrangementTest, CollectionNumberSectionsInBothDirections)
{
    // Has the same keys as an entry of the items-sorting configuration. Sort and section both read
    // _collection_num, so records of one section stand together after the sort.
    const QVariantMap sorting{{"sort-items-key", "data._collection_num"}, {"zero/negative-values-last", true},
                              {"sections-distribution-mode", "collection_num"}, {"section-title-key", "data._collection_num"}};
    const CollectionItemList records{disc("A", {{"_collection_num", qint64(12)}}), disc("B", {}),
                                     disc("C", {{"_collection_num", qint64(3)}})};
    for (bool ascending : {true, false}) {
        CollectionItemList sorted = records;
        CollectionListArrangement::sortRecords(sorted, sorting, ascending);
        // distribute() expects records that are already sorted. The last argument names the
        // section for records without a title.
        const auto items = CollectionListArrangement::distribute(sorted, sorting, ascending, {}, "Not Specified");
        // The numbers 3 and 12 fall in 0 - 9 and 10 - 19. The direction swaps these two but leaves
        // Not Specified at the end.
        const QStringList expected = ascending ? QStringList{"0 - 9", "10 - 19", "Not Specified"}
                                               : QStringList{"10 - 19", "0 - 9", "Not Specified"};
        EXPECT_EQ(items->sectionSequence, expected) << ascending;
        EXPECT_EQ(queueIds(items), ascending ? (QStringList{"C", "A", "B"}) : (QStringList{"A", "C", "B"}));
        EXPECT_EQ(items->count, 3);
    }
}

// Titles named in sort-order follow the one it does not name, in the order given there: X, then A,
// then B. Descending is the exact reverse.
TEST_F(CollectionListArrangementTest, SortOrderTitlesCountAsGreatest)
{
    const QVariantMap sorting{{"sections-distribution-mode", "value"}, {"section-title-key", "data.v"},
                              {"sort-order", QVariantList{"A", "B"}}};
    // The records come as B, X, A, which is neither expected sequence, so an arrangement that kept
    // the input order would fail both checks.
    const CollectionItemList records{disc("1", {{"v", "B"}}), disc("2", {{"v", "X"}}), disc("3", {{"v", "A"}})};
    EXPECT_EQ(CollectionListArrangement::distribute(records, sorting, true, {}, "-")->sectionSequence, (QStringList{"X", "A", "B"}));
    EXPECT_EQ(CollectionListArrangement::distribute(records, sorting, false, {}, "-")->sectionSequence, (QStringList{"B", "A", "X"}));
}

// The queue is filled record after record: it must still list each section whole, in sequence,
// with the records without a section after those of a section named as they are.
TEST_F(CollectionListArrangementTest, TheQueueListsTheSectionsInSequence)
{
    // There is no key to sort the records by, so inside a section they keep the order they are
    // passed in.
    const QVariantMap sorting{{"sections-distribution-mode", "concat_values"}, {"section-title-key", "data.v"},
                              {"sort-sections", true}};
    const auto names = [](const QStringList &list) { return list.join(kListSeparator); };
    // Record 2 has no section, while 3 and 4 name one that is spelled like the title for such
    // records. All three end up under the same heading, with 2 behind the others although it comes
    // before them in the input.
    const CollectionItemList records{disc("1", {{"v", names({"B", "A"})}}), disc("2", {}), disc("3", {{"v", "-"}}),
                                     disc("4", {{"v", names({"A", "-"})}}), disc("5", {{"v", "B"}})};
    // Five records make seven entries, as 1 and 4 are each in two sections. Descending swaps A and
    // B but not the records within them, and the dash section stays last.
    const struct {
        bool ascending;
        QStringList sequence;
        QStringList queue;
    } cases[] = {
        {true, {"A", "B", "-"}, {"1", "4", "1", "5", "3", "4", "2"}},
        {false, {"B", "A", "-"}, {"1", "5", "1", "4", "3", "4", "2"}},
    };
    for (const auto &c : cases) {
        const auto items = CollectionListArrangement::distribute(records, sorting, c.ascending, {}, "-");
        EXPECT_EQ(items->sectionSequence, c.sequence) << c.ascending;
        EXPECT_EQ(queueIds(items), c.queue) << c.ascending;
        CollectionItemList walked;
        // Joins the sections in their sequence. The result must be the queue itself, so that a
        // place in the queue and a place in a section lead to the same record.
        for (const QString &title : std::as_const(items->sectionSequence))
            walked += items->sections.value(title);
        EXPECT_EQ(walked, items->queue) << c.ascending;
    }
}

// W was watched twice at times that belong in different sections, and N never, so two records make
// three entries.
TEST_F(CollectionListArrangementTest, ARecordInSeveralSectionsIsListedOncePerSection)
{
    // Without this setting the two watch times would share one Watched section, and there would be
    // two sections instead of three.
    platform::SettingsStore::standard().setValue("WatchedOptionExtended", true);
    // distribute() is given no moment to measure from here, so the times are set relative to the
    // clock. 400 days back is outside the current year on any date and so goes under the name of
    // an earlier year.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QVariantMap sorting{{"sort-items-key", "lastWatchedDateInt"}, {"sections-distribution-mode", "watched"},
                              {"section-title-key", "data.conc_watched_dates"}};
    const CollectionItemList records{disc("W", {{"conc_watched_dates", QStringLiteral("%1,%2").arg(now - 60).arg(now - 400 * 86400)}}),
                                     disc("N", {})};
    const auto items = CollectionListArrangement::distribute(records, sorting, true, {}, "Not Watched");
    ASSERT_EQ(items->sectionSequence.size(), 3);
    EXPECT_TRUE(items->sectionSequence.contains("Today"));
    EXPECT_EQ(items->sectionSequence.last(), "Not Watched");
    EXPECT_EQ(queueIds(items), (QStringList{"W", "W", "N"}));
    // The count is of records, not of entries: W stands twice in the queue and counts once.
    EXPECT_EQ(items->count, 2);
    platform::SettingsStore::standard().removeValue("WatchedOptionExtended");
}

// Rows ordered by numbers and then by their titles' places order exactly as the descriptors
// compare the values, ties kept in input order: fractions beside integers, nothing, zero and
// below, -0, infinities, integers a double does not hold and values that are no numbers.
TEST_F(CollectionListArrangementTest, SortsByNumbersThenTitleOrderAsTheirComparison)
{
    // A row is filled by position, so each one below must append the id, the title and the value
    // in this order.
    const auto layout = std::make_shared<const RecordRow::Layout>(QStringList{"id_on_server", "title", "v"});
    const double inf = std::numeric_limits<double>::infinity();
    // This is 2 to the power of 60, plus 1. Doubles of that size are 256 apart, so the number, the
    // one below it and the one above all round to the same double, and a sort that went through
    // doubles would take them for equal.
    const qint64 huge = (qint64(1) << 60) + 1;
    const struct {
        const char *name;
        QVariantList values;
    } cases[] = {
        {"integers", {qint64(3), qint64(-2), qint64(0), QVariant(), qint64(3), qint64(12), qint64(-2), qint64(1)}},
        {"fractions", {7.8, 7.3, qint64(7), QVariant(), 0.5, -0.0, 0.0, -1.5, qint64(-1), 9.0, inf, -inf, 7.3}},
        {"huge integers", {huge, huge - 1, qint64(-5), QVariant(), huge + 1}},
        {"huge beside fractions", {double(huge), huge, huge - 1, 0.5, QVariant()}},
        {"not a number", {std::nan(""), 1.5, qint64(2), QVariant(), std::nan("")}},
        {"texts", {"10", qint64(9), QVariant(), "b", 2.5}},
    };
    // Chosen so that plain code point order would go wrong: the same word in two cases, Delta 2
    // against Delta 10, an accent, a leading article and an empty title.
    const QStringList titles{"Beta", "alpha", "Alpha", "The Gamma", "Delta 10", "Delta 2", "", "Éclair"};
    for (const auto &c : cases) {
        CollectionItemList records;
        for (qsizetype i = 0; i < c.values.size(); ++i) {
            auto row = std::make_shared<RecordRow>(layout);
            const auto text = [&row](const QString &value) {
                const QByteArray utf8 = value.toUtf8();
                row->appendText(utf8.constData(), int(utf8.size()));
            };
            // The id is the place in the input, so the lists of ids compared at the end also show
            // whether ties kept their order.
            text(QString::number(i));
            text(titles.at(i % titles.size()));
            const QVariant &value = c.values.at(i);
            if (!value.isValid())
                row->appendNull();
            else if (value.typeId() == QMetaType::Double)
                row->appendReal(value.toDouble());
            else if (value.typeId() == QMetaType::QString)
                text(value.toString());
            else
                row->appendInteger(value.toLongLong());
            // The record reads from a row, as a listed title does, and not from a map of values
            // like those made by disc().
            auto record = CollectionItem::makeRecordOfClass("DiscItem");
            record->setRow(std::shared_ptr<const RecordRow>(std::move(row)));
            records.append(record);
        }
        for (const bool zeroLast : {false, true}) {
            for (const bool ascending : {true, false}) {
                const QString selector = "localizedStandardCompare:";
                const QVariantMap sorting{{"sort-items-key", "data.v"}, {"sort-selector-key", selector},
                                          {"secondary-sort-items-key", "conclusiveSortTitle"},
                                          {"zero/negative-values-last", zeroLast}};
                // The reference compares whole values pair by pair with the descriptors
                // themselves. Whatever quicker way sortRecords() takes must come to the same
                // order.
                FVCustomSortDescriptor primary("data.v", ascending, selector);
                // The flag belongs to the first key only; the title is compared without it.
                primary.setZeroAndNegativeValueLast(zeroLast);
                const FVCustomSortDescriptor secondary("conclusiveSortTitle", ascending, selector);
                CollectionItemList expected = records;
                // Must be stable: where value and title are both equal the input order is the
                // right answer, and an unstable sort would make the expectation arbitrary.
                std::stable_sort(expected.begin(), expected.end(), [&](const auto &a, const auto &b) {
                    const int order = primary.compareObject(*a, *b);
                    // The title is asked only when the values are equal, and it runs in the same
                    // direction as they do.
                    return order != 0 ? order < 0 : secondary.compareObject(*a, *b) < 0;
                });
                CollectionItemList sorted = records;
                CollectionListArrangement::sortRecords(sorted, sorting, ascending);
                SCOPED_TRACE(QStringLiteral("%1 zero last %2 ascending %3").arg(c.name).arg(zeroLast).arg(ascending).toStdString());
                const auto ids = [](const CollectionItemList &list) {
                    QStringList result;
                    for (const auto &record : list)
                        result.append(record->value("id_on_server").toString());
                    return result;
                };
                EXPECT_EQ(ids(sorted), ids(expected));
            }
        }
    }
}

// The sort puts the records and their rows in order together: each record comes back beside its
// own row, at the place the order it hands back gives it, whether it sorted afresh, by numbers
// then the title, or followed the order a last list held.
TEST_F(CollectionListArrangementTest, SortedRecordsKeepTheirRowsBesideThem)
{
    // Short rows are enough here, since the test is about which row stands beside which record and
    // not about the values.
    const auto layout = std::make_shared<const RecordRow::Layout>(QStringList{"id_on_server", "title", "v"});
    const QStringList titles{"Beta", "alpha", "Delta 10", "Delta 2", "", "Éclair", "Zulu"};
    CollectionItemList records;
    CollectionListArrangement::Rows rows;
    // Title and number together repeat after 35 records, so records 0 and 35 tie on both, as do 24
    // further pairs, and the order in the input decides between them.
    for (int i = 0; i < 60; ++i) {
        auto row = std::make_shared<RecordRow>(layout);
        for (const QString &value : {QString::number(i), titles.at(i * 5 % titles.size())}) {
            const QByteArray utf8 = value.toUtf8();
            row->appendText(utf8.constData(), int(utf8.size()));
        }
        row->appendInteger(i * 7 % 5);
        rows.push_back(std::move(row));
        auto record = CollectionItem::makeRecordOfClass("DiscItem");
        // The record and the list of rows share one row object, which is what lets the checks
        // below compare pointers.
        record->setRow(rows.back());
        records.append(record);
    }
    const QString selector = "localizedStandardCompare:";
    const QVariantMap sortings[] = {
        {{"sort-items-key", "conclusiveSortTitle"}, {"sort-selector-key", selector}},
        {{"sort-items-key", "data.v"}, {"sort-selector-key", selector}, {"secondary-sort-items-key", "conclusiveSortTitle"}},
        {{"sort-items-key", "data.title"}, {"sort-selector-key", selector}},
    };
    for (const QVariantMap &sorting : sortings) {
        // Filled by the first pass and handed to the second, so each sorting is tried once from
        // nothing and once along an order already known.
        CollectionListArrangement::Order held;
        for (const bool followsHeld : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(sorting.value("sort-items-key").toString()).arg(followsHeld).toStdString());
            CollectionItemList sorted = records;
            CollectionListArrangement::Rows sortedRows = rows;
            CollectionListArrangement::Order order;
            // The rows must come in step with the records, because both are moved by the same
            // order. A null held order means a sort from the start, and the order taken is written
            // to the last argument.
            CollectionListArrangement::sortRecords(sorted, sorting, false, &sortedRows, followsHeld ? &held : nullptr, &order);
            // These three end the test on failure, since the loop after them indexes all the lists
            // by the same places.
            ASSERT_EQ(sorted.size(), records.size());
            ASSERT_EQ(sortedRows.size(), rows.size());
            ASSERT_EQ(order.size(), rows.size());
            for (size_t p = 0; p < order.size(); ++p) {
                // order[p] is the input place of the record now at place p: if order[0] is 12,
                // record 12 of the input has come first, and row 12 must have come with it.
                EXPECT_EQ(sorted.at(qsizetype(p)), records.at(qsizetype(order[p]))) << p;
                EXPECT_EQ(sortedRows[p], rows[order[p]]) << p;
            }
            // The pass that follows a held order starts from the same input, so it has to give
            // back exactly that order, ties included.
            if (!followsHeld)
                held = order;
            else
                EXPECT_EQ(order, held);
        }
    }
}

// A sort by watch times reads each row's text without making strings: it gives what the
// record's own reading gives, whole seconds or not.
TEST_F(CollectionListArrangementTest, WatchTimesReadFromTheRowAsFromTheRecord)
{
    // Beside normal lists there are empty parts, signs, leading zeros, spaces, fractions and
    // words. The longest number lies above 2 to the power of 53, where a double no longer holds
    // every integer. The last text is written in two pieces because a hexadecimal escape takes in
    // every hex digit after it and would swallow the 2.
    const char *const texts[] = {"", "1700000000", "1700000000,1600000000", ",,5,", "-7,3", "0012,13", "-0",
                                 " 100,50", "100 ,50", "1e3,2000", "10.5,11", "+4,9", "-", "abc,5", "999999999999999",
                                 "1234567890123456", "90071992547409930", ("1,\xc2\xa0" "2")};
    for (const char *text : texts) {
        const auto record = disc("W", {{"conc_watched_dates", QString::fromUtf8(text)}});
        // No result is written out: the record's reading of the same text is the standard, also
        // for texts that are not proper times.
        EXPECT_EQ(RecordDisplay::lastWatchedDateInt(QByteArrayView(text)), RecordDisplay::lastWatchedDateInt(*record)) << text;
    }
}

// The sections of a sort by numbers are titled from the numbers the sort read from the rows, a
// run of equal values at a time: they are the sections a list titled record by record has.
TEST_F(CollectionListArrangementTest, NumberSortSectionsAreTheRecordsOwn)
{
    // The entries of this configuration list are indexed by sort type, here and in the tests
    // below.
    const QVariantList sortings = db().configValue("items-sorting").toList();
    // The six number columns stand together between title and watch dates, so one loop can fill
    // them by position.
    const auto layout = std::make_shared<const RecordRow::Layout>(
        QStringList{"id_on_server", "title", "_collection_num", "_rating", "rating", "production_year", "running_time",
                    "completeness", "conc_watched_dates"});
    // Equal numbers apart and together, a fraction beside its integer, nothing, zero and below.
    const QVariantList numbers{qint64(12), qint64(19), qint64(20), QVariant(), 12.5, qint64(12), qint64(-5), qint64(0),
                               qint64(7), 7.0, qint64(100), qint64(3)};
    CollectionItemList records;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        auto row = std::make_shared<RecordRow>(layout);
        const auto text = [&row](const QString &value) {
            const QByteArray utf8 = value.toUtf8();
            row->appendText(utf8.constData(), int(utf8.size()));
        };
        text(QStringLiteral("N%1").arg(i));
        // Only four titles for twelve rows, so equal numbers can also have equal titles.
        text(QStringLiteral("Title %1").arg(i % 4));
        const QVariant &number = numbers.at(i);
        // Each column gets the number plus its own place: for 12 the first holds 12 and the last
        // 17. Reading the wrong column therefore gives other values, while a missing number is
        // missing in all six.
        for (int column = 0; column < 6; ++column) {
            if (!number.isValid())
                row->appendNull();
            else if (number.typeId() == QMetaType::Double)
                row->appendReal(number.toDouble() + column);
            else
                row->appendInteger(number.toLongLong() + column);
        }
        // Three dates 400 days apart, so the watch dates cannot all fall in one calendar year.
        text(QString::number(1700000000 + (i % 3) * 86400 * 400));
        auto record = CollectionItem::makeRecordOfClass("DiscItem");
        record->setRow(std::shared_ptr<const RecordRow>(std::move(row)));
        records.append(record);
    }
    // Flattens a list into section headings, each followed by its ids, so one comparison covers
    // headings, their order and what is filed under them.
    const auto filed = [](const std::shared_ptr<CollectionItems> &items) {
        QStringList filed;
        for (const QString &section : std::as_const(items->sectionSequence)) {
            filed.append("[" + section + "]");
            for (const auto &record : items->sections.value(section))
                filed.append(record->serviceId());
        }
        return filed;
    };
    for (const qint64 type : {1, 2, 3, 4, 7, 8, 17}) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(QStringLiteral("sort type %1 ascending %2").arg(type).arg(ascending).toStdString());
            const QVariantMap sorting = sortings.at(type).toMap();
            CollectionItemList sorted = records;
            // Taken from the records before the sort, one row for each record in the same order,
            // as sortRecords() moves both together.
            CollectionListArrangement::Rows rows;
            for (const auto &record : std::as_const(sorted))
                rows.push_back(record->row());
            // The sort writes here the numbers it read, and distribute() takes them over. They
            // belong to this sorted order, so they may only be used together with the sorted
            // records and rows from the same call.
            CollectionListArrangement::Numbers read;
            CollectionListArrangement::sortRecords(sorted, sorting, ascending, &rows, nullptr, nullptr, &read);
            const auto fromNumbers = CollectionListArrangement::distribute(sorted, sorting, ascending, {}, "Not Specified",
                                                                           &rows, nullptr, nullptr, &read);
            // The same sorted records without rows or numbers, so that the titles have to come
            // from each record itself.
            const auto recordByRecord = CollectionListArrangement::distribute(sorted, sorting, ascending, {}, "Not Specified");
            EXPECT_EQ(filed(fromNumbers), filed(recordByRecord));
            // Compares the records themselves and not just their ids, so both ways must list the
            // same objects.
            EXPECT_EQ(fromNumbers->queue, recordByRecord->queue);
        }
    }
    // Collection numbers are titled by their tens: -5 and 0 to 9 share one title.
    const QVariantMap byNumber = sortings.at(1).toMap();
    CollectionItemList sorted = records;
    CollectionListArrangement::sortRecords(sorted, byNumber, true);
    // 12.5 goes under 10 - 19, and 100 divided by ten gives 100 - 109. The row without a number is
    // what brings in Not Specified.
    EXPECT_EQ(CollectionListArrangement::distribute(sorted, byNumber, true, {}, "Not Specified")->sectionSequence,
              (QStringList{"0 - 9", "10 - 19", "20 - 29", "100 - 109", "Not Specified"}));
}

// A list that follows edits (a few title rows made again), searches (a part of the rows) and sort
// switches, one after another, orders and files its titles exactly as one sorted afresh from
// rows nothing was kept with.
TEST_F(CollectionListArrangementTest, KeptOrderFollowsEditsSearchesAndSortSwitchesAsAFreshSort)
{
    const QVariantList sortings = db().configValue("items-sorting").toList();
    // The steps below go up to sort type 9, so the list needs at least ten entries.
    ASSERT_GE(sortings.size(), 10);
    const auto layout = std::make_shared<const RecordRow::Layout>(
        QStringList{"id_on_server", "title", "sort_title", "_collection_num", "_rating", "production_year", "running_time",
                    "conc_genres"});
    // The plain values behind a row. They are kept beside the rows so that an equal row can be
    // made anew at any step.
    struct Title {
        QString title, sortTitle, genres;
        qint64 number = 0, rating = 0, year = 0, minutes = 0;
    };
    // The fixed seed makes every run of a build take the same steps, so a step number in a failure
    // can be reached again.
    std::mt19937 random(91);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    // Few distinct values, so that many titles compare equal and the input order decides.
    const QStringList words{"Alpha", "alpha", "Beta", "The Gamma", "Delta 2", "Delta 10", "Éclair", "Zulu", "1984", ""};
    const QStringList genres{"", "Drama", "Comedy", "Drama, Comedy", "Horror"};
    const auto randomTitle = [&] {
        Title t;
        t.title = words.at(pick(int(words.size()))) + (pick(2) ? QString() : QStringLiteral(" %1").arg(pick(5)));
        t.sortTitle = pick(4) == 0 ? words.at(pick(int(words.size()))) : QString();
        t.genres = genres.at(pick(int(genres.size())));
        // Takes in negative, zero and positive values: numbers run from -3 to 26, about one year
        // in three is 0, and minutes are 0, 45, 90 or 135.
        t.number = pick(30) - 3;
        t.rating = pick(11);
        t.year = pick(3) ? 1990 + pick(6) : 0;
        t.minutes = pick(4) * 45;
        return t;
    };
    // Builds a new row from the values on each call. Empty texts go in as null, so an empty sort
    // title means that the title has none.
    const auto rowOf = [&layout](int id, const Title &t) {
        auto row = std::make_shared<RecordRow>(layout);
        const auto text = [&row](const QString &value) {
            const QByteArray utf8 = value.toUtf8();
            if (value.isEmpty())
                row->appendNull();
            else
                row->appendText(utf8.constData(), int(utf8.size()));
        };
        text(QStringLiteral("T%1").arg(id));
        text(t.title);
        text(t.sortTitle);
        row->appendInteger(t.number);
        row->appendInteger(t.rating);
        row->appendInteger(t.year);
        row->appendInteger(t.minutes);
        text(t.genres);
        return std::shared_ptr<const RecordRow>(std::move(row));
    };
    constexpr int kTitles = 300;
    std::vector<Title> titles;
    // These rows live on from step to step, so anything the sort keeps with a row is still there
    // in the next step, unless the title was edited.
    std::vector<std::shared_ptr<const RecordRow>> held;
    for (int i = 0; i < kTitles; ++i) {
        titles.push_back(randomTitle());
        held.push_back(rowOf(i, titles.back()));
    }
    // The records are new each time; only the rows differ between the two sides. One side uses the
    // held rows, the other gets equal rows made on the spot, with nothing kept in them.
    const auto recordsOf = [&](const std::vector<int> &ids, bool fresh) {
        CollectionItemList records;
        for (const int id : ids) {
            auto record = CollectionItem::makeRecordOfClass("DiscItem");
            record->setRow(fresh ? rowOf(id, titles[size_t(id)]) : held[size_t(id)]);
            records.append(record);
        }
        return records;
    };
    // Takes the records by value because the sort reorders them, and returns plain text so that a
    // mismatch can be read in the test's output.
    const auto arranged = [](CollectionItemList records, const QVariantMap &sorting, bool ascending) {
        CollectionListArrangement::sortRecords(records, sorting, ascending);
        const auto items = CollectionListArrangement::distribute(records, sorting, ascending, {}, "Not Specified");
        QStringList filed; // each section's title and titles, in display order
        CollectionItemList walked;
        for (const QString &section : std::as_const(items->sectionSequence)) {
            filed.append("[" + section + "]");
            for (const auto &record : items->sections.value(section))
                filed.append(record->serviceId());
            walked += items->sections.value(section);
        }
        EXPECT_EQ(walked, items->queue);
        return filed.join(' ').toStdString();
    };

    qint64 type = 0;
    bool ascending = true;
    QString search;
    for (int step = 0; step < 240; ++step) {
        // Of six draws one changes the sort, one the search and four edit titles, so kept orders
        // mostly have to take in small changes.
        switch (pick(6)) {
        case 0: // a sort switch, or the other direction
            if (pick(2))
                type = std::array<qint64, 6>{0, 1, 2, 3, 4, 9}[size_t(pick(6))];
            else
                ascending = !ascending;
            break;
        case 1: // the search grows, or ends
            // The search grows to three characters at most, then starts again from empty. Each
            // added letter narrows the titles listed, so an order kept from the longer list has to
            // serve a part of it.
            search = pick(3) && search.size() < 3 ? search + QStringLiteral("ae l").at(pick(4)) : QString();
            break;
        default: // one to three titles edited
            for (int n = pick(3) + 1; n > 0; --n) {
                const int id = pick(kTitles);
                // Values and row are replaced together; otherwise the held rows and the newly made
                // ones would describe different titles.
                titles[size_t(id)] = randomTitle();
                held[size_t(id)] = rowOf(id, titles[size_t(id)]);
            }
        }
        // Lists the matches by rising id, the same input order for both sides, which decides
        // wherever titles compare equal. An empty search matches every title.
        std::vector<int> listed;
        for (int id = 0; id < kTitles; ++id)
            if (titles[size_t(id)].title.contains(search, Qt::CaseInsensitive))
                listed.push_back(id);
        const QVariantMap sorting = sortings.at(type).toMap();
        SCOPED_TRACE(QStringLiteral("step %1 sort %2 %3 search '%4'").arg(step).arg(type).arg(ascending).arg(search).toStdString());
        // Ends the test at the first difference, since later steps would start from a kept state
        // that is already wrong.
        ASSERT_EQ(arranged(recordsOf(listed, false), sorting, ascending), arranged(recordsOf(listed, true), sorting, ascending));
    }
}

// The tests from here on work on the catalogue of the fixture and rebuild the list itself.
class CollectionListTest : public CollectionListFixture {
protected:
    // Adds disc titles "B1".."B<count>" named "Bulk <i>".
    static void addBulkTitles(int count)
    {
        // The recursive query counts from 1 up to the given number and inserts one title for each
        // step. With 995 the catalogue comes to 1000 titles, the fixture's five included.
        ASSERT_TRUE(exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                        "insert into disc_items (id_on_server, title) select 'B' || i, 'Bulk ' || i from n")
                             .arg(count))
                        .ok());
    }
};

// Checks rules that hold for each sort rather than exact orders, over 36 rebuilds of 18 types in
// two directions.
TEST_F(CollectionListTest, EverySortTypeInBothDirections)
{
    const QVariantList sortings = db().configValue("items-sorting").toList();
    ASSERT_EQ(sortings.size(), 18);
    for (qint64 type = 0; type < 18; ++type) {
        for (qint64 direction : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("sort type %1 direction %2").arg(type).arg(direction).toStdString());
            UserDefaultsManager::sharedManager().setCollectionSortByType(type);
            UserDefaultsManager::sharedManager().setCollectionSortDirection(direction);
            const auto items = rebuild();
            ASSERT_TRUE(items);
            // Counts titles, so it stays at five even when a sort lists a title in more than one
            // section.
            EXPECT_EQ(items->count, 5);
            // Every title is listed, the sections hold exactly the queue, and "not specified" is last.
            EXPECT_EQ(idSet(items->queue), (QSet<QString>{"D1", "D2", "S1", "M1", "M2"}));
            // The sections' sizes are added up and must come to the length of the queue, where a
            // title in two sections also counts twice.
            qsizetype listed = 0;
            for (const QString &title : items->sectionSequence)
                listed += items->sections.value(title).size();
            EXPECT_EQ(listed, items->queue.size());
            const QString notSpecified = db().collectionList().notSpecifiedSectionTitle();
            // The check has a condition because a sort that finds a value for each title has no
            // such section.
            if (items->sectionSequence.contains(notSpecified)) {
                EXPECT_EQ(items->sectionSequence.last(), notSpecified);
            }
        }
    }
}

TEST_F(CollectionListTest, SortExamples)
{
    struct Case { qint64 type; qint64 direction; QStringList order; QStringList sections; };
    // Running times of 45, 113 and 117 minutes are 0:45, 1:53 and 1:57, so S1 stands under 0:40
    // and both M1 and D1 under 1:50. In the sort by number, S1, M1 and M2 have none and follow by
    // title: Lost, Memento, Zodiac.
    const Case cases[] = {
        // Title: letter sections, the locale's order ("brazil" between "Alien" and "Lost").
        {0, 0, {"D1", "D2", "S1", "M1", "M2"}, {"A", "B", "L", "M", "Z"}},
        {0, 1, {"M2", "M1", "S1", "D2", "D1"}, {"Z", "M", "L", "B", "A"}},
        // Collection number: D1 3, D2 12, the rest without one.
        {1, 0, {"D1", "D2", "S1", "M1", "M2"}, {"0 - 9", "10 - 19", "Not Specified"}},
        // Descending: the flag has no effect; titles without a number follow, by title descending.
        {1, 1, {"D2", "D1", "M2", "M1", "S1"}, {"10 - 19", "0 - 9", "Not Specified"}},
        // Running time: zero and missing values last when ascending.
        {4, 0, {"S1", "M1", "D1", "D2", "M2"}, {"0:40", "1:50", "Not Specified"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("sort type %1 direction %2").arg(c.type).arg(c.direction).toStdString());
        UserDefaultsManager::sharedManager().setCollectionSortByType(c.type);
        UserDefaultsManager::sharedManager().setCollectionSortDirection(c.direction);
        const auto items = rebuild();
        ASSERT_TRUE(items);
        EXPECT_EQ(ids(items->queue), c.order);
        EXPECT_EQ(items->sectionSequence, c.sections);
    }
}

TEST_F(CollectionListTest, NotificationsThreadsAndCompletion)
{
    // Atomic because the start handler runs on the worker thread while the test reads the counter
    // from its own.
    std::atomic<int> started{0};
    std::atomic<bool> stopOnMain{false};
    auto startToken = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::loadingDidStartNotification, nullptr, [&](const platform::Notification &) { ++started; });
    auto stopToken = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::loadingDidStopNotification, nullptr,
        [&](const platform::Notification &) { stopOnMain = platform::DispatchQueue::isMainThread(); });
    // Requested from a background thread: "did start" is posted there, at once.
    std::thread worker([&] { db().collectionList().reloadCollectionItemsWithCompletion({}); });
    // The counter is checked right after the join, with nothing drained in between, so it can only
    // be 1 if the notification was posted inside the request.
    worker.join();
    EXPECT_EQ(started, 1);
    // No list exists before the first rebuild, so a list that is no longer null means the new one
    // has been published.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return db().collectionList().collectionItems() != nullptr; }));
    EXPECT_TRUE(stopOnMain);
}

TEST_F(CollectionListTest, TheNewListIsAnnouncedBeforeTheCompletionAndTheStop)
{
    // All three handlers add to one list, which records their order as well as the fact that each
    // came once.
    QStringList order;
    bool changedOnMain = false;
    bool listInPlace = false;
    auto &center = platform::NotificationCenter::defaultCenter();
    auto changeToken = center.addObserver(CollectionList::itemsDidChangeNotification, nullptr, [&](const platform::Notification &) {
        order << "changed";
        changedOnMain = platform::DispatchQueue::isMainThread();
        // Looks from inside the handler, because those told of a change will read the list right
        // there and must find the new one.
        listInPlace = db().collectionList().collectionItems() != nullptr;
    });
    auto stopToken = center.addObserver(CollectionList::loadingDidStopNotification, nullptr,
                                        [&](const platform::Notification &) { order << "stop"; });
    db().collectionList().reloadCollectionItemsWithCompletion([&] { order << "completion"; });
    // Waits for the last of the three events; waiting for an earlier one could end before the
    // others had come.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return order.contains("stop"); }));
    EXPECT_EQ(order, (QStringList{"changed", "completion", "stop"}));
    EXPECT_TRUE(changedOnMain);
    EXPECT_TRUE(listInPlace);

    // Clearing the catalogue empties the list and announces that first, on the main thread.
    order.clear();
    // Set back so that the check at the end speaks of the second round and cannot pass on the
    // first one's result.
    changedOnMain = false;
    ASSERT_TRUE(db().clearDatabase());
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return order.contains("stop"); }));
    // Only a lower limit: the test says what comes first after clearing, not how many events
    // follow. It also makes sure that the list is not empty when its first entry is read.
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.first(), "changed");
    EXPECT_TRUE(changedOnMain);
}

// Three requests in a row, the first already running and the second still queued when the third
// arrives. Only the third may call its completion.
TEST_F(CollectionListTest, ANewerRequestCancelsTheQueuedAndTheRunningRebuild)
{
    std::atomic<int> first{0}, second{0}, third{0};
    // The first rebuild starts and waits for the database, held by this thread's transaction.
    ASSERT_TRUE(TransactionTestAccess::begin(db()).ok());
    db().collectionList().reloadCollectionItemsWithCompletion([&] { ++first; });
    // Polls for about a second at most until the first rebuild is executing. The count is tested
    // before the first operation is asked for, so an empty queue is never indexed.
    for (int i = 0; i < 500 && !(db().collectionList().reloadQueue().operationCount() == 1 && db().collectionList().reloadQueue().operations().first()->isExecuting()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Stays queued behind the first rebuild, so the next request meets one that runs and one that
    // has not started.
    db().collectionList().reloadCollectionItemsWithCompletion([&] { ++second; });
    db().collectionList().reloadCollectionItemsWithCompletion([&] { ++third; });
    // Lets go of the database; without it no rebuild could get on and the wait below would run
    // out.
    ASSERT_TRUE(TransactionTestAccess::commit(db()).ok());
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return third == 1; }));
    // The third completion alone does not prove that the others stay silent. The queue is emptied
    // and the main thread served a little longer, so that a late call would still show in the
    // counters.
    db().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
}

TEST_F(CollectionListTest, ARebuildThatEndedBeforeANewerRequestIsNotPublished)
{
    int first = 0, second = 0, changes = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::itemsDidChangeNotification, nullptr, [&](const platform::Notification &) { ++changes; });
    db().collectionList().reloadCollectionItemsWithCompletion([&] { ++first; });
    // Its list now waits for the main thread, out of reach of any cancel.
    db().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
    // Asked for before the main queue has run even once, so the first result is finished but not
    // yet published when it becomes outdated.
    db().collectionList().reloadCollectionItemsWithCompletion([&] { ++second; });
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return second == 1; }));
    db().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_EQ(first, 0);
    // One change, not two: the outdated list was dropped without any announcement, and its
    // completion was not called either.
    EXPECT_EQ(changes, 1);
}

// A mark set on a title hidden by a search is carried aside until the title is listed again.
TEST_F(CollectionListTest, CheckMarksSurviveASearch)
{
    rebuild();
    for (const auto &record : db().collectionList().collectionItemsQueue())
        if (record->serviceId() == "D1" || record->serviceId() == "M1")
            record->switchChecked();
    // A marked record is found whatever table its title comes from: D1 is a disc and M1 a movie.
    EXPECT_EQ(idSet(db().favourites().checkedItems()), (QSet<QString>{"D1", "M1"}));

    // The search hides D1; M1 is unchecked while visible and drops out of the carried set.
    db().collectionList().setSearchString(QString("memento"));
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [] { return db().collectionList().collectionItemsQueue().size() == 1; }));
    EXPECT_EQ(ids(db().collectionList().collectionItemsQueue()), QStringList{"M1"});
    // Only listed titles are answered for here. D1 is still marked, but its mark is held in the
    // carried set while the search hides it.
    EXPECT_EQ(idSet(db().favourites().checkedItems()), QSet<QString>{"M1"});
    // A second switch takes the mark off M1 while D1 is out of sight, so the two marks must be
    // kept apart when the list grows again.
    db().collectionList().collectionItemsQueue().first()->switchChecked();

    // The search's own rebuild carries the marks, so wait for it rather than asking again.
    db().collectionList().setSearchString(std::nullopt);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [] { return db().collectionList().collectionItemsQueue().size() == 5; }));
    EXPECT_EQ(idSet(db().favourites().checkedItems()), QSet<QString>{"D1"});
    // Once the marks are back in the list there is nothing left to carry, and the optional is
    // empty.
    EXPECT_FALSE(db().collectionList().previousSearchCheckedItemsServiceIDs());

    db().favourites().checkAllItems();
    EXPECT_EQ(db().favourites().checkedItems().size(), 5);
    db().favourites().uncheckAllItems();
    EXPECT_TRUE(db().favourites().checkedItems().isEmpty());
}

// By genre a title is listed once per genre; its check mark makes it one checked title.
TEST_F(CollectionListTest, ATitleListedUnderSeveralGenresIsCheckedOnce)
{
    // D1 already has Horror, so this second genre puts it in two sections.
    ASSERT_TRUE(exec("insert into items_genres (genre_id, disc_item_id) values ((select rowid from genres where name = 'Drama'),"
                     " (select rowid from disc_items where id_on_server = 'D1'))")
                    .ok());
    UserDefaultsManager::sharedManager().setCollectionSortByType(9);
    const auto items = rebuild();
    ASSERT_TRUE(items);
    // Counts how often each id is in the queue; more than once means that the title stands in
    // several sections.
    QHash<QString, int> listed;
    for (const auto &record : items->queue)
        ++listed[record->serviceId()];
    const auto repeated = std::find_if(items->queue.cbegin(), items->queue.cend(),
                                       [&](const auto &record) { return listed.value(record->serviceId()) > 1; });
    ASSERT_NE(repeated, items->queue.cend()) << "the catalogue has a title in two genres";
    // A pointer of its own keeps the record at hand for the checks and the second switch below.
    const CollectionItemPtr title = *repeated;
    title->switchChecked();
    // Exactly one entry, although the marked title stands in the queue at least twice.
    EXPECT_EQ(db().favourites().checkedItems(), CollectionItemList{title});
    EXPECT_EQ(db().collectionList().getCurrentCheckedItemsServiceIDs(), QSet<QString>{title->serviceId()});
    // Switching it once more clears the mark for every section at once, so the mark belongs to the
    // title and not to an entry.
    title->switchChecked();
    EXPECT_TRUE(db().favourites().checkedItems().isEmpty());
}

TEST_F(CollectionListTest, FavouritesSetClearedAndFiltered)
{
    rebuild();
    // Two kinds of mark meet in this test. A favourite is a title with _checked = 1 in its table,
    // as D1 has from the start; switchChecked() sets the passing check mark in the list and is
    // what the next lines use.
    EXPECT_EQ(idSet(db().favourites().favouriteItems()), QSet<QString>{"D1"});
    for (const auto &record : db().collectionList().collectionItemsQueue())
        if (record->serviceId() == "S1" || record->serviceId() == "M2")
            record->switchChecked();
    // Writes the favourite flag of the two marked titles to their own tables, one a series and one
    // a movie, which is why each is counted separately.
    db().favourites().addToFavouritesCheckedItems();
    EXPECT_EQ(count("select count() from serie_items where _checked = 1"), 1);
    EXPECT_EQ(count("select count() from movie_items where _checked = 1 and id_on_server = 'M2'"), 1);

    int filtersChanged = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::filtersChangedNotification, nullptr, [&](const platform::Notification &) { ++filtersChanged; });
    // Switching the filter also sets off a rebuild, and the notification comes after it, so the
    // test waits for that before it reads the list.
    db().favourites().toggleFavouritesFilter();
    EXPECT_TRUE(db().favourites().favouritesFilterEnabled());
    platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return filtersChanged == 1; });
    EXPECT_EQ(idSet(db().collectionList().collectionItemsQueue()), (QSet<QString>{"D1", "S1", "M2"}));

    // The check marks are carried into the rebuilt list.
    EXPECT_EQ(idSet(db().favourites().checkedItems()), (QSet<QString>{"S1", "M2"}));
    // Takes the flag only from the titles with a check mark. D1 is listed too but not marked, so
    // it stays a favourite.
    db().favourites().removeFromFavouritesCheckedItems();
    EXPECT_EQ(count("select count() from serie_items where _checked = 1"), 0);
    EXPECT_EQ(count("select count() from disc_items where _checked = 1"), 1);

    // Switching the filter off removes the setting and announces the change once rebuilt.
    db().favourites().toggleFavouritesFilter();
    // The key is removed, not stored as an empty filter, and already before the rebuild is
    // through.
    EXPECT_FALSE(store().contains("collection-content-filters"));
    platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return filtersChanged == 2; });
    EXPECT_EQ(filtersChanged, 2);
    EXPECT_EQ(db().collectionList().collectionItemsQueue().size(), 5);
}

TEST_F(CollectionListTest, ParentalLockHidesRatedTitles)
{
    // A code has to be set for the limits to apply. Titles and series have limits of their own,
    // and one limit does not stand in for the other.
    db().parental().setParentalPincode("1234");
    db().parental().setParentalMaxAllowed(5);
    db().parental().setParentalSerieMaxAllowed(3);
    // Gives whatever the changed settings have queued for the main thread time to run before a
    // rebuild is asked for and waited on.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));
    // D1 (6) is over the limit, S1 (4) over the series limit, D2 and M2 have no rating.
    EXPECT_EQ(idSet(rebuild()->queue), QSet<QString>{"M1"});
    // Brings back the two titles without a rating and nothing else; D1 and S1 are still over their
    // limits.
    db().parental().setParentalAllowUnrated(true);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));
    EXPECT_EQ(idSet(rebuild()->queue), (QSet<QString>{"M1", "D2", "M2"}));
    // Lifts the lock although the code and both limits are still set.
    db().parental().setParentalDeactivated(true);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));
    EXPECT_EQ(rebuild()->queue.size(), 5);
}

TEST_F(CollectionListTest, GroupsRestrictTheList)
{
    // Looked up by name, because the filter goes by the group's row id and that is not fixed in
    // the test.
    const QVariant owned = scalar("select rowid from groups where name_internal = 'Owned'");
    db().collectionList().setCollectionContentGroups(QVariantList{QVariantMap{{"id", owned}, {"name", "Owned"}}});
    EXPECT_TRUE(db().collectionList().isCollectionGrouped());
    // The other three titles belong to no group and are left out along with those of other groups.
    EXPECT_EQ(idSet(rebuild()->queue), (QSet<QString>{"D1", "S1"}));
    db().collectionList().setCollectionContentGroups(std::nullopt);
    // Taking the restriction away removes the key and does not leave an empty list of groups
    // behind.
    EXPECT_FALSE(store().contains("collection-content-groups"));
    EXPECT_EQ(rebuild()->queue.size(), 5);
}

// The group sort reads a disc's connected groups: those of every series and movie row of its
// service ids, each group once (the order within the text the list statement's tests pin). The
// list's record holds the title's row alone; its sections show the groups.
TEST_F(CollectionListTest, ADiscsConnectedGroupsAreItsSeriesAndMovieGroupsOnceInGroupOrder)
{
    // Three series rows share the disc's series id (two in one group); its movie's group comes
    // first in the groups' order.
    for (const char *sql : {"insert into serie_items (id_on_server, title, _only_on_disc_item, _group_id)"
                            " select 'S9', 'Lost again', 1, max(rowid) from groups",
                            "insert into serie_items (id_on_server, title, _only_on_disc_item, _group_id)"
                            " select 'S9', 'Lost again', 1, max(rowid) from groups",
                            "insert into serie_items (id_on_server, title, _only_on_disc_item, _group_id)"
                            " select 'S9', 'Lost again', 1, min(rowid) + 2 from groups",
                            "update movie_items set _group_id = (select min(rowid) + 1 from groups) where id_on_server = 'M2'",
                            "insert into disc_items (id_on_server, title, serie_item_id_on_server, movie_item_id_on_server)"
                            " values ('D9', 'Box', 'S9', 'M2')"}) {
        // The last statement ties D9 to the series rows S9 and to the movie M2 through their
        // service ids, not through row ids.
        ASSERT_TRUE(exec(sql).ok()) << sql;
    }
    QStringList names;
    // The same expressions that the inserts used, so the names follow whatever groups the
    // catalogue has. The two series rows in the last group give just one name here.
    for (const char *rowid : {"min(rowid) + 1", "min(rowid) + 2", "max(rowid)"})
        names << scalar(QStringLiteral("select name from groups where rowid = (select %1 from groups)").arg(rowid)).toString();
    UserDefaultsManager::sharedManager().setCollectionSortByType(13);
    const auto items = rebuild();
    ASSERT_TRUE(items);
    // Takes one entry for each listing of D9, so a group filed twice for its two series rows would
    // make this list too long.
    QStringList listedIn;
    for (const QString &title : items->sectionSequence)
        for (const CollectionItemPtr &record : items->sections.value(title))
            if (record->serviceId() == "D9")
                listedIn << title;
    // Sorted on both sides, as only the set of sections and the absence of repeats are checked
    // here.
    names.sort();
    listedIn.sort();
    EXPECT_EQ(listedIn, names);
}

TEST_F(CollectionListTest, AFilterWithoutDefinitionEmptiesOnlyThatRebuildsKinds)
{
    // A key with no definition leaves the list empty instead of being passed over, and the rebuild
    // still completes.
    db().collectionList().setCollectionContentFilters(QVariantMap{{"no such key", QVariantList{true}}});
    EXPECT_TRUE(rebuild()->queue.isEmpty());
    // The next rebuild works normally again. Only M1 has a budget, 9000000, which lies in the
    // range; titles without one do not match.
    db().collectionList().setCollectionContentFilters(QVariantMap{{"budget", QVariantList{QVariantMap{{"from", "1"}, {"to", "99999999"}}}}});
    EXPECT_EQ(idSet(rebuild()->queue), QSet<QString>{"M1"});
}

TEST_F(CollectionListTest, Counts)
{
    store().setValue("dTVSeriesOnDisc", qint64(1));
    store().setValue("dMoviesOnDisc", qint64(1));
    // Default options: movies held only on a disc title are not counted.
    EXPECT_EQ(db().counts().getCollectionItemsCount(), 4);
    qint64 titles = 0, persons = 0;
    // A count that is switched off comes back as -1, which cannot be mistaken for an empty
    // catalogue. The variables start at 0, so the call must really have written to them.
    store().setValue("ShowTitlesCount", false);
    store().setValue("ShowPersonsCount", false);
    db().counts().getItemsCount(&titles, &persons);
    EXPECT_EQ(titles, -1);
    EXPECT_EQ(persons, -1);
    rebuild();
    store().setValue("ShowTitlesCount", true);
    store().setValue("ShowPersonsCount", true);
    db().counts().getItemsCount(&titles, &persons);
    // M2 is held only through a disc and left out, so four titles count. The persons are the three
    // rows the fixture inserts.
    EXPECT_EQ(titles, 4);
    EXPECT_EQ(persons, 3);
    EXPECT_EQ(db().counts().getCollectionItemsQueueCount(), 4);
    ASSERT_TRUE(exec("delete from disc_items; delete from serie_items; delete from movie_items").ok());
    // Zero without a rebuild in between: this count is taken from the tables and not from the list
    // built last.
    EXPECT_EQ(db().counts().getCollectionItemsCount(), 0);
}

// Rebuilds keep fetched rows between them; a change to the catalogue, made on the list's own
// connection or committed by another, shows in the next rebuild.
TEST_F(CollectionListTest, ChangesShowInTheNextRebuild)
{
    // Gives an empty text when the id is not listed, which none of the expected titles is.
    const auto titleOf = [](const std::shared_ptr<const CollectionItems> &items, const QString &id) {
        for (const auto &record : items->queue)
            if (record->serviceId() == id)
                return record->mainTitle();
        return QString();
    };
    ASSERT_EQ(titleOf(rebuild(), "D1"), "Alien");
    // Rebuilt twice before anything changes, so that the edit which follows meets rows that are
    // already kept.
    ASSERT_EQ(titleOf(rebuild(), "D1"), "Alien");
    ASSERT_TRUE(exec("update disc_items set title = 'Aliens' where id_on_server = 'D1'").ok());
    EXPECT_EQ(titleOf(rebuild(), "D1"), "Aliens");
    ASSERT_TRUE(exec("insert into items_genres (genre_id, disc_item_id) values ((select rowid from genres where name = 'Drama'),"
                     " (select rowid from disc_items where id_on_server = 'D2'))").ok());
    UserDefaultsManager::sharedManager().setCollectionSortByType(9); // genre sections read the joined genres
    // A genre is added in a joining table and D2's own row stays as it was, yet D2 must move to
    // the new section.
    EXPECT_TRUE(ids(rebuild()->sections.value("Drama")).contains("D2"));
    UserDefaultsManager::sharedManager().setCollectionSortByType(0);

    sqlite3 *other = nullptr;
    // A second connection to the same file, so the update does not pass through the connection
    // that the list uses. Outside a transaction the statement commits by itself.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(VOVovazuduZeridav::databaseFilePath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "update movie_items set title = 'Memento Mori' where id_on_server = 'M1'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(titleOf(rebuild(), "M1"), "Memento Mori");
    // The earlier edit is still there: taking in the foreign change has not brought back an older
    // row.
    EXPECT_EQ(titleOf(rebuild(), "D1"), "Aliens");
}

// Sort values and letter sections kept with unchanged rows follow the settings and the locale
// they depend on.
TEST_F(CollectionListTest, KeptSortValuesFollowSettingsAndLocale)
{
    // D2 now has two names far apart in the alphabet, brazil and Aardvark, so its place tells
    // which of them the sort used.
    ASSERT_TRUE(exec("update disc_items set original_title = 'Aardvark' where id_on_server = 'D2'").ok());
    // English sorts this name among the As, between Alien and brazil, while Swedish has the letter
    // after Z.
    ASSERT_TRUE(exec("update serie_items set title = 'Ängel', sort_title = 'Ängel' where id_on_server = 'S1'").ok());
    UserDefaultsManager::sharedManager().setCollectionSortByType(0);
    UserDefaultsManager::sharedManager().setCollectionSortDirection(0);
    const QStringList byTitle{"D1", "S1", "D2", "M1", "M2"};
    EXPECT_EQ(ids(rebuild()->queue), byTitle);
    const auto items = rebuild(); // from kept rows
    EXPECT_EQ(ids(items->queue), byTitle);
    EXPECT_EQ(ids(items->sections.value("A")), (QStringList{"D1", "S1"}));

    // No row changes here, only a setting, so a sort value kept for as long as its row stays the
    // same would be out of date. D2 now goes by Aardvark and comes first.
    store().setValue(QStringLiteral("kPreferOriginalTitle"), true);
    EXPECT_EQ(ids(rebuild()->queue), (QStringList{"D2", "D1", "S1", "M1", "M2"}));
    store().removeValue(QStringLiteral("kPreferOriginalTitle"));
    EXPECT_EQ(ids(rebuild()->queue), byTitle);

    // Again nothing changes in the catalogue, but S1 goes from second place to last and gets a
    // letter section of its own.
    platform::Collation::setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    const auto swedish = rebuild();
    EXPECT_EQ(ids(swedish->queue), (QStringList{"D1", "D2", "M1", "M2", "S1"}));
    EXPECT_EQ(ids(swedish->sections.value("Ä")), QStringList{"S1"});
}

// Places in sorts by properties worked out from a title's columns are kept with its row; a
// change to such a column sorts the title anew.
TEST_F(CollectionListTest, KeptPropertySortPlacesFollowTheirColumns)
{
    struct Case { qint64 type; qint64 direction; const char *change; };
    // Each change gives M2 a value that puts it first: 1900 is before any other year, and a
    // completeness of 100 beats D1's 80 in the one descending case. The changes stay in place for
    // the cases after them.
    const Case cases[] = {
        {2, 0, "update movie_items set _rating = 1 where id_on_server = 'M2'"},
        {3, 0, "update movie_items set production_year = 1900 where id_on_server = 'M2'"},
        {5, 0, "update movie_items set country_parental_rating = 1 where id_on_server = 'M2'"},
        {6, 0, "update movie_items set country_release_date = 1 where id_on_server = 'M2'"},
        {8, 0, "insert into watched_events (date, movie_item_id) values (1000, (select rowid from movie_items where id_on_server = 'M2'))"},
        {17, 1, "update movie_items set completeness = 100 where id_on_server = 'M2'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("sort type %1").arg(c.type).toStdString());
        UserDefaultsManager::sharedManager().setCollectionSortByType(c.type);
        UserDefaultsManager::sharedManager().setCollectionSortDirection(c.direction);
        const QStringList before = ids(rebuild()->queue);
        // M2 must not be first already, or its first place after the change would prove nothing.
        ASSERT_NE(before.first(), "M2");
        EXPECT_EQ(ids(rebuild()->queue), before); // from kept rows
        ASSERT_TRUE(exec(c.change).ok());
        const QStringList after = ids(rebuild()->queue);
        EXPECT_EQ(after.first(), "M2");
        // Once more with nothing changed, so the place now kept for M2 is used as well and not
        // only the one just worked out.
        EXPECT_EQ(ids(rebuild()->queue), after);
    }
}

// Sections kept with unchanged rows follow the language their names are localised in.
TEST_F(CollectionListTest, KeptSectionsFollowTheLanguage)
{
    UserDefaultsManager::sharedManager().setCollectionSortByType(9); // genre sections
    EXPECT_TRUE(rebuild()->sections.contains("Drama"));
    EXPECT_TRUE(rebuild()->sections.contains("Drama")); // from kept rows

    // A folder of resources with a German table that translates a single genre name; it is deleted
    // with the object at the end of the test.
    QTemporaryDir strings;
    ASSERT_TRUE(QDir().mkpath(strings.filePath("strings/de")));
    QFile table(strings.filePath("strings/de/Database.strings"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"Drama\" = \"Schauspiel\";\n");
    // Closed before the rebuild so that the line is on disk when the table is read.
    table.close();
    // Kept so that it can be put back, as the resource folder and the language hold for the whole
    // process.
    const QString resources = platform::Bundle::resourceDirectory();
    platform::Bundle::setResourceDirectory(strings.path());
    platform::setPreferredLanguage(QStringLiteral("de"));
    const auto german = rebuild();
    // Both are put back before the checks; the German list is already built and does not change
    // with them.
    platform::setPreferredLanguage({});
    platform::Bundle::setResourceDirectory(resources);
    EXPECT_TRUE(german->sections.contains("Schauspiel"));
    EXPECT_FALSE(german->sections.contains("Drama"));
    // The catalogue was the same throughout, so the name must change back with the language alone.
    EXPECT_TRUE(rebuild()->sections.contains("Drama"));
}

// A search lists part of the rows the full list sorted; it must come out in the order a fresh
// sort gives, in either direction and after a change.
TEST_F(CollectionListTest, SearchResultsKeepTheSortOrderInBothDirections)
{
    // Makes D1 and D2 differ only in the case of one letter, which the sort takes as equal.
    ASSERT_TRUE(exec("update disc_items set sort_title = 'Alien' where id_on_server = 'D1'").ok());
    ASSERT_TRUE(exec("update disc_items set title = 'alien', sort_title = 'alien' where id_on_server = 'D2'").ok());
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    defaults.setCollectionSortByType(0);
    // Sets direction and search, then asks for its own rebuild, which as the newer request takes
    // the place of any that the setters began. A null text means no search.
    const auto searched = [&](const char *text, qint64 direction) {
        defaults.setCollectionSortDirection(direction);
        db().collectionList().setSearchString(text ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt);
        return ids(rebuild()->queue);
    };
    // "Alien" and "alien" compare equal and keep the catalogue's order both ways.
    EXPECT_EQ(searched(nullptr, 0), (QStringList{"D1", "D2", "S1", "M1", "M2"}));
    // The letter is in Alien, alien and Memento but not in Lost or Zodiac, so the result is a part
    // of the list just sorted.
    EXPECT_EQ(searched("e", 0), (QStringList{"D1", "D2", "M1"}));
    // Descending turns the titles round but not the tie: D1 still stands before D2, so the result
    // is not simply the ascending list read backwards.
    EXPECT_EQ(searched(nullptr, 1), (QStringList{"M2", "M1", "S1", "D1", "D2"}));
    EXPECT_EQ(searched("e", 1), (QStringList{"M1", "D1", "D2"}));
    EXPECT_EQ(searched("e", 0), (QStringList{"D1", "D2", "M1"}));
    // Aeon still matches the search but now sorts before Alien, so M1 goes from the last place to
    // the first.
    ASSERT_TRUE(exec("update movie_items set title = 'Aeon' where id_on_server = 'M1'").ok());
    EXPECT_EQ(searched("e", 0), (QStringList{"M1", "D1", "D2"}));
    EXPECT_EQ(searched("e", 1), (QStringList{"D1", "D2", "M1"}));
    db().collectionList().setSearchString(std::nullopt);
}

// Typing on lists what a fresh search would: a text that grows looks among the last result's
// titles, but never across an edit, and the search treats case (ASCII letters only), accents and
// its own wildcard characters as plain "contains" does.
TEST_F(CollectionListTest, GrowingAndShrinkingSearchesListWhatAFreshSearchLists)
{
    // Holds the pairs on which a search may go wrong: accents in both cases, a letter that has no
    // simple capital, an empty name, and the characters that have a meaning in an SQL pattern or
    // as an escape.
    const QStringList names{"Éclair", "éclair", "ECLAIR", "Eclair 2", "Straße", "100% Wolf", "a_b", "A\\b", "Ærø",
                            "Überall", "über", "Lac", "", "c%l"};
    constexpr int kTitles = 60;
    std::mt19937 random(7);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    // A copy of what the table holds, from which the expected matches are worked out. An empty
    // text here is null there.
    std::vector<std::array<QString, 3>> fields(kTitles); // title, original_title, _title
    // Draws new names for title i and writes them to the table, both to fill the catalogue and to
    // edit it later, so that copy and table change together.
    const auto write = [&](int i) {
        for (QString &field : fields[size_t(i)])
            field = pick(3) == 0 ? names.at(pick(names.size())) : QString();
        // Doubles single quotes so that a name stays one SQL text.
        const auto sqlText = [](const QString &text) {
            return text.isEmpty() ? QStringLiteral("null") : "'" + QString(text).replace("'", "''") + "'";
        };
        // The fixed row id makes a later call replace the row and not add another. The three texts
        // go in through one arg() call, because with separate calls a percent sign and digit in
        // one text could be taken for the place of the next.
        return exec(QStringLiteral("insert or replace into disc_items (rowid, id_on_server, title, original_title, _title)"
                                   " values (%1, 'B%1', %2, %3, %4)")
                        .arg(1000 + i)
                        .arg(sqlText(fields[size_t(i)][0]), sqlText(fields[size_t(i)][1]), sqlText(fields[size_t(i)][2])));
    };
    for (int i = 0; i < kTitles; ++i)
        ASSERT_TRUE(write(i).ok());
    // Only ASCII letters fold: "É" and "é" differ.
    const auto folded = [](QString text) {
        for (QChar &c : text)
            if (c.unicode() < 128)
                c = c.toLower();
        return text;
    };
    // Mostly a piece of a name typed on, in either case, with now and then a stray character.
    const QString typeable = QStringLiteral("eÉéEclairß%_\\Üü 2");
    // The piece of a name being typed, beside the text typed so far; the next character is taken
    // at the length of the latter.
    QString typing;
    QString text;
    for (int step = 0; step < 160; ++step) {
        const qsizetype action = pick(9);
        // Of nine draws five add a character, one deletes, one starts another name and two edit a
        // title. A deletion with nothing typed also falls through to an edit.
        if (action < 5) {
            // Usually goes on with the chosen name, so that texts grow long and still match
            // something; about one time in six a stray character comes in.
            text += text.size() < typing.size() && pick(6) ? typing.at(text.size()) : typeable.at(pick(typeable.size()));
        } else if (action == 5 && !text.isEmpty()) {
            // Takes off at least one character and at most the whole text, so the search can widen
            // by several steps at once.
            text.chop(1 + pick(text.size()));
        } else if (action == 6) {
            const QString name = names.at(pick(names.size()));
            // Starts anywhere in the name, so matches inside a word occur too. The added 1 allows
            // for an empty name, where the draw would otherwise divide by zero.
            typing = name.mid(pick(name.size() + 1));
            for (QChar &c : typing)
                if (c.unicode() < 128 && pick(2))
                    c = c.isUpper() ? c.toLower() : c.toUpper();
            text.clear();
        } else {
            ASSERT_TRUE(write(int(pick(kTitles))).ok()); // an edit between keystrokes
        }
        db().collectionList().setSearchString(text);
        QStringList listed;
        // Leaves out the fixture's five titles, whose ids begin with other letters and which the
        // copy above knows nothing about.
        for (const QString &id : ids(rebuild()->queue))
            if (id.startsWith('B'))
                listed.append(id);
        // Tests each title on its own with a plain search over its three fields. With an empty
        // text all of them match, as in the list.
        QStringList expected;
        for (int i = 0; i < kTitles; ++i)
            if (std::any_of(fields[size_t(i)].cbegin(), fields[size_t(i)].cend(),
                            [&](const QString &field) { return folded(field).contains(folded(text)); }))
                expected.append(QStringLiteral("B%1").arg(1000 + i));
        // Order is not in question here, so both sides are sorted by id and only the choice of
        // titles is compared.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(listed, expected) << "step " << step << " text '" << text.toStdString() << "'";
    }
    db().collectionList().setSearchString(std::nullopt);
}

// Changes to title rows refetch just those rows; each kind of change shows in the next rebuild.
TEST_F(CollectionListTest, OnlyChangedTitleRowsAreFetchedAgain)
{
    // Hands back the row object itself, so that two lists can be compared by pointer: the same
    // pointer means the row was kept.
    const auto rowOf = [](const std::shared_ptr<const CollectionItems> &items, const QString &id) {
        for (const auto &record : items->queue)
            if (record->serviceId() == id)
                return record->row();
        return std::shared_ptr<const RecordRow>();
    };
    // A title that is not listed gets a text of its own, since an empty result already stands for
    // a listed title without that value.
    const auto valueOf = [&](const std::shared_ptr<const CollectionItems> &items, const QString &id, const char *key) {
        const auto row = rowOf(items, id);
        return row ? row->value(QString::fromLatin1(key)).toString() : QString("(not listed)");
    };
    auto before = rebuild();
    // Rebuilt a second time, so that the list compared against already stands on kept rows.
    before = rebuild();

    ASSERT_TRUE(exec("update disc_items set _rating = 3.5 where id_on_server = 'D1'").ok());
    auto after = rebuild();
    EXPECT_EQ(valueOf(after, "D1", "_rating"), "3.5");
    // The changed title must have a new row object. The old one still belongs to the earlier list,
    // which is not altered by the change.
    EXPECT_NE(rowOf(after, "D1"), rowOf(before, "D1"));
    EXPECT_EQ(rowOf(after, "D2"), rowOf(before, "D2")) << "an unchanged title was fetched again";
    EXPECT_EQ(rowOf(after, "M1"), rowOf(before, "M1"));

    struct Case { const char *change; const char *id; const char *key; const char *shown; };
    // Changes in joined tables, in title tables, a deletion and an insertion. Each builds on those
    // before it: D2 is gone by the time D3 comes in.
    const Case cases[] = {
        {"update groups set name = 'Shelf B' where rowid = (select _group_id from disc_items where id_on_server = 'D1')",
         "D1", "group_name", "Shelf B"},
        {"delete from items_genres", "M1", "conc_genres", ""},
        {"delete from watched_events", "D1", "conc_watched_dates", ""},
        {"update serie_items set title = 'Lost Again' where id_on_server = 'S1'", "S1", "title", "Lost Again"},
        {"delete from disc_items where id_on_server = 'D2'", "D2", "title", "(not listed)"},
        {"insert into disc_items (id_on_server, title) values ('D3', 'Brazil')", "D3", "title", "Brazil"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        before = rebuild();
        ASSERT_TRUE(exec(QString::fromLatin1(c.change)).ok());
        EXPECT_EQ(valueOf(rebuild(), c.id, c.key), QString::fromLatin1(c.shown));
    }
    // After a change elsewhere, a title whose fields stayed the same keeps the row kept before.
    before = rebuild();
    // The case above deleted all watched events, so D1 goes from no date to one, while no other
    // title has any part in the change.
    ASSERT_TRUE(exec("insert into watched_events (date, disc_item_id) select 1700000000, rowid from disc_items "
                     "where id_on_server = 'D1'").ok());
    after = rebuild();
    EXPECT_NE(valueOf(after, "D1", "conc_watched_dates"), valueOf(before, "D1", "conc_watched_dates"));
    EXPECT_NE(rowOf(after, "D1"), rowOf(before, "D1"));
    EXPECT_EQ(rowOf(after, "M1"), rowOf(before, "M1"));

    // A change rolled back is no change.
    before = rebuild();
    // Begin, update and rollback run in one call, so the change has been made and taken back
    // before the next rebuild looks at the catalogue.
    ASSERT_TRUE(exec("begin; update disc_items set title = 'Never' where id_on_server = 'D1'; rollback").ok());
    EXPECT_EQ(valueOf(rebuild(), "D1", "title"), "Alien");
}

namespace {

// Finds a title's row by service id and gives a null pointer if the title is not listed. The tests
// below compare these pointers to see whether a row was kept.
std::shared_ptr<const RecordRow> rowOfTitle(const std::shared_ptr<const CollectionItems> &items, const QString &id)
{
    for (const auto &record : items->queue)
        if (record->serviceId() == id)
            return record->row();
    return {};
}

// Sets a title that is not listed apart from a listed one with no value, which gives an empty
// text.
QString valueOfTitle(const std::shared_ptr<const CollectionItems> &items, const QString &id, const char *key)
{
    const auto row = rowOfTitle(items, id);
    return row ? row->value(QString::fromLatin1(key)).toString() : QStringLiteral("(not listed)");
}

} // namespace

// A change reads again the rows of just the titles it touches, whether it is made to a title row,
// to a child row or to a named value titles join; a renamed genre is renamed in the rows that list
// it, with nothing read; a change no title can be found for reads every row again. Each shows in
// the next rebuild.
TEST_F(CollectionListTest, ChangesReadAgainOnlyTheTitlesTheyTouch)
{
    // One change, the number of rows it may cost, and one value that shows it has arrived.
    struct Case {
        const char *change;
        int reread; // -1: every listed title
        const char *id;
        const char *key;
        const char *shown;
    };
    // The group is shared by D1 and S1, so its new name costs two rows. The country costs one: D1
    // refers to it, while S1 holds the name as text of its own. A deleted title costs none, as
    // there is nothing left to read. The changes add up from case to case.
    const Case cases[] = {
        {"update disc_items set _rating = 3.5 where id_on_server = 'D1'", 1, "D1", "_rating", "3.5"},
        {"insert into watched_events (date, disc_item_id) select 1700000000, rowid from disc_items where id_on_server = 'D1'",
         1, "D1", "conc_watched_dates", "1690000000,1700000000"},
        {"insert into watched_events (date, episode_item_id) select 1700000001, rowid from episode_items where id_on_server = 'E1'",
         1, "S1", "conc_watched_dates", "1695000000,1700000001"},
        {"update genres set name = 'Dramas' where name = 'Drama'", 0, "M1", "conc_genres", "Dramas"},
        {"delete from items_genres where disc_item_id is not null", 1, "D1", "conc_genres", ""},
        {"update groups set name = 'Shelf B' where rowid = (select _group_id from disc_items where id_on_server = 'D1')", 2,
         "S1", "group_name", "Shelf B"},
        {"update countries set name = 'USA' where name = 'United States'", 1, "D1", "country_name", "USA"},
        {"delete from categories where movie_item_id is not null", 1, "M1", "conc_categories", ""},
        {"insert into studios (name, disc_item_id) select 'Pathé', rowid from disc_items where id_on_server = 'D2'", 1, "D2",
         "conc_production_companies", "Pathé"},
        {"delete from disc_items where id_on_server = 'D2'", 0, "D2", "title", "(not listed)"},
        {"update region_codes set name = 'Region B' where name = 'Region 2'", -1, "D1", "title", "Alien"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const auto before = rebuild();
        // Noted after the first rebuild, so the difference below holds only what the change itself
        // has cost.
        const qint64 readBefore = db().collectionList().rowsRead();
        ASSERT_TRUE(exec(QString::fromUtf8(c.change)).ok());
        const auto after = rebuild();
        EXPECT_EQ(valueOfTitle(after, c.id, c.key), QString::fromUtf8(c.shown));
        // A case of -1 must cost as many rows as there are titles, which is four by then because
        // D2 has been deleted.
        EXPECT_EQ(db().collectionList().rowsRead() - readBefore, c.reread < 0 ? after->count : c.reread);
        if (c.reread >= 0) {
            // None of the changes has to do with M2, so its row must be the same object before and
            // after, except where every row is read again.
            EXPECT_EQ(rowOfTitle(after, "M2"), rowOfTitle(before, "M2")) << "an untouched title was read again";
        }
    }
}

// One watched event among a thousand titles: one row is read again and the list shows it.
TEST_F(CollectionListTest, AWatchedEventAmongAThousandTitlesReadsOneRow)
{
    // With the fixture's five titles this makes a round thousand.
    addBulkTitles(995);
    const auto before = rebuild();
    ASSERT_EQ(before->count, 1000);
    const qint64 readBefore = db().collectionList().rowsRead();
    ASSERT_TRUE(exec("insert into watched_events (date, disc_item_id) select 1700000000, rowid from disc_items "
                     "where id_on_server = 'B500'").ok());
    const auto after = rebuild();
    // Exactly one, so the cost depends on the titles touched and not on the size of the catalogue.
    EXPECT_EQ(db().collectionList().rowsRead() - readBefore, 1);
    EXPECT_EQ(after->count, 1000);
    EXPECT_EQ(valueOfTitle(after, "B500", "conc_watched_dates"), "1700000000");
    // The neighbour shows that the date went to the right title, and the pointer check after it
    // that the neighbour's row was not even replaced.
    EXPECT_EQ(valueOfTitle(after, "B501", "conc_watched_dates"), "");
    EXPECT_EQ(rowOfTitle(after, "B501"), rowOfTitle(before, "B501"));
}

// A change no title can be found for reads every row of a thousand titles again, in parts on
// two readers, under a sort with extra fields too: each title whose fields stayed the same keeps
// the row kept before, and the one changed with it shows its new title.
TEST_F(CollectionListTest, RowsReadAgainAfterAnUnattributedChangeAreTheOnesKeptBefore)
{
    addBulkTitles(995);
    // Two sort types that need different fields from the rows; the same must hold for both.
    for (const qint64 sortType : {qint64(0), qint64(11)}) {
        SCOPED_TRACE(sortType);
        UserDefaultsManager::sharedManager().setCollectionSortByType(sortType);
        const auto before = rebuild();
        ASSERT_EQ(before->count, 1000);
        const qint64 readBefore = db().collectionList().rowsRead();
        // The new names contain the sort type, so the second turn makes a real change too and not
        // one that leaves the text as it was. Both updates fall between the same two rebuilds.
        ASSERT_TRUE(exec(QStringLiteral("update region_codes set name = 'Region %1' where rowid = 1; "
                                        "update disc_items set title = 'Changed %1' where id_on_server = 'B700'")
                             .arg(sortType))
                        .ok());
        const auto after = rebuild();
        // A lower limit: the point is that each title was read again, which makes the equal
        // pointers below mean something.
        EXPECT_GE(db().collectionList().rowsRead() - readBefore, 1000);
        EXPECT_EQ(valueOfTitle(after, "B700", "title"), QStringLiteral("Changed %1").arg(sortType));
        // The one title that did change must not hold on to its old row just because all the
        // others do.
        EXPECT_NE(rowOfTitle(after, "B700"), rowOfTitle(before, "B700"));
        // Spread from the first to the last bulk title, with the neighbour of the changed one, a
        // fixture disc and a movie from another table. Equal rows must be recognised in each part
        // of the reading.
        for (const char *id : {"B1", "B300", "B699", "B995", "D1", "M1"})
            EXPECT_EQ(rowOfTitle(after, id), rowOfTitle(before, id)) << id;
    }
    UserDefaultsManager::sharedManager().setCollectionSortByType(0);
}

// A genre held by hundreds of titles renamed: every one of them shows the new name, under genre
// sections too, and no row is read again for it.
TEST_F(CollectionListTest, ARenamedGenreUpdatesEveryTitleOfIt)
{
    addBulkTitles(995);
    // Two of every five bulk titles, about 398. Those whose row id divides by five get Horror as
    // well in the next statement, so the name to be changed also occurs in texts with two genres.
    ASSERT_TRUE(exec("insert into items_genres (genre_id, disc_item_id) select (select rowid from genres where name = 'Drama'), "
                     "rowid from disc_items where id_on_server like 'B%' and rowid % 5 < 2").ok());
    ASSERT_TRUE(exec("insert into items_genres (genre_id, disc_item_id) select (select rowid from genres where name = 'Horror'), "
                     "rowid from disc_items where id_on_server like 'B%' and rowid % 5 = 0").ok());
    UserDefaultsManager::sharedManager().setCollectionSortByType(9);
    const auto before = rebuild();
    const qsizetype dramas = before->sections.value("Drama").size();
    // Makes sure the rename concerns hundreds of titles and not just the few from the fixture.
    ASSERT_GT(dramas, 300);
    const qint64 readBefore = db().collectionList().rowsRead();
    ASSERT_TRUE(exec("update genres set name = 'Melodrama' where name = 'Drama'").ok());
    const auto after = rebuild();
    // The rename is carried out in the rows at hand, although hundreds of titles show it.
    EXPECT_EQ(db().collectionList().rowsRead() - readBefore, 0);
    EXPECT_FALSE(after->sections.contains("Drama"));
    // The section has a new name but must hold the same titles, with none lost or added on the
    // way.
    EXPECT_EQ(idSet(after->sections.value("Melodrama")), idSet(before->sections.value("Drama")));
    // Titles in both genres had their joined text changed; they must still be found under the
    // genre that kept its name.
    EXPECT_EQ(after->sections.value("Horror").size(), before->sections.value("Horror").size());
    for (const auto &record : after->sections.value("Melodrama")) {
        // Split into whole names, so that the check looks for Melodrama as a name of its own and
        // not as a piece of the joined text.
        const QStringList genres = record->row()->value("conc_genres").toString().split("{[<sep>]}");
        EXPECT_TRUE(genres.contains("Melodrama")) << record->serviceId().toStdString();
    }
    UserDefaultsManager::sharedManager().setCollectionSortByType(0);
}

// A rebuild cancelled by a newer request after it took the change loses nothing: the newer one
// still shows it.
TEST_F(CollectionListTest, ACancelledRebuildLosesNoChange)
{
    // Puts rows in store first, so that the event below has to be noticed as a change to kept
    // rows.
    rebuild();
    ASSERT_TRUE(exec("insert into watched_events (date, disc_item_id) select 1700000000, rowid from disc_items "
                     "where id_on_server = 'D2'").ok());
    // The first rebuild may run to its end or stop anywhere; the second runs after it.
    db().collectionList().reloadCollectionItemsWithCompletion({});
    // This newer request may cancel the one just made, which could already have taken note of the
    // event. Only its own completion is waited for, so the date must be in this very list.
    const auto items = rebuild();
    EXPECT_EQ(valueOfTitle(items, "D2", "conc_watched_dates"), "1700000000");
    // All five titles are there as well, so nothing half done by the earlier rebuild has found its
    // way into the list.
    EXPECT_EQ(items->count, 5);
}
