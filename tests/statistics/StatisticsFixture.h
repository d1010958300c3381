#pragma once

#include "database/StatisticsQueries.h"
#include "support/CatalogueTestFixture.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <ostream>

namespace filvano::test {

// Seconds since 1970 of a UTC moment, as the catalogue stores dates.
inline qint64 utc(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC).toSecsSinceEpoch();
}

// A catalogue made from the schema, with the device in Germany (English texts) so parental
// ratings read from the German scale.
class StatisticsFixture : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Germany));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        CatalogueTestFixture::TearDown();
    }

    static void run(const QString &sql)
    {
        QString message;
        (void)db().executeSQLQuery([&] {
            char *error = nullptr;
            if (sqlite3_exec(db().sqliteDatabase(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
                message = QString::fromUtf8(error);
            sqlite3_free(error);
        });
        ASSERT_TRUE(message.isEmpty()) << message.toStdString() << "\n" << sql.toStdString();
    }

    static qint64 typeId(const char *name)
    {
        return count(QStringLiteral("SELECT ROWID FROM disc_item_types WHERE name = '%1'").arg(QLatin1String(name)));
    }

    // A few rows of every kind; the comments say what each row is there to show.
    void fillCatalogue()
    {
        const auto n = [](qint64 v) { return QString::number(v); };
        run(QStringLiteral(
                "INSERT INTO disc_items (ROWID, disc_item_type_id, is3D, media_type, cover_type, country_id, "
                "parental_rating, running_time, production_year, rating, _rating, _condition, _purchase_date, "
                "_added_date, _purchase_price, _purchase_curr, _purchase_place, _value_price, _value_curr) VALUES "
                // A DVD watched in 2020 and again in 2022.
                "(1, %1, 0, 'Movie', 'Keep Case', 1, 2, 95, 1994, 7.6, 8, 'Mint', %5, NULL, 10, 'EUR', 'Shop A', 20, 'EUR'),"
                // A 3D Blu-ray bought late on the last day of a month, rated 9.6 (shown as 10).
                "(2, %2, 1, 'Movie', 'Steelbook', 1, 4, 120, 2008, 9.6, 8, 'Good', %6, NULL, 20, 'EUR', 'Shop A', 30, 'EUR'),"
                // A 4K disc dated by its added date only, with no running time or price.
                "(3, %3, 0, 'TV Series', 'Keep Case', 2, NULL, NULL, 2019, NULL, NULL, NULL, NULL, %7, NULL, NULL, NULL, NULL, NULL),"
                // An undated HD DVD, unrated, priced in another currency.
                "(4, %4, 0, NULL, NULL, NULL, 0, 99, NULL, NULL, NULL, NULL, NULL, NULL, 5, 'USD', NULL, NULL, NULL)")
                .arg(n(typeId("DVD")), n(typeId("Blu-ray")), n(typeId("4K Ultra HD")), n(typeId("HD DVD")),
                     n(utc(2020, 1, 15)), n(utc(2021, 3, 31, 12)), n(utc(2021, 3, 5))));
        run(QStringLiteral(
                "INSERT INTO movie_items (ROWID, _type, _only_on_disc_item, running_time, production_year, rating, "
                "_rating, country_parental_rating, _purchase_date, _purchase_price, _purchase_curr, _purchase_place, "
                "_condition) VALUES "
                "(1, NULL, 0, 100, 1999, 7.4, 6, 3, %1, 15, 'EUR', 'Shop B', 'Mint'),"
                // Held only on a disc title: it must count nowhere.
                "(2, 'Blu-ray', 1, 88, 1950, 5, 5, 1, %2, 100, 'EUR', 'Hidden', 'Hidden')")
                .arg(n(utc(2020, 1, 20)), n(utc(2019, 1, 1))));
        run(QStringLiteral("INSERT INTO serie_items (ROWID, _type, _only_on_disc_item, running_time, rating, _rating, "
                           "country_parental_rating) VALUES (1, NULL, 0, 60, 8.2, 9, 5)"));
        run(QStringLiteral("INSERT INTO episode_items (ROWID, serie_item_id) VALUES (1, 1), (2, 1)"));
        run(QStringLiteral(
                "INSERT INTO watched_events (date, \"before\", disc_item_id, movie_item_id, episode_item_id) VALUES "
                "(%1, 0, 1, NULL, NULL), (%2, 0, 1, NULL, NULL),"
                // Three watches in one month count the movie once.
                "(%3, 0, NULL, 1, NULL), (%4, 0, NULL, 1, NULL), (%5, 0, NULL, 1, NULL),"
                // Watched before tracking began: no hours.
                "(%6, 1, NULL, 1, NULL),"
                // Late on the last day of June: still June.
                "(%7, 0, NULL, NULL, 1), (%8, 0, NULL, NULL, 2),"
                "(%9, 0, NULL, 2, NULL)")
                .arg(n(utc(2020, 2, 10)), n(utc(2022, 6, 1)), n(utc(2022, 6, 5)), n(utc(2022, 6, 12)),
                     n(utc(2022, 6, 19)), n(utc(2022, 7, 3)), n(utc(2022, 6, 30, 18)), n(utc(2021, 12, 1)),
                     n(utc(2019, 1, 1))));
        run(QStringLiteral(
            "INSERT INTO items_genres (genre_id, disc_item_id, movie_item_id, serie_item_id) VALUES "
            "((SELECT ROWID FROM genres WHERE name = 'Action'), 1, NULL, NULL),"
            "((SELECT ROWID FROM genres WHERE name = 'Action'), 2, NULL, NULL),"
            "((SELECT ROWID FROM genres WHERE name = 'Drama'), NULL, 1, NULL),"
            "((SELECT ROWID FROM genres WHERE name = 'Drama'), NULL, 2, NULL),"
            "((SELECT ROWID FROM genres WHERE name = 'Comedy'), NULL, NULL, 1),"
            // A genre id without a name.
            "(9999, 3, NULL, NULL)"));
        run(QStringLiteral("INSERT INTO production_countries (name, movie_item_id) VALUES ('Germany', 1), "
                           "('Germany', 1), ('France', 1)"));
        // Seven categories: the six most frequent show.
        run(QStringLiteral("INSERT INTO categories (name, disc_item_id) VALUES ('Kids', 1), ('Kids', 2), ('Kids', 3), "
                           "('Anime', 1), ('Anime', 2), ('Sports', 1), ('Sports', 2), ('Music', 1), ('Music', 2), "
                           "('Docs', 1), ('Docs', 2), ('Games', 1), ('Games', 2), ('Extras', 1)"));
    }

    // Rows ordered by count, then label, where the query leaves ties in any order.
    static QList<StatisticRow> byCount(QList<StatisticRow> rows)
    {
        std::sort(rows.begin(), rows.end(), [](const StatisticRow &a, const StatisticRow &b) {
            return a.value != b.value ? a.value > b.value : a.label < b.label;
        });
        return rows;
    }

private:
    QLocale m_locale;
};

inline std::ostream &operator<<(std::ostream &out, const StatisticRow &row)
{
    return out << "{" << row.label.toStdString() << ", " << row.value << "}";
}

} // namespace filvano::test

inline void PrintTo(const StatisticRow &row, std::ostream *out)
{
    *out << "{" << row.label.toStdString() << ", " << row.value << "}";
}

inline void PrintTo(const MonthlyWatchHoursRow &row, std::ostream *out)
{
    *out << "{" << qint64(row.date) << ", " << row.hours << "}";
}
