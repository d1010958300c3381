/*
 * Checks the catalogue export from three sides: the finished CSV and text list, the converted rows
 * of a kind, and the formatting functions on their own. The database tests fill the tables with
 * generated titles or plain SQL, ask db().catalogueExport() for its result and compare it with
 * what was stored. The CSV is read back with parseCsv(), which shares no code with the export, and
 * columns are looked up by header text. One test needs no rows: it checks the configured layout
 * against the result columns of its own queries.
 */
#include "database/CollectionExport.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/Collation.h"
#include "support/CatalogueTestFixture.h"

#include <QDateTime>
#include <QSet>
#include <sqlite3.h>

namespace {

// An RFC 4180 reader: records of fields, quoted fields may hold commas, quotes and line breaks.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // A record ends only at a line feed outside quotes. Text after the last line feed is dropped,
    // so the export has to end its last row with one; a carriage return would stay in the field.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes is one literal quote, and both characters are
            // consumed: "say ""hi""" reads as say "hi". A single one closes the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return records;
}

class CollectionExportTest : public CatalogueTestFixture {
protected:
    static QList<QStringList> exportedCsv()
    {
        const QVariantMap data = db().catalogueExport().generateExportData();
        return parseCsv(QString::fromUtf8(data.value(QStringLiteral("csv")).toByteArray()));
    }

    // Gives -1 for an unknown header, and also for an empty document, as value(0) is then an empty
    // list.
    static int column(const QList<QStringList> &csv, const char *header)
    {
        return int(csv.value(0).indexOf(QString::fromUtf8(header)));
    }

    // The titles of all three title tables, as stored.
    static QStringList storedTitles()
    {
        QStringList titles;
        (void)db().executeSQLQuery([&] {
            sqlite3_stmt *stmt = nullptr;
            // union all keeps equal titles of different tables apart, as the export has a row for
            // each. The rows come in no set order, so the caller sorts.
            sqlite3_prepare_v2(db().sqliteDatabase(),
                               "select title from disc_items union all select title from movie_items "
                               "union all select title from serie_items", -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                titles << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
        });
        return titles;
    }
};

TEST_F(CollectionExportTest, CsvRowsAreTheCatalogueTitlesAndKeepCommasAndQuotes)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
    // The doubled apostrophe is SQL's escape for one. X1 carries a comma, quotes and a line break,
    // the characters that need quoting or cleaning; X2 has an empty type for the text list.
    ASSERT_TRUE(exec(QStringLiteral(
        "insert into disc_items (id_on_server, title, _notes, parental_rating) values "
        "('X1', 'Alien, the \"Director''s\" Cut', 'line one\nline \"two\", end', -1);"
        "insert into movie_items (id_on_server, title, _type) values ('X2', 'Amélie', '');"
        "insert into serie_items (id_on_server, title) values ('X3', 'Sherlock, \"Series\" 1');")).ok());

    const QList<QStringList> csv = exportedCsv();
    ASSERT_GT(csv.size(), 1);
    const int titleColumn = column(csv, "Title");
    ASSERT_GE(titleColumn, 0);
    QStringList exported;
    for (qsizetype i = 1; i < csv.size(); ++i) {
        // A comma that was not quoted would split its field and make the row longer than the
        // header.
        EXPECT_EQ(csv.at(i).size(), csv.first().size()) << "row " << i << " lost its columns";
        exported << csv.at(i).at(titleColumn);
    }
    QStringList expected = storedTitles();
    std::sort(expected.begin(), expected.end()); // the plain case-sensitive order
    EXPECT_EQ(exported, expected);

    // A line break becomes "; ", a quote and a comma stay.
    const QStringList alien = csv.at(exported.indexOf(QStringLiteral("Alien, the \"Director's\" Cut")) + 1);
    EXPECT_EQ(alien.at(column(csv, "Notes")), QStringLiteral("line one; line \"two\", end"));
    EXPECT_EQ(alien.at(column(csv, "Parental Rating")), QStringLiteral("-1"));

    // The list: one line per title, the kind when the type is empty.
    const QStringList lines = QString::fromUtf8(db().catalogueExport().generateExportData().value(QStringLiteral("txt")).toByteArray())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines.contains(QStringLiteral("Amélie - Movie, ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Title 1 - Blu-ray, 1951")));
}

TEST_F(CollectionExportTest, KindConversionsOfRatingYearAndRunningTime)
{
    // Noon in the middle of the year, so no time zone can move the date into another year.
    const qint64 firstAired = QDateTime(QDate(2010, 7, 25), QTime(12, 0)).toSecsSinceEpoch();
    ASSERT_TRUE(exec(QStringLiteral(
        "insert into countries (name) values ('Testland');"
        "insert into disc_items (id_on_server, title, parental_rating, parental_description, running_time) values "
        "('D1', 'Rated', 3, 'violence', 95), ('D2', 'Unknown', -1, null, 0), ('D3', 'Unrated', null, null, null);"
        "insert into serie_items (id_on_server, title, first_aired, running_time, disc_running_time) values "
        "('S1', 'Series', %1, 125, 130), ('S2', 'Series no disc', 0, 60, 0);").arg(firstAired)).ok());

    // An ASSERT cannot be used in a lambda that returns a value. ADD_FAILURE records the missing
    // row, and the empty map then fails the comparisons instead of crashing.
    const auto row = [](const QList<QVariantMap> &rows, const char *title) {
        for (const QVariantMap &r : rows)
            if (r.value(QStringLiteral("title")) == QString::fromUtf8(title))
                return r;
        ADD_FAILURE() << "no row " << title;
        return QVariantMap();
    };
    // The argument picks the kind: 1 gives the discs, 2 the series, and 4 no rows.
    const QList<QVariantMap> discs = db().catalogueExport().generateExportCollectionItemsInfoFor(1);
    EXPECT_EQ(row(discs, "Rated").value("parental_rating").toString(), QStringLiteral("3 (violence)"));
    EXPECT_EQ(row(discs, "Rated").value("running_time").toString(), QStringLiteral("1:35"));
    // Zero, null and -1 differ: a running time of 0 stays "0" and null gives an empty text, while
    // a rating of null reads "Unrated" and -1 is passed on as it is.
    EXPECT_EQ(row(discs, "Unknown").value("parental_rating").toString(), QStringLiteral("-1"));
    EXPECT_EQ(row(discs, "Unknown").value("running_time").toString(), QStringLiteral("0"));
    EXPECT_EQ(row(discs, "Unrated").value("parental_rating").toString(), QStringLiteral("Unrated"));
    EXPECT_EQ(row(discs, "Unrated").value("running_time").toString(), QString());

    const QList<QVariantMap> series = db().catalogueExport().generateExportCollectionItemsInfoFor(2);
    EXPECT_EQ(row(series, "Series").value("production_year").toString(), QStringLiteral("2010"));
    // 125 minutes are 2:05 and 130 are 2:10. The disc time is added only when it is not 0, as the
    // next series shows.
    EXPECT_EQ(row(series, "Series").value("running_time").toString(), QStringLiteral("2:05 (2:10 on Disc)"));
    // A first_aired of 0 means no date here and must not turn into 1970.
    EXPECT_EQ(row(series, "Series no disc").value("production_year").toString(), QStringLiteral("0"));
    EXPECT_EQ(row(series, "Series no disc").value("running_time").toString(), QStringLiteral("1:00"));
    EXPECT_TRUE(db().catalogueExport().generateExportCollectionItemsInfoFor(4).isEmpty());
}

TEST_F(CollectionExportTest, EmptyCatalogueGivesTheHeaderAndAnEmptyList)
{
    const QVariantMap data = db().catalogueExport().generateExportData();
    const QList<QStringList> csv = parseCsv(QString::fromUtf8(data.value(QStringLiteral("csv")).toByteArray()));
    ASSERT_EQ(csv.size(), 1);
    EXPECT_EQ(csv.first().first(), QStringLiteral("Title"));
    EXPECT_TRUE(data.value(QStringLiteral("txt")).toByteArray().isEmpty());
}

// Every column the layout names is a result column of all three queries, with one value place.
TEST_F(CollectionExportTest, TemplateColumnsExistInEveryQuery)
{
    const QVariantMap exportTemplate = db().configValue(QStringLiteral("csv-export")).toMap();
    const QVariantList columns = exportTemplate.value(QStringLiteral("columns-data")).toList();
    ASSERT_FALSE(columns.isEmpty());
    // Checked even where the layout names no such column, because some are merged into another
    // one, as in "3 (violence)" or "2:05 (2:10 on Disc)".
    const QStringList required{"title", "type", "collection_item_type", "production_year", "running_time",
                               "disc_running_time", "parental_rating", "serie_parental_rating", "country",
                               "parental_description"};
    for (const char *key : {"get-disc_items-query", "get-movie_items-query", "get-serie_items-query"}) {
        SCOPED_TRACE(key);
        QSet<QString> names;
        const QByteArray sql = exportTemplate.value(QString::fromLatin1(key)).toString().toUtf8();
        (void)db().executeSQLQuery([&] {
            sqlite3_stmt *stmt = nullptr;
            // A failed ASSERT leaves only the lambda. `names` then stays empty and the checks
            // below fail too.
            ASSERT_EQ(sqlite3_prepare_v2(db().sqliteDatabase(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db().sqliteDatabase());
            // Preparing is enough to know the result columns, so the query is never run.
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            sqlite3_finalize(stmt);
        });
        for (const QString &name : required)
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        for (const QVariant &entry : columns) {
            // Query column, format and header text, in this order.
            const QStringList parts = entry.toStringList();
            ASSERT_EQ(parts.size(), 3);
            EXPECT_TRUE(names.contains(parts.at(0))) << parts.at(0).toStdString();
            EXPECT_EQ(parts.at(1).count(QStringLiteral("%@")), 1) << parts.at(1).toStdString();
        }
    }
}

TEST(CollectionExportFormatTest, FormatsAreLiteralAndFieldsQuotedAsRfc4180)
{
    struct Case {
        const char *format;
        const char *value;
        const char *field;
    };
    const Case cases[] = {
        {"%@", "plain", "plain"},
        {"%@", "a,b", "\"a,b\""},
        {"%@", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"100% %@ %d %s", "x", "100% x %d %s"}, // never a printf format
        {"[%@]", "%@", "[%@]"},                 // a value is not read as a format either
        {"%@", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // Wrapping comes first, so quotes and commas from the format are escaped together with the
        // value's.
        EXPECT_EQ(CollectionExport::csvField(CollectionExport::wrappedValue(QString::fromUtf8(c.format), QString::fromUtf8(c.value))),
                  QString::fromUtf8(c.field));
    }
    const QList<QVariantMap> rows{QVariantMap{{QStringLiteral("t"), QStringLiteral("Ünïcode, \"yes\"")}}};
    EXPECT_EQ(CollectionExport::csvDocument(rows, {QStringList{"t", "%@", "T"}}),
              QByteArray("T\n\"Ünïcode, \"\"yes\"\"\"\n"));
    EXPECT_TRUE(CollectionExport::csvDocument(rows, {}).isEmpty());
    // A carriage return with its line feed is one break and gives one "; ", not two.
    EXPECT_EQ(CollectionExport::cleanedValue(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a; b; c; d"));
    // Leading blanks are skipped and reading stops at the first character that is no digit, so 7.5
    // gives 7 without rounding, and an empty text gives 0.
    EXPECT_EQ(CollectionExport::integerValue(QStringLiteral(" 95 min")), 95);
    EXPECT_EQ(CollectionExport::integerValue(QStringLiteral("-1")), -1);
    EXPECT_EQ(CollectionExport::integerValue(QStringLiteral("7.5")), 7);
    EXPECT_EQ(CollectionExport::integerValue(QString()), 0);
}

} // namespace
