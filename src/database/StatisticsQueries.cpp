/*
 * Builds the SQL for the catalogue's statistics and runs such queries. The fixed texts are built
 * once and kept in function-local statics, while the money texts are filled in for each call from
 * templates with {price} and {curr}. The runners prepare a text through Statement, step through it
 * and turn columns into result rows by position, so the column order of a query and the numbers
 * read by its runner must change together. A query that can't be prepared is logged and gives an
 * empty result or 0.
 */
#include "database/StatisticsQueries.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QVariantMap>
#include <algorithm>
#include <sqlite3.h>

namespace StatisticsQueries {

namespace {

// The newline between parts keeps their words apart, so a part needs no space at its end. Text
// split inside one part, by adjacent literals, does need its own space.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList joined;
    for (const char *part : parts)
        joined << QString::fromUtf8(part);
    return joined.join(QLatin1Char('\n'));
}

// The columns of the money queries for purchase prices or values.
struct MoneyColumns {
    QString price;
    QString currency;
};

MoneyColumns columns(Money money)
{
    // Anything but Money::purchase takes the value columns.
    if (money == Money::purchase)
        return {QStringLiteral("_purchase_price"), QStringLiteral("_purchase_curr")};
    return {QStringLiteral("_value_price"), QStringLiteral("_value_curr")};
}

// Fills in every {price} and {curr}: for Money::purchase, "SUM({price})" becomes
// "SUM(_purchase_price)". Each text that holds these marks must pass through here before it is
// prepared, as SQLite can't parse the braces.
QString withMoneyColumns(const QString &text, Money money)
{
    const MoneyColumns c = columns(money);
    return QString(text).replace(QStringLiteral("{price}"), c.price).replace(QStringLiteral("{curr}"), c.currency);
}

// The rows that the money sums, counts and groups share. The marks stay in the static text, so one
// copy serves both kinds of money. UNION ALL matters: two titles with the same price and currency
// must count twice, and a plain UNION would merge them. A row needs both a price and a currency; a
// price of 0 is kept, a null one is not.
const QString &moneySource()
{
    static const QString text = lines({"FROM (",
                                       "SELECT {price}, {curr} FROM disc_items",
                                       "UNION ALL",
                                       "SELECT {price}, {curr} FROM movie_items WHERE _only_on_disc_item = 0",
                                       ")",
                                       "WHERE {price} IS NOT NULL AND {curr} IS NOT NULL"});
    return text;
}

QString bucketsFirstLine(int width)
{
    // The price is rounded to the nearest multiple of the width. With width 5, a real price of
    // 13.0 gives ROUND(2.6) * 5 = 15 and the label "≈15 EUR". ROUND returns a real, so without the
    // cast the label would read "15.0". arg() puts the width in all four places of %1.
    return QStringLiteral("SELECT CASE (ROUND({price} / %1) * %1) WHEN 0 THEN '<5'  || ' ' || {curr} ELSE '≈' || "
                          "CAST((ROUND({price} / %1) * %1) As integer)  || ' ' || {curr} END, COUNT(*)")
        .arg(width);
}

} // namespace

// Every disc falls under the one label 'Disc Title', while movies and series are grouped by their
// own _type, with a fallback label when it is null. Rows from different tables that end up with
// the same label are counted together.
const QString &mediaFormats()
{
    static const QString text = lines({"SELECT type, COUNT(*)",
                                       "FROM (",
                                       "SELECT 'Disc Title' As type FROM disc_items",
                                       "UNION ALL",
                                       "SELECT IFNULL(_type, 'Movie') As type FROM movie_items WHERE _only_on_disc_item = 0",
                                       "UNION ALL",
                                       "SELECT IFNULL(_type, 'TV Series') As type FROM serie_items WHERE _only_on_disc_item = 0",
                                       ")",
                                       "GROUP BY type ORDER BY COUNT(*) DESC LIMIT 6"});
    return text;
}

// The count is a subquery for each format, so a format without discs still gives a row with 0; an
// inner join with grouping would lose it. The inner SELECT carries sort along because the outer
// ORDER BY needs it.
const QString &discFormats()
{
    static const QString text = lines({"SELECT name, intCount",
                                       "FROM (",
                                       "SELECT name, (SELECT COUNT(*) FROM disc_items",
                                       "WHERE disc_item_type_id = disc_item_types.ROWID) As intCount, sort",
                                       "FROM disc_item_types",
                                       ")",
                                       "ORDER BY sort"});
    return text;
}

// If no format has the name 'Blu-ray', the subquery is null, the comparison is true for no disc,
// and the result is 0.
const QString &bluray3DCount()
{
    static const QString text =
        lines({"SELECT COUNT(*) FROM disc_items",
               "WHERE disc_item_type_id = (SELECT ROWID FROM disc_item_types WHERE name = 'Blu-ray') AND is3D = 1"});
    return text;
}

// Discs bring their own media_type and the other two tables a fixed word, so a disc with
// media_type 'Movie' lands in the same group as the movies. The null filter concerns discs alone,
// since the fixed words are never null.
const QString &mediaTypes()
{
    static const QString text = lines({"SELECT media_type, COUNT(media_type)",
                                       "FROM (",
                                       "SELECT media_type FROM disc_items",
                                       "UNION ALL",
                                       "SELECT 'Movie' As media_type FROM movie_items WHERE _only_on_disc_item = 0",
                                       "UNION ALL",
                                       "SELECT 'TV Serie' As media_type FROM serie_items WHERE _only_on_disc_item = 0",
                                       ")",
                                       "WHERE media_type IS NOT NULL",
                                       "GROUP BY media_type ORDER BY COUNT(media_type) DESC"});
    return text;
}

// A title counts once for each of its genre links, so the counts can add up to more than the
// number of titles. The IN conditions leave out links whose owner row does not exist. Grouping is
// by genre_id, and an id without a row in genres gives a null name, which rows() skips.
const QString &genres()
{
    static const QString text =
        lines({"SELECT (SELECT name FROM genres WHERE ROWID = genre_id), COUNT(*)",
               "FROM (",
               "SELECT genre_id FROM items_genres WHERE disc_item_id IN (SELECT ROWID FROM disc_items)",
               "UNION ALL",
               "SELECT genre_id FROM items_genres",
               "WHERE movie_item_id IN (SELECT ROWID FROM movie_items WHERE _only_on_disc_item = 0)",
               "UNION ALL",
               "SELECT genre_id FROM items_genres",
               "WHERE serie_item_id IN (SELECT ROWID FROM serie_items WHERE _only_on_disc_item = 0)",
               ")",
               "GROUP BY genre_id",
               "ORDER BY COUNT(*) DESC",
               "LIMIT 10"});
    return text;
}

// COUNT(name) ignores nulls, so a group of null names gets 0 and sorts last.
const QString &categories()
{
    static const QString text =
        lines({"SELECT name, COUNT(name) FROM categories GROUP BY name ORDER BY COUNT(name) DESC LIMIT 6"});
    return text;
}

// A title's date is its latest watched event (a series': of its episodes); the years shown are
// the most frequent ones. "+date" keeps the index on event dates out of these look-ups: a
// maximum or a sort taken along it walks every event for each title that has none.
const QString &lastWatchedYears()
{
    // A title watched in 2019 and in 2023 counts for 2023 alone. MAX over no events is null, and
    // the IFNULL filter drops that together with a date of 0. The third branch needs no alias, as
    // a UNION takes its column names from the first. Years are worked out in UTC, and equal counts
    // are ordered by the earlier year.
    static const QString text = lines(
        {"SELECT strftime('%Y',date(date, 'unixepoch')), COUNT(*)",
         "FROM (",
         "SELECT (SELECT MAX(+date) FROM watched_events WHERE disc_item_id = disc_items.ROWID) As date FROM disc_items",
         "UNION ALL",
         "SELECT (SELECT MAX(+date) FROM watched_events WHERE movie_item_id = movie_items.ROWID) As date FROM movie_items",
         "WHERE _only_on_disc_item = 0",
         "UNION ALL",
         "SELECT (SELECT MAX(+date) FROM watched_events WHERE episode_item_id IN (SELECT ROWID FROM episode_items WHERE "
         "serie_item_id = serie_items.ROWID)) FROM serie_items",
         ")",
         "WHERE IFNULL(date, 0) <> 0",
         "GROUP BY strftime('%Y',date(date, 'unixepoch'))",
         "ORDER BY COUNT(*) DESC, strftime('%Y',date(date, 'unixepoch'))",
         "LIMIT 6"});
    return text;
}

// MAX is null exactly when a title has no event with a date, and those titles are counted. A
// series without any episodes is among them. An event dated 0 still makes its title watched here,
// although lastWatchedYears gives it no year.
const QString &neverWatchedCount()
{
    static const QString text = lines(
        {"SELECT COUNT(*)",
         "FROM (",
         "SELECT (SELECT MAX(+date) FROM watched_events WHERE disc_item_id = disc_items.ROWID) As date FROM disc_items",
         "UNION ALL",
         "SELECT (SELECT MAX(+date) FROM watched_events WHERE movie_item_id = movie_items.ROWID) As date FROM movie_items "
         "WHERE _only_on_disc_item = 0",
         "UNION ALL",
         "SELECT (SELECT MAX(+date) FROM watched_events WHERE episode_item_id IN (SELECT ROWID FROM episode_items WHERE "
         "serie_item_id = serie_items.ROWID)) FROM serie_items",
         ")",
         "WHERE date IS NULL"});
    return text;
}

// An event belongs to a month when it lies before the start of the next month, so the whole of
// the last day counts. The months are listed first (their bounds worked out once per month, not
// once per event); then one pass of each kind's events along the index on event dates gives each
// month's titles, a title once however often it was watched that month, and their running times
// are added per month. Asked month by month instead, every month built a list of titles of its
// own for each kind.
const QString &monthlyWatchHours()
{
    // In the minutes template, %1 is the kind, which names the result, the owner column and the
    // item table; %2 is the running time and %3 an extra condition. The inner GROUP BY leaves one
    // row for each title and month before anything is added up: a disc of 120 minutes watched
    // twice in March adds 120, not 240.
    static const QString text = [] {
        // "+" keeps the planner off an automatic index on the flag: without statistics it would
        // take it over the date range and walk every event for each month.
        const QString minutes = QStringLiteral(
            "%1Minutes AS (SELECT fromSec, SUM(%2) As minutes FROM (SELECT WE.%1_item_id As itemId, fromSec FROM "
            "months JOIN watched_events WE ON +WE.\"before\" = 0 AND WE.date >= months.fromSec AND WE.date < "
            "months.toSec AND WE.%1_item_id IS NOT NULL GROUP BY itemId, fromSec) JOIN %1_items ON %1_items.ROWID = "
            "itemId%3 GROUP BY fromSec)");
        // A LEFT JOIN, because a month may have events of one kind only. The kinds without a row
        // give null minutes, which the final SELECT turns into 0.
        const QString joined = QStringLiteral("LEFT JOIN %1Minutes ON %1Minutes.fromSec = months.fromSec");
        // Events on 5 and 20 March make one month, bounded by 1 March and 1 April at midnight UTC;
        // its date column is the first event's time, not the start of the month. Months come from
        // all events, whatever their "before" flag, so a month with flagged events alone appears
        // with 0. The last column holds hours despite its alias: 90 minutes of discs and 90 of
        // movies give 1 + 1 = 2.
        return QStringList{
            QStringLiteral("WITH eventMonths AS (SELECT MIN(date) As date FROM watched_events WHERE date <> 0 GROUP BY "
                           "date(date, 'unixepoch','start of month')),"),
            QStringLiteral("months AS MATERIALIZED (SELECT date, CAST(strftime('%s', date(date, 'unixepoch','start of "
                           "month')) As integer) As fromSec, CAST(strftime('%s', date(date, 'unixepoch','start of "
                           "month','+1 month')) As integer) As toSec FROM eventMonths),"),
            minutes.arg(QStringLiteral("disc"), QStringLiteral("running_time"), QString()) + QLatin1Char(','),
            minutes.arg(QStringLiteral("movie"), QStringLiteral("running_time"),
                        QStringLiteral(" WHERE _only_on_disc_item = 0"))
                + QLatin1Char(','),
            // An episode runs as long as its series says.
            minutes.arg(QStringLiteral("episode"),
                        QStringLiteral("(SELECT running_time FROM serie_items WHERE ROWID = episode_items.serie_item_id)"),
                        QString()),
            QStringLiteral("SELECT"),
            QStringLiteral("months.date,"),
            // Each kind's minutes are rounded down to whole hours before they are added.
            QStringLiteral("IFNULL(discMinutes.minutes, 0) / 60 + IFNULL(movieMinutes.minutes, 0) / 60 + "
                           "IFNULL(episodeMinutes.minutes, 0) / 60 As intWatchedMinutes"),
            QStringLiteral("FROM months"),
            joined.arg(QStringLiteral("disc")),
            joined.arg(QStringLiteral("movie")),
            joined.arg(QStringLiteral("episode")),
            QStringLiteral("ORDER BY months.fromSec")}
            .join(QLatin1Char('\n'));
    }();
    return text;
}

// Adds the bare numbers whatever their currency; moneyTotals gives one sum for each currency. With
// no matching row SUM is null, which sqlite3_column_int64 reads as 0.
QString moneySum(Money money)
{
    return withMoneyColumns(QStringLiteral("SELECT SUM({price})\n") + moneySource(), money);
}

// Counts titles that have both a price and a currency, the same rows moneySum adds up.
QString moneyCount(Money money)
{
    return withMoneyColumns(QStringLiteral("SELECT COUNT(*)\n") + moneySource(), money);
}

// The width in GROUP BY must equal the one given to bucketsFirstLine. Otherwise one group would
// span several labels and show that of an arbitrary row. The currency is part of the group, so 10
// EUR and 10 USD stay two rows.
QString moneyBucketsOf5(Money money)
{
    return withMoneyColumns(bucketsFirstLine(5) + QLatin1Char('\n') + moneySource()
                                + QStringLiteral("\nGROUP BY ROUND({price} / 5), {curr} ORDER BY COUNT(*) DESC\nLIMIT 10"),
                            money);
}

// Here a real price of 14.0 gives ROUND(1.4) = 1 and "≈10", while 15.0 gives ROUND(1.5) = 2 and
// "≈20". The 10 in the GROUP BY has to follow the width passed to bucketsFirstLine.
QString moneyBucketsOf10(Money money)
{
    return withMoneyColumns(bucketsFirstLine(10) + QLatin1Char('\n') + moneySource()
                                + QStringLiteral("\nGROUP BY ROUND({price} / 10), {curr}\nORDER BY COUNT(*) DESC LIMIT 10"),
                            money);
}

// Gives a single text column, with amount and currency in one string, which suits joinedText;
// rows() would look for a second column that isn't there. The order goes by the bare sums, with no
// conversion between currencies.
QString moneyTotals(Money money)
{
    return withMoneyColumns(QStringLiteral("SELECT CAST(ROUND(SUM({price}), 0) As integer) || ' ' || {curr}\n")
                                + moneySource() + QStringLiteral("\nGROUP BY {curr}\nORDER BY SUM({price}) DESC"),
                            money);
}

// A null price and a price of 0 both count as untracked, and the currency plays no part. The two
// subqueries are added inside one SELECT, so the result is a single row for count().
QString moneyUntrackedCount(Money money)
{
    return withMoneyColumns(
        lines({"SELECT",
               "(SELECT COUNT(*) FROM disc_items WHERE ifnull({price}, 0) = 0)+",
               "(SELECT COUNT(*) FROM movie_items WHERE _only_on_disc_item = 0 AND ifnull({price}, 0) = 0)"}),
        money);
}

// Only discs and movies are read, not series. Nulls are dropped in each branch, so titles without
// a place can't form a group that takes one of the six rows.
const QString &purchasePlaces()
{
    static const QString text = lines(
        {"SELECT _purchase_place, COUNT(*)",
         "FROM (",
         "SELECT _purchase_place FROM disc_items WHERE _purchase_place IS NOT NULL",
         "UNION ALL",
         "SELECT _purchase_place FROM movie_items WHERE _only_on_disc_item = 0 AND _purchase_place IS NOT NULL",
         ")",
         "GROUP BY _purchase_place",
         "ORDER BY COUNT(*) DESC",
         "LIMIT 6"});
    return text;
}

// The stored seconds are read as UTC, so a purchase near midnight on New Year's Eve belongs to the
// year it has in UTC. Null dates are dropped before grouping, as they have no year to show.
const QString &purchaseYears()
{
    static const QString text = lines(
        {"SELECT strftime('%Y',date(_purchase_date, 'unixepoch')), COUNT(*)",
         "FROM (",
         "SELECT _purchase_date FROM disc_items WHERE _purchase_date IS NOT NULL",
         "UNION ALL",
         "SELECT _purchase_date FROM movie_items WHERE _only_on_disc_item = 0 AND _purchase_date IS NOT NULL",
         ")",
         "GROUP BY strftime('%Y',date(_purchase_date, 'unixepoch'))",
         "ORDER BY COUNT(*) DESC",
         "LIMIT 6"});
    return text;
}

// The stored value itself is the label; nothing here translates or rounds it.
const QString &conditions()
{
    static const QString text =
        lines({"SELECT _condition, COUNT(*)",
               "FROM (",
               "SELECT _condition FROM disc_items WHERE _condition IS NOT NULL",
               "UNION ALL",
               "SELECT _condition FROM movie_items WHERE _only_on_disc_item = 0 AND _condition IS NOT NULL)",
               "GROUP BY _condition",
               "ORDER BY COUNT(*) DESC LIMIT 6"});
    return text;
}

// The label is the whole rounded rating, so a 10 reads "10".
const QString &ratings()
{
    // A rating of 7.6 becomes ROUND = 8.0, then the integer 8, then "8"; without the inner cast
    // the text would be "8.0". GROUP BY uses the same rounding, so 7.6 and 8.2 share a row. The
    // six rows kept are the most frequent ratings, not the highest.
    static const QString text =
        lines({"SELECT CAST(CAST(ROUND(rating) As integer) As text), COUNT(*)",
               "FROM (",
               "SELECT rating FROM movie_items WHERE _only_on_disc_item = 0 AND rating IS NOT NULL",
               "UNION ALL",
               "SELECT rating FROM disc_items WHERE rating IS NOT NULL",
               "UNION ALL",
               "SELECT rating FROM serie_items WHERE rating IS NOT NULL AND _only_on_disc_item = 0",
               ")",
               "GROUP BY ROUND(rating)",
               "ORDER BY COUNT(*) DESC",
               "LIMIT 6"});
    return text;
}

// Unlike ratings(), this groups by the exact stored value, so 7 and 7.5 would be two rows.
const QString &personalRatings()
{
    static const QString text =
        lines({"SELECT _rating, COUNT(*) FROM (",
               "SELECT _rating FROM movie_items WHERE _only_on_disc_item = 0 AND _rating IS NOT NULL",
               "UNION ALL",
               "SELECT _rating FROM disc_items WHERE _rating IS NOT NULL",
               "UNION ALL",
               "SELECT _rating FROM serie_items WHERE _rating IS NOT NULL AND _only_on_disc_item = 0",
               ")",
               "GROUP BY _rating",
               "ORDER BY COUNT(*) DESC",
               "LIMIT 6"});
    return text;
}

const QString &discCoverTypes()
{
    static const QString text = lines({"SELECT cover_type, COUNT(*) FROM disc_items",
                                       "WHERE cover_type IS NOT NULL",
                                       "GROUP BY cover_type",
                                       "ORDER BY COUNT(*) DESC",
                                       "LIMIT 6"});
    return text;
}

// Grouping by the name rather than by country_id merges ids that share a name. Discs without a
// country form a group with a null name, which rows() leaves out. There is no LIMIT, so every
// country found is returned.
const QString &discReleaseCountries()
{
    static const QString text =
        lines({"SELECT (SELECT name FROM countries WHERE ROWID = country_id), COUNT(*) FROM disc_items",
               "GROUP BY (SELECT name FROM countries WHERE ROWID = country_id)",
               "ORDER BY COUNT(*) DESC"});
    return text;
}

// "> -1" drops negative values and nulls alike, since a comparison with null is not true. The
// values come out as raw numbers; the runner of the same name turns them into labels.
const QString &parentalRatings()
{
    static const QString text = lines(
        {"SELECT parental_rating, COUNT(*)",
         "FROM (",
         "SELECT parental_rating FROM disc_items",
         "UNION ALL",
         "SELECT country_parental_rating As parental_rating FROM movie_items WHERE _only_on_disc_item = 0",
         "UNION ALL",
         "SELECT country_parental_rating As parental_rating FROM serie_items WHERE _only_on_disc_item = 0",
         ")",
         "WHERE parental_rating > -1",
         "GROUP BY parental_rating ORDER BY COUNT(*) DESC"});
    return text;
}

// The division is meant for whole minutes: 125 / 10 * 10 = 120 gives "120-129" and then the bound
// unit. The "?" must be bound, through the text parameters of rows(): left unbound it is null,
// which makes the whole label null, and rows() would skip every row. A title with a null running
// time gets a null label in the same way.
const QString &runningTimes()
{
    static const QString text =
        lines({"SELECT CAST(((running_time / 10) * 10) As text) || '-' || CAST((((running_time / 10) * 10) + 9) As "
               "text) || ' ' || ?, COUNT(*)",
               "FROM (",
               "SELECT running_time FROM disc_items",
               "UNION ALL",
               "SELECT running_time FROM movie_items WHERE _only_on_disc_item = 0",
               "UNION ALL",
               "SELECT running_time FROM serie_items WHERE _only_on_disc_item = 0",
               ")",
               "GROUP BY (running_time / 10) * 10",
               "ORDER BY COUNT(*) DESC",
               "LIMIT 6"});
    return text;
}

// Integer division makes the decade: 1994 / 10 = 199, times 10 is "1990". The runner decades()
// puts this text into a localised phrase.
const QString &productionDecades()
{
    static const QString text = lines({"SELECT CAST((production_year / 10) * 10 As text), COUNT(*)",
                                       "FROM (",
                                       "SELECT production_year FROM movie_items WHERE _only_on_disc_item = 0",
                                       "UNION ALL",
                                       "SELECT production_year FROM disc_items",
                                       ")",
                                       "WHERE production_year IS NOT NULL",
                                       "GROUP BY (production_year / 10)",
                                       "ORDER BY COUNT(*) DESC",
                                       "LIMIT 6"});
    return text;
}

// Counts the table's rows by name directly, without looking at the titles they belong to.
const QString &productionCountries()
{
    static const QString text =
        lines({"SELECT name, COUNT(*) FROM production_countries GROUP BY name ORDER BY COUNT(*) DESC LIMIT 6"});
    return text;
}

// A disc title counts for a month when it is dated before the start of the next month; the
// point keeps the month's last day as its date. Running totals of each month's additions give
// the same counts as counting all earlier discs for every month, in one pass. Undated discs make
// the point at time 0 and count in no month.
const QString &monthlyDiscFormats()
{
    // A disc's date is its purchase date, or its added date when that is null. Any day of January
    // 2023 becomes "2023-01-31", so all of that month's discs fall into one group. These texts
    // also sort in order of time, which the running window relies on.
    static const QString text = [] {
        // The comparison is 1 or 0 for each disc, so SUM counts the matches. If no format has that
        // name, each comparison is null and so is the SUM; IFNULL makes it 0.
        const QString added = QStringLiteral(
            "IFNULL(SUM(typeId = (SELECT ROWID FROM disc_item_types WHERE name = '%1')), 0) As %2");
        // With an ORDER BY and no frame given, a window sums from the first row up to the current
        // one: 3 DVDs added in January and 2 in March give 3 and 5. SQLite sorts nulls first, so
        // the group without a date leads, and the CASE keeps its discs out of every later total.
        // Months in which nothing was added have no row.
        const QString running = QStringLiteral("SUM(CASE WHEN lastDay IS NULL THEN 0 ELSE %1 END) OVER running");
        // The final columns are the time, DVD, HDDVD, Bluray and UltraHD, in the order the runner
        // monthlyDiscFormats reads them by number.
        return QStringList{
            QStringLiteral("WITH dated AS (SELECT date(IFNULL(_purchase_date, _added_date), 'unixepoch','start of "
                           "month','+1 month','-1 day') As lastDay, disc_item_type_id As typeId FROM disc_items),"),
            QStringLiteral("perMonth AS (SELECT lastDay,"),
            added.arg(QStringLiteral("DVD"), QStringLiteral("DVD")) + QLatin1Char(','),
            added.arg(QStringLiteral("HD DVD"), QStringLiteral("HDDVD")) + QLatin1Char(','),
            added.arg(QStringLiteral("Blu-ray"), QStringLiteral("Bluray")) + QLatin1Char(','),
            added.arg(QStringLiteral("4K Ultra HD"), QStringLiteral("UltraHD")),
            QStringLiteral("FROM dated GROUP BY lastDay)"),
            QStringLiteral("SELECT"),
            QStringLiteral("strftime('%s', lastDay),"),
            running.arg(QStringLiteral("DVD")) + QLatin1Char(','),
            running.arg(QStringLiteral("HDDVD")) + QLatin1Char(','),
            running.arg(QStringLiteral("Bluray")) + QLatin1Char(','),
            running.arg(QStringLiteral("UltraHD")),
            QStringLiteral("FROM perMonth WINDOW running AS (ORDER BY lastDay) ORDER BY lastDay")}
            .join(QLatin1Char('\n'));
    }();
    return text;
}

const QStringList &supportingIndexes()
{
    // IF NOT EXISTS goes by the name alone. A database that already has an index called
    // watched_events_dated keeps it as it is, so a changed column list takes effect there only
    // under a new name or after a drop.
    static const QStringList texts{
        // Covers the month look-ups whole: date range, the before flag and the owners.
        QStringLiteral("CREATE INDEX IF NOT EXISTS watched_events_dated ON watched_events "
                       "(date, \"before\", disc_item_id, movie_item_id, episode_item_id)")};
    return texts;
}

} // namespace StatisticsQueries

namespace StatisticsRunners {

namespace {

// A prepared statement finalized on every path.
class Statement {
public:
    // A failed prepare leaves m_statement null, which step() treats as no rows, so most runners
    // need no check of their own.
    Statement(VOVovazuduZeridav &db, const QString &query)
    {
        const QByteArray utf8 = query.toUtf8();
        if (sqlite3_prepare_v2(db.sqliteDatabase(), utf8.constData(), int(utf8.size()), &m_statement, nullptr)
            != SQLITE_OK) {
            // The message is read before any further call on the connection, as a later call may
            // replace it.
            platform::logLine(QStringLiteral("Query is not prepared: ")
                              + QString::fromUtf8(sqlite3_errmsg(db.sqliteDatabase())) + QStringLiteral(".\n") + query);
            // SQLite leaves the pointer null after a failed prepare, and finalizing null does
            // nothing.
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_finalize(m_statement);
        }
    }
    // A copy would finalize the same statement a second time.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_statement; }
    // Gives false at the end of the rows, on an error and for a statement that was not prepared,
    // so an error midway ends a loop with the rows read so far. The column readers below may be
    // called only after this has returned true.
    bool step() const { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        // SQLite's buffer lasts only until the next step or reset, so the text is copied into a
        // QString at once. A null column gives a null pointer, which fromUtf8 turns into a null
        // string.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

// Reads column 0 as the label and column 1 as the count, in the order the query gives them. The
// text parameters fill the "?" marks from left to right.
QList<StatisticRow> rows(VOVovazuduZeridav &db, const QString &query, const QStringList &textParameters)
{
    QList<StatisticRow> result;
    Statement statement(db, query);
    // Binding needs a real statement, so this runner leaves early instead of relying on step().
    if (!statement.get())
        return result;
    for (int i = 0; i < textParameters.size(); ++i) {
        const QByteArray utf8 = textParameters.at(i).toUtf8();
        // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the bytes,
        // which is needed because utf8 is gone at the end of each pass, before the first step.
        sqlite3_bind_text(statement.get(), i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    while (statement.step()) {
        // A null label means the group has no name to show, such as titles without a country, so
        // its count is left out.
        if (statement.isNull(0))
            continue;
        result.append({statement.text(0), statement.integer(1)});
    }
    return result;
}

// Meant for queries with one row; of several rows, the last would win. No row, a null value and a
// query that was not prepared all give 0.
qint64 count(VOVovazuduZeridav &db, const QString &query)
{
    qint64 value = 0;
    Statement statement(db, query);
    while (statement.step())
        value = statement.integer(0);
    return value;
}

// Two rows "1250 EUR" and "80 USD" become "1250 EUR+80 USD". With no rows the result is empty.
QString joinedText(VOVovazuduZeridav &db, const QString &query)
{
    QStringList texts;
    Statement statement(db, query);
    while (statement.step()) {
        if (!statement.isNull(0))
            texts << statement.text(0);
    }
    return texts.join(QLatin1Char('+'));
}

QList<MonthlyDiscFormatsRow> monthlyDiscFormats(VOVovazuduZeridav &db, const QString &query)
{
    // strftime('%s') yields text, which sqlite3_column_double converts to a number; a null time
    // reads as 0. The braces fill the row's fields by position, so the struct, this list and the
    // query's columns have to keep one order.
    QList<MonthlyDiscFormatsRow> result;
    Statement statement(db, query);
    while (statement.step())
        result.append({statement.real(0), statement.integer(1), statement.integer(2), statement.integer(3),
                       statement.integer(4)});
    return result;
}

QList<MonthlyWatchHoursRow> monthlyWatchHours(VOVovazuduZeridav &db, const QString &query)
{
    // Column 0 is the time of the month's first event and column 1 its whole hours.
    QList<MonthlyWatchHoursRow> result;
    Statement statement(db, query);
    while (statement.step())
        result.append({statement.real(0), statement.integer(1)});
    return result;
}

// Labels each rating value from the given ranges and adds up values that end with the same label.
// With a range from 12 to 15, value 12 with 3 titles and value 14 with 2 become one row of 5.
QList<StatisticRow> parentalRatings(VOVovazuduZeridav &db, const QString &query, const QVariantList &ratings)
{
    QList<StatisticRow> result;
    Statement statement(db, query);
    while (statement.step()) {
        const qint64 value = statement.integer(0);
        const qint64 rowCount = statement.integer(1);
        QString label;
        for (const QVariant &entry : ratings) {
            const QVariantMap rating = entry.toMap();
            bool hasFrom = false;
            bool hasTo = false;
            const qint64 from = rating.value(QStringLiteral("from")).toLongLong(&hasFrom);
            const qint64 to = rating.value(QStringLiteral("to")).toLongLong(&hasTo);
            // Both ends of a range are inclusive. An entry whose from or to is missing or not a
            // number is passed over, and the first range that fits wins, so the order of the list
            // matters where ranges overlap.
            if (!hasFrom || !hasTo || from > value || to < value)
                continue;
            label = rating.value(QStringLiteral("name_localized")).toString();
            break;
        }
        // A value that no range covers, or whose range has an empty name, shows its number
        // instead.
        if (label.isEmpty())
            label = QString::number(value);
        auto same = std::find_if(result.begin(), result.end(), [&](const StatisticRow &row) { return row.label == label; });
        if (same != result.end())
            same->value += rowCount;
        else
            result.append({label, rowCount});
    }
    // Merging can undo the query's order by count, so the rows are sorted again; the stable sort
    // leaves equal counts in the order in which they were first met.
    std::stable_sort(result.begin(), result.end(),
                     [](const StatisticRow &a, const StatisticRow &b) { return a.value > b.value; });
    return result;
}

QList<StatisticRow> decades(VOVovazuduZeridav &db, const QString &query)
{
    QList<StatisticRow> result;
    // The phrase is looked up once, before the loop. Untranslated, "The %@s" with "1990" becomes
    // "The 1990s"; a translation has to keep the %@ mark, or the decade would not appear.
    const QString format = platform::localized(QStringLiteral("The %@s"));
    Statement statement(db, query);
    while (statement.step()) {
        if (statement.isNull(0))
            continue;
        result.append({QString(format).replace(QStringLiteral("%@"), statement.text(0)), statement.integer(1)});
    }
    return result;
}

// Each index is tried even after an earlier one failed, and false means at least one could not be
// made. Calling it again does no harm, because the texts say IF NOT EXISTS.
bool ensureSupportingIndexes(VOVovazuduZeridav &db)
{
    bool made = true;
    for (const QString &text : StatisticsQueries::supportingIndexes()) {
        char *message = nullptr;
        if (sqlite3_exec(db.sqliteDatabase(), text.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            platform::logLine(QStringLiteral("Can't make a statistics index: ") + QString::fromUtf8(message));
            made = false;
        }
        // sqlite3_exec allocates the message, so it is freed on each pass; after a success it is
        // still null, and freeing null does nothing.
        sqlite3_free(message);
    }
    return made;
}

} // namespace StatisticsRunners
