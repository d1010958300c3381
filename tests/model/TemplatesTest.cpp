/*
 * Compiles the SQL held in the configuration's record templates against the fixture's catalogue,
 * so a template that names something the schema lacks fails here. checkLoadSteps and
 * checkSaveSteps walk the steps of a template and hand each statement to prepareError, which
 * prepares it without stepping it, so no rows are read or written. The resource test at the end
 * needs no catalogue: it reads value lists and checks the entries and types they must hold.
 */
#include "support/CatalogueTestFixture.h"

#include "model/CollectionItem.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Prepares a statement on the catalogue; the error names what the schema lacks.
QString prepareError(VOVovazuduZeridav &manager, const QString &sql)
{
    // Stays null when the statement compiles, which callers compare with QString(). The block
    // fills it by reference, so it must have run by the time executeSQLQuery returns.
    QString error;
    (void)manager.executeSQLQuery([&] {
        // sqlite3_finalize accepts a null pointer, so the failure path needs no branch of its own.
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(manager.sqliteDatabase(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            error = QString::fromUtf8(sqlite3_errmsg(manager.sqliteDatabase()));
        sqlite3_finalize(statement);
    });
    return error;
}

// ASSERT_FALSE leaves only the current call on failure; the caller goes on with its next
// statement.
void checkLoadSteps(VOVovazuduZeridav &manager, const QVariantList &steps)
{
    for (const QVariant &entry : steps) {
        const QVariantMap step = entry.toMap();
        const QString query = step.value("query").toString();
        SCOPED_TRACE(query.left(120).toStdString());
        // SQLite prepares an empty string without an error, so prepareError alone would let a
        // missing query pass.
        ASSERT_FALSE(query.isEmpty());
        EXPECT_EQ(prepareError(manager, query), QString());
        if (step.contains("class")) {
            EXPECT_TRUE(CollectionItem::makeRecordOfClass(step.value("class").toString()));
        }
        // The recursion ends by itself: a step without subqueries yields an empty list and the
        // loop does not run.
        checkLoadSteps(manager, step.value("subqueries").toList());
    }
}

void checkSaveSteps(VOVovazuduZeridav &manager, const QVariantList &steps)
{
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.first().toMap().value("main-record").toBool());
    for (const QVariant &entry : steps) {
        const QVariantMap step = entry.toMap();
        // No continue here: a step may clear old rows and also insert new ones, and then both
        // statements are checked.
        if (step.contains("clear")) {
            EXPECT_EQ(prepareError(manager, step.value("clear").toMap().value("query").toString()), QString());
        }
        if (step.contains("special-query")) {
            QString sql = step.value("special-query").toString();
            // The placeholders are not SQL, so each is swapped for something that parses: the row
            // id for a literal, the rest for a bound parameter.
            for (const QString &token : step.value("subst").toStringList())
                sql.replace(token, token == "<rowid>" ? QStringLiteral("1") : QStringLiteral("?"));
            EXPECT_EQ(prepareError(manager, sql), QString()) << sql.toStdString();
            continue;
        }
        if (!step.contains("table"))
            continue;
        // The two lists stay parallel. Fields a and b, where b has the values string "select 1",
        // give "insert into t (a,b) values (?,(select 1))"; the parentheses make the query a
        // single value.
        QStringList fields, values;
        const QVariantMap exceptions = step.value("binding-exceptions").toMap();
        for (const QString &field : step.value("fields").toStringList()) {
            fields.append(field);
            const QString q = exceptions.value(field).toMap().value("query-values-string").toString();
            values.append(q.isEmpty() ? QStringLiteral("?") : "(" + q + ")");
        }
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(step.value("table").toString(), fields.join(','), values.join(','));
        EXPECT_EQ(prepareError(manager, sql), QString()) << sql.left(160).toStdString();
    }
}

} // namespace

class TemplatesTest : public CatalogueTestFixture {};

TEST_F(TemplatesTest, EveryRecordTemplateRunsAgainstTheTemplateCatalogue)
{
    auto &manager = db();
    const QVariantMap config = manager.configPlist();
    for (const char *kind : {"disc_item", "movie_item", "serie_item", "episode_item"}) {
        SCOPED_TRACE(kind);
        const QString prefix = QString::fromLatin1(kind);
        checkLoadSteps(manager, config.value(prefix + "-load-query").toList());
        const QVariantList load = config.value(prefix + "-load-query").toList();
        // checkLoadSteps accepts an empty list, so a missing template is caught only here.
        ASSERT_FALSE(load.isEmpty());
        EXPECT_EQ(load.first().toMap().value("bind").toString(), QString("serviceId"));
        checkSaveSteps(manager, config.value(prefix + "-save-query").toList());
        EXPECT_TRUE(config.value(prefix + "-fault-fields").toStringList().contains("id_on_server"));
    }
}

TEST(RecordResourcesTest, ValueListsHoldWhatTheRecordsNeed)
{
    const auto defaults = platform::PropertyList::readResource("DefaultValues");
    ASSERT_TRUE(defaults.ok());
    // The whole map is compared, so an entry with a further key does not count as the mapping.
    bool seriesMapped = false;
    for (const QVariant &entry : defaults.value().toMap().value("mediaTypes").toList())
        seriesMapped |= entry.toMap() == QVariantMap{{"serviceName", "TV Serie"}, {"name", "TV Series"}};
    EXPECT_TRUE(seriesMapped);

    const auto languages = platform::PropertyList::readResource("Languages");
    ASSERT_TRUE(languages.ok());
    bool english = false;
    for (const QVariant &entry : languages.value().toList())
        english |= entry.toMap().value("code").toString() == "en";
    EXPECT_TRUE(english);

    const auto keys = platform::PropertyList::readResource("PersonalKeysToUpload");
    ASSERT_TRUE(keys.ok());
    for (const QVariant &section : keys.value().toMap())
        for (const QVariant &entry : section.toList()) {
            const QVariantMap e = entry.toMap();
            EXPECT_FALSE(e.value("dbField").toString().isEmpty());
            // A missing type reads as an empty string, which is not in the list, so it fails as
            // well.
            EXPECT_TRUE(QStringList({"numb", "float", "text", "date", "bool", "array"}).contains(e.value("type").toString()));
        }
}
