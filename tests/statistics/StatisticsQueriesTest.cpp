#include "StatisticsFixture.h"

#include "database/StatisticsQueries.h"
#include "statistics/StatisticInteractor.h"

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class StatisticsQueriesTest : public StatisticsFixture {
protected:
    static QList<StatisticRow> slices(StatisticType type)
    {
        StatisticInteractor interactor(db(), type);
        QList<StatisticRow> rows;
        if (const auto pie = interactor.pieChartData()) {
            for (const platform::PieChartSlice &slice : pie->slices)
                rows.append({slice.label, qint64(slice.value)});
        }
        return rows;
    }
    static StatisticTexts texts(StatisticType type) { return StatisticInteractor(db(), type).statisticTexts(); }
    static QString countryName(int rowid)
    {
        return scalar(QStringLiteral("SELECT name FROM countries WHERE ROWID = %1").arg(rowid)).toString();
    }
};

TEST_F(StatisticsQueriesTest, EveryPieKindCountsTheFixture)
{
    fillCatalogue();
    using R = QList<StatisticRow>;
    const struct {
        StatisticType type;
        R expected;
        bool ordered; // the query fixes the order of ties
    } cases[] = {
        {StatisticType::mediaFormats, {{"Disc Title", 4}, {"Movie", 1}, {"TV Series", 1}}, false},
        // In the format table's order, HD DVD moved last.
        {StatisticType::discTitleFormats, {{"4K Ultra HD", 1}, {"DVD", 1}, {"Blu-ray", 1}, {"HD DVD", 1}}, true},
        {StatisticType::mediaTypes, {{"Movie", 3}, {"TV Serie", 1}, {"TV Series", 1}}, false},
        {StatisticType::genres, {{"Action", 2}, {"Comedy", 1}, {"Drama", 1}}, false},
        {StatisticType::categories,
         {{"Kids", 3}, {"Anime", 2}, {"Docs", 2}, {"Games", 2}, {"Music", 2}, {"Sports", 2}}, false},
        // The DVD's latest watch is in 2022; the series' latest episode too.
        {StatisticType::lastWatchedYear, {{"2022", 3}}, true},
        {StatisticType::purchasePrice, {{"≈10 EUR", 1}, {"≈15 EUR", 1}, {"≈20 EUR", 1}, {"≈5 USD", 1}}, false},
        {StatisticType::purchasePlace, {{"Shop A", 2}, {"Shop B", 1}}, true},
        {StatisticType::purchaseYear, {{"2020", 2}, {"2021", 1}}, true},
        {StatisticType::value, {{"≈20 EUR", 1}, {"≈30 EUR", 1}}, false},
        {StatisticType::condition, {{"Mint", 2}, {"Good", 1}}, true},
        {StatisticType::rating, {{"8", 2}, {"10", 1}, {"7", 1}}, false},
        {StatisticType::personalRating, {{"8", 2}, {"6", 1}, {"9", 1}}, false},
        {StatisticType::discTitleCoverTypes, {{"Keep Case", 2}, {"Steelbook", 1}}, true},
        {StatisticType::discTitleReleaseCountry, {{countryName(1), 2}, {countryName(2), 1}}, true},
        // Named from the device country's scale (Germany); 0 is "Unrated".
        {StatisticType::parentalRating, {{"FSK 12", 1}, {"FSK 16", 1}, {"FSK 18", 1}, {"FSK 6", 1}, {"Unrated", 1}}, false},
        {StatisticType::runningTime, {{"90-99 min", 2}, {"100-109 min", 1}, {"120-129 min", 1}, {"60-69 min", 1}}, false},
        {StatisticType::productionYearDecades, {{"The 1990s", 2}, {"The 2000s", 1}, {"The 2010s", 1}}, false},
        {StatisticType::productionCountries, {{"Germany", 2}, {"France", 1}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(StatisticTypes::title(c.type).toStdString());
        const R &expected = c.expected;
        const R got = slices(c.type);
        if (c.ordered)
            EXPECT_EQ(got, expected);
        else
            EXPECT_EQ(byCount(got), byCount(expected));
    }
    EXPECT_TRUE(slices(StatisticType::watchHours).isEmpty());
}

TEST_F(StatisticsQueriesTest, SubtitlesCountWhatTheChartsLeaveOut)
{
    fillCatalogue();
    EXPECT_EQ(texts(StatisticType::discTitleFormats).subtitle, QStringLiteral("1 Blu-ray w. 3D"));
    // The Blu-ray, the 4K disc and the HD DVD were never watched; the disc-only movie is no title.
    EXPECT_EQ(texts(StatisticType::lastWatchedYear).subtitle, QStringLiteral("3 Not Watched"));
    EXPECT_EQ(texts(StatisticType::purchasePrice).subtitle,
              QStringLiteral("45 EUR+5 USD Total Price\nPurchase price is not tracked on 1 profiles."));
    EXPECT_EQ(texts(StatisticType::value).subtitle,
              QStringLiteral("50 EUR Total Value\nValue is not tracked on 3 profiles."));
    EXPECT_FALSE(texts(StatisticType::genres).subtitle);
}

TEST_F(StatisticsQueriesTest, MonthlySeriesCountWholeMonthsOnce)
{
    fillCatalogue();
    const auto hours = StatisticInteractor(db(), StatisticType::watchHours).lineChartData();
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->series.size(), 1);
    QList<qint64> perMonth;
    for (const QPointF &point : hours->series.first().points)
        perMonth << qint64(point.y());
    // 2019-01 the disc-only movie (nothing), 2020-02 the DVD, 2021-12 an episode, 2022-06 the DVD,
    // the movie once for three watches and the episode of the last evening, 2022-07 only a watch
    // from before tracking.
    EXPECT_EQ(perMonth, (QList<qint64>{0, 1, 1, 3, 0}));

    const auto formats = StatisticInteractor(db(), StatisticType::discTitleFormats).lineChartData();
    ASSERT_TRUE(formats);
    // No HD DVD was ever dated, so three lines.
    ASSERT_EQ(formats->series.size(), 3);
    const QList<QPointF> &ultraHD = formats->series.at(0).points;
    const QList<QPointF> &bluray = formats->series.at(1).points;
    const QList<QPointF> &dvd = formats->series.at(2).points;
    // The undated HD DVD makes a point at time 0 with nothing counted; then running totals at
    // each month's last day, the Blu-ray of the last afternoon of March in March.
    ASSERT_EQ(dvd.size(), 3);
    EXPECT_EQ(dvd.at(0), QPointF(0, 0));
    EXPECT_EQ(dvd.at(1), QPointF(double(utc(2020, 1, 31)), 1));
    EXPECT_EQ(dvd.at(2), QPointF(double(utc(2021, 3, 31)), 1));
    EXPECT_EQ(bluray.at(1).y(), 0);
    EXPECT_EQ(bluray.at(2).y(), 1);
    EXPECT_EQ(ultraHD.at(2).y(), 1);
}

// Each case's events on two discs (1 and 2 hours) and a series of hour-long episodes, the third
// episode without its series; a row is a month's first event and its hours.
TEST_F(StatisticsQueriesTest, WatchHoursTakeEachTitleOnceInTheMonthItsEventFallsIn)
{
    run(QStringLiteral("INSERT INTO disc_items (ROWID, running_time) VALUES (1, 60), (2, 120)"));
    run(QStringLiteral("INSERT INTO serie_items (ROWID, _only_on_disc_item, running_time) VALUES (1, 0, 60)"));
    run(QStringLiteral("INSERT INTO episode_items (ROWID, serie_item_id) VALUES (1, 1), (2, 1), (3, NULL)"));
    const qint64 june = utc(2022, 6, 1);
    const qint64 later = utc(2022, 6, 20);
    struct Event {
        QVariant date, disc, episode; // none is NULL
    };
    const struct {
        const char *story;
        QList<Event> events;
        QList<MonthlyWatchHoursRow> expected;
    } cases[] = {
        {"the last second of May is May's, the first of June June's",
         {{june - 1, 1, {}}, {june, 2, {}}},
         {{double(june - 1), 1}, {double(june), 2}}},
        {"a disc and an episode watched twice in a month count once",
         {{june, 2, {}}, {later, 2, {}}, {june + 60, {}, 1}, {later, {}, 1}, {later + 60, {}, 2}},
         {{double(june), 4}}},
        {"events dated 0 or not at all make no month",
         {{0, 1, {}}, {{}, 2, {}}, {later, 1, {}}},
         {{double(later), 1}}},
        {"an episode without its series runs no time", {{later, {}, 3}}, {{double(later), 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.story);
        run(QStringLiteral("DELETE FROM watched_events"));
        QStringList values;
        const auto sql = [](const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); };
        for (const Event &e : c.events)
            values << QStringLiteral("(%1, %2, %3)").arg(sql(e.date), sql(e.disc), sql(e.episode));
        run(QStringLiteral("INSERT INTO watched_events (date, disc_item_id, episode_item_id) VALUES ")
            + values.join(QLatin1Char(',')));
        QList<MonthlyWatchHoursRow> rows;
        (void)db().executeSQLQuery(
            [&] { rows = StatisticsRunners::monthlyWatchHours(db(), StatisticsQueries::monthlyWatchHours()); });
        EXPECT_EQ(rows, c.expected);
    }
}

TEST_F(StatisticsQueriesTest, AnEmptyCatalogueGivesNothingAndZeros)
{
    for (StatisticType type : StatisticTypes::allCases()) {
        SCOPED_TRACE(StatisticTypes::title(type).toStdString());
        const QList<StatisticRow> rows = slices(type);
        for (const StatisticRow &row : rows) {
            // Only the disc formats list every format, each with nothing.
            EXPECT_EQ(type, StatisticType::discTitleFormats);
            EXPECT_EQ(row.value, 0);
        }
        if (const auto lines = StatisticInteractor(db(), type).lineChartData()) {
            for (const platform::LineChartSeries &series : lines->series)
                EXPECT_TRUE(series.points.isEmpty());
        }
    }
    EXPECT_EQ(slices(StatisticType::discTitleFormats).size(), 3); // HD DVD with no discs dropped
    EXPECT_EQ(texts(StatisticType::discTitleFormats).subtitle, QStringLiteral("0 Blu-ray w. 3D"));
    EXPECT_EQ(texts(StatisticType::lastWatchedYear).subtitle, QStringLiteral("0 Not Watched"));
    EXPECT_EQ(texts(StatisticType::purchasePrice).subtitle,
              QStringLiteral("0 Total Price\nPurchase price is not tracked on 0 profiles."));
    EXPECT_EQ(texts(StatisticType::value).subtitle, QStringLiteral("0 Total Value\nValue is not tracked on 0 profiles."));
}

TEST_F(StatisticsQueriesTest, TheAveragePriceChoosesTheBucketWidth)
{
    const struct {
        const char *prices;
        QList<StatisticRow> expected;
    } cases[] = {
        // 250.9 over 5 rows: the sum is read as 250, the average 50, so buckets of 5.
        {"(50.9), (50), (50), (50), (50)", {{"≈50 EUR", 5}}},
        // 51 on average: buckets of 10; a price rounding to bucket 0 reads "<5".
        // (A whole price divides as an integer: 64 falls in 60, 66.5 rounds to 70.)
        {"(2), (62), (61), (64), (66.5)", {{"≈60 EUR", 3}, {"<5 EUR", 1}, {"≈70 EUR", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prices);
        run(QStringLiteral("DELETE FROM disc_items"));
        run(QStringLiteral("INSERT INTO disc_items (_purchase_price) VALUES %1").arg(QLatin1String(c.prices)));
        run(QStringLiteral("UPDATE disc_items SET _purchase_curr = 'EUR'"));
        EXPECT_EQ(byCount(slices(StatisticType::purchasePrice)), byCount(c.expected));
    }
}

TEST_F(StatisticsQueriesTest, LastWatchedYearsAreTheSixMostFrequent)
{
    // One disc per year from 2015 to 2021, with 2021 and 2016 twice: the database's own order
    // (by year, the first six) would drop 2021, one of the most frequent.
    QStringList values;
    int rowid = 1;
    for (int year : {2015, 2016, 2016, 2017, 2018, 2019, 2020, 2021, 2021}) {
        run(QStringLiteral("INSERT INTO disc_items (ROWID) VALUES (%1)").arg(rowid));
        values << QStringLiteral("(%1, %2)").arg(utc(year, 5, 1)).arg(rowid++);
    }
    run(QStringLiteral("INSERT INTO watched_events (date, disc_item_id) VALUES ") + values.join(QLatin1Char(',')));
    EXPECT_EQ(slices(StatisticType::lastWatchedYear),
              (QList<StatisticRow>{{"2016", 2}, {"2021", 2}, {"2015", 1}, {"2017", 1}, {"2018", 1}, {"2019", 1}}));
}

TEST_F(StatisticsQueriesTest, ANamelessGroupTakesAPlaceButIsNotShown)
{
    // The titles without a running time are the largest group: of the six places only five show.
    run(QStringLiteral("INSERT INTO disc_items (running_time) VALUES (NULL), (NULL), (NULL), (10), (20), (30), "
                       "(40), (50), (60), (70)"));
    EXPECT_EQ(slices(StatisticType::runningTime).size(), 5);
}

TEST_F(StatisticsQueriesTest, ParentalRatingsMergeByNameAndKeepUnknownNumbers)
{
    run(QStringLiteral("INSERT INTO disc_items (parental_rating) VALUES (1), (1), (2), (2), (2), (7), (-1)"));
    const QVariantList scale{QVariantMap{{"name_localized", "Teen"}, {"from", 1}, {"to", 2}},
                             QVariantMap{{"name_localized", "Broken"}}};
    QList<StatisticRow> rows;
    (void)db().executeSQLQuery([&] {
        rows = StatisticsRunners::parentalRatings(db(), StatisticsQueries::parentalRatings(), scale);
    });
    EXPECT_EQ(rows, (QList<StatisticRow>{{"Teen", 5}, {"7", 1}}));
}

TEST_F(StatisticsQueriesTest, AFailedPrepareLogsAndGivesNothing)
{
    QList<StatisticRow> rows{{"stale", 1}};
    qint64 value = -1;
    QString joined = QStringLiteral("stale");
    (void)db().executeSQLQuery([&] {
        rows = StatisticsRunners::rows(db(), QStringLiteral("SELECT nothing FROM nowhere"));
        value = StatisticsRunners::count(db(), QStringLiteral("SELECT nothing FROM nowhere"));
        joined = StatisticsRunners::joinedText(db(), QStringLiteral("SELECT nothing FROM nowhere"));
    });
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(joined.isEmpty());
}

TEST_F(StatisticsQueriesTest, SupportingIndexesLeaveTheMonthlyFiguresAlone)
{
    fillCatalogue();
    QList<MonthlyDiscFormatsRow> before, after;
    QList<MonthlyWatchHoursRow> hoursBefore, hoursAfter;
    (void)db().executeSQLQuery([&] {
        before = StatisticsRunners::monthlyDiscFormats(db(), StatisticsQueries::monthlyDiscFormats());
        hoursBefore = StatisticsRunners::monthlyWatchHours(db(), StatisticsQueries::monthlyWatchHours());
        EXPECT_TRUE(StatisticsRunners::ensureSupportingIndexes(db()));
        after = StatisticsRunners::monthlyDiscFormats(db(), StatisticsQueries::monthlyDiscFormats());
        hoursAfter = StatisticsRunners::monthlyWatchHours(db(), StatisticsQueries::monthlyWatchHours());
    });
    EXPECT_EQ(before, after);
    EXPECT_EQ(hoursBefore, hoursAfter);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'watched_events_dated'")), 1);
}

} // namespace
} // namespace filvano::test
