#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class VOVovazuduZeridav;

// One labelled count of a pie chart.
struct StatisticRow {
    QString label;
    qint64 value = 0;
    bool operator==(const StatisticRow &) const = default;
};

// Running totals of the disc titles of each format dated up to a month's end.
struct MonthlyDiscFormatsRow {
    double date = 0; // seconds since 1970: 00:00 UTC of the month's last day
    qint64 dvd = 0;
    qint64 hdDvd = 0;
    qint64 bluray = 0;
    qint64 ultraHD = 0;
    bool operator==(const MonthlyDiscFormatsRow &) const = default;
};

struct MonthlyWatchHoursRow {
    double date = 0;
    qint64 hours = 0;
    bool operator==(const MonthlyWatchHoursRow &) const = default;
};

// The statistics' SQL, kept in one place. Each text is whole: runners prepare it as it is.
namespace StatisticsQueries {

// Purchase prices or values: the same queries over the two pairs of columns.
enum class Money { purchase, value };

const QString &mediaFormats();
const QString &discFormats();
const QString &bluray3DCount();
const QString &mediaTypes();
const QString &genres();
const QString &categories();
const QString &lastWatchedYears();
const QString &neverWatchedCount();
const QString &monthlyWatchHours();
QString moneySum(Money money);
QString moneyCount(Money money);
QString moneyBucketsOf5(Money money);
QString moneyBucketsOf10(Money money);
QString moneyTotals(Money money);
QString moneyUntrackedCount(Money money);
const QString &purchasePlaces();
const QString &purchaseYears();
const QString &conditions();
const QString &ratings();
const QString &personalRatings();
const QString &discCoverTypes();
const QString &discReleaseCountries();
const QString &parentalRatings();
// Its one parameter is the unit text after each range ("min").
const QString &runningTimes();
const QString &productionDecades();
const QString &productionCountries();
const QString &monthlyDiscFormats();

// Indexes the monthly watch hours need to stay fast on large catalogues; made when missing.
const QStringList &supportingIndexes();

} // namespace StatisticsQueries

// Runners of the statistics' queries. Call them only inside a block of executeSQLQuery(): each
// prepares its statement on the open connection, steps it, and resets and finalizes it on every
// path. A statement that cannot be prepared logs "Query is not prepared: " and gives an empty
// result; a step error keeps the rows read so far.
namespace StatisticsRunners {

// Column 0 as text, column 1 as a count; rows with a NULL label are skipped. `textParameters`
// are bound in order.
QList<StatisticRow> rows(VOVovazuduZeridav &db, const QString &query, const QStringList &textParameters = {});
// Column 0 of the last row; 0 without rows.
qint64 count(VOVovazuduZeridav &db, const QString &query);
// Column 0 of every row joined with "+"; empty without rows.
QString joinedText(VOVovazuduZeridav &db, const QString &query);
QList<MonthlyDiscFormatsRow> monthlyDiscFormats(VOVovazuduZeridav &db, const QString &query);
QList<MonthlyWatchHoursRow> monthlyWatchHours(VOVovazuduZeridav &db, const QString &query);
// Rating values named by the first entry of `ratings` ("from", "to", "name_localized") whose
// range holds them, else by their number; equal names merged, then sorted by count (stable).
QList<StatisticRow> parentalRatings(VOVovazuduZeridav &db, const QString &query, const QVariantList &ratings);
// Labels "The 1990s" from the decade's first year.
QList<StatisticRow> decades(VOVovazuduZeridav &db, const QString &query);
// Makes the supporting indexes that are missing; false (logged) when one cannot be made.
bool ensureSupportingIndexes(VOVovazuduZeridav &db);

} // namespace StatisticsRunners
