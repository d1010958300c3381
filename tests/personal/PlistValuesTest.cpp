/*
 * Checks the lists of suggested values read from DefaultValues.plist and their translation. One
 * test reads the shipped resource; the others point the bundle at a temporary folder, write the
 * property list and German tables there, and then construct a PlistValues, which reads the file in
 * its constructor. A missing or malformed file ends the process with a message, so those cases are
 * death tests.
 */
#include "contribution/model/PlistValues.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

QStringList valuesOf(const QList<PlistValuesModel> &models)
{
    QStringList values;
    for (const PlistValuesModel &model : models)
        values.append(model.value());
    return values;
}

// Uses plain TEST, without the fixture, so the real resource folder is in place. Both calls of
// defaultValues() must return the same object; the other tests construct their own, since a shared
// one could not follow their changing files.
TEST(PlistValuesShippedTest, TheShippedFileHoldsEveryList)
{
    const PlistValues &values = PlistValues::defaultValues();
    EXPECT_EQ(&values, &PlistValues::defaultValues());
    EXPECT_EQ(values.conditionsModels().first().value(), QStringLiteral("Mint"));
    EXPECT_FALSE(values.aspectRatiosModels().isEmpty());
    EXPECT_FALSE(values.editionsModels().isEmpty());
    EXPECT_FALSE(values.movieTypesModels().isEmpty());
    EXPECT_FALSE(values.howWatchedValuesModels().isEmpty());
}

// A resource folder of the test's own: a DefaultValues.plist and German string tables.
class PlistValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() skips the test body, so nothing runs against an unusable
        // folder.
        ASSERT_TRUE(root.isValid());
        platform::Bundle::setResourceDirectory(root.path());
        // Without this, strings cached by an earlier test could be used instead of the tables
        // written below.
        platform::resetLocalizationCache();
        platform::setPreferredLanguage(QStringLiteral("de"));
        writeTable("Database", "\"Feature Film\" = \"Spielfilm\";\n\"TV Movie\" = \"Fernsehfilm\";\n\"Mint\" = \"Neuwertig\";\n"
                              "\"Cinema\" = \"Lichtspielhaus\";\n");
        // "Cinema" is also in "Database": how-watched entries must read "Plist" only.
        writeTable("Plist", "\"Television\" = \"Fernsehen\";\n");
    }
    void TearDown() override
    {
        // Undoes the process-wide settings, so that later tests don't look into a folder that is
        // deleted along with the fixture.
        platform::setPreferredLanguage({});
        platform::resetLocalizationCache();
        platform::Bundle::setResourceDirectory({});
    }

    void writeTable(const char *table, const QByteArray &content)
    {
        const QString dir = root.path() + QStringLiteral("/strings/de");
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + QLatin1String(table) + QStringLiteral(".strings"));
        // Truncating lets a second call replace a table. A failure here leaves just this helper,
        // as it is an ordinary function, and the test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    void writeLists(const QVariantMap &lists)
    {
        ASSERT_TRUE(platform::PropertyList::writeFile(lists, root.path() + QStringLiteral("/DefaultValues.plist")).ok());
    }
    // A complete, valid set from which the malformed cases are made by one change or two. The
    // empty "editions" list is deliberate: a list may be empty but not absent.
    static QVariantMap allLists()
    {
        return {
            {QStringLiteral("aspectRatios"), QVariantList{QStringLiteral("Feature Film"), QStringLiteral("1.85:1")}},
            {QStringLiteral("conditions"), QVariantList{QStringLiteral("Mint"), QStringLiteral("Poor")}},
            {QStringLiteral("editions"), QVariantList{}},
            {QStringLiteral("movieTypes"),
             QVariantList{QStringLiteral("TV Movie"), QStringLiteral("Concert"), QStringLiteral("Feature Film")}},
            {QStringLiteral("howWatchedValues"), QVariantList{QStringLiteral("Television"), QStringLiteral("Cinema")}},
            // Lists the editor does not read may stand beside them.
            {QStringLiteral("formats"), QVariantList{QStringLiteral("PAL")}},
        };
    }

    QTemporaryDir root;
};

TEST_F(PlistValuesTest, EntriesAreShownThroughTheirOwnTable)
{
    writeLists(allLists());
    const PlistValues values;
    // Aspect ratios are never looked up, even where a table has the text.
    EXPECT_EQ(values.aspectRatios(), (QStringList{"Feature Film", "1.85:1"}));
    // "Poor" has no entry in the table and so is shown as it stands.
    EXPECT_EQ(values.localizedConditions(), (QStringList{"Neuwertig", "Poor"}));
    EXPECT_EQ(valuesOf(values.conditionsModels()), (QStringList{"Mint", "Poor"}));
    EXPECT_TRUE(values.localizedEditions().isEmpty());
    EXPECT_EQ(values.localizedHowWatchedValues(), (QStringList{"Fernsehen", "Cinema"}));
    // Sorted by the shown text; the models keep the file's order.
    EXPECT_EQ(values.localizedMovieTypes(), (QStringList{"Concert", "Fernsehfilm", "Spielfilm"}));
    // The file has TV Movie, Concert, Feature Film, shown as Fernsehfilm, Concert, Spielfilm;
    // sorting those texts puts Concert first. Sorting must therefore work on a copy and leave the
    // models alone.
    EXPECT_EQ(valuesOf(values.movieTypesModels()), (QStringList{"TV Movie", "Concert", "Feature Film"}));
}

TEST_F(PlistValuesTest, AMalformedResourceStopsWithItsMessage)
{
    struct Case {
        const char *name;
        QVariantMap lists;
        const char *message;
    };
    QVariantMap withoutEditions = allLists();
    withoutEditions.remove(QStringLiteral("editions"));
    // Lacks both "editions" and "aspectRatios", and the message must name the latter.
    QVariantMap withoutTwo = withoutEditions;
    withoutTwo.remove(QStringLiteral("aspectRatios"));
    QVariantMap numberInList = allLists();
    // The first entry is valid, so checking just the head of a list would miss the number. The
    // message is the same as for a missing key.
    numberInList.insert(QStringLiteral("conditions"), QVariantList{QStringLiteral("Mint"), qint64(3)});
    QVariantMap textValue = allLists();
    // An extra key is accepted if it holds a list, like "formats", but a text fails even under a
    // key nobody reads.
    textValue.insert(QStringLiteral("note"), QStringLiteral("not a list"));
    const Case cases[] = {
        {"a missing list", withoutEditions, "Can't find resource for key editions in file DefaultValues.plist"},
        {"the first missing key is named", withoutTwo, "Can't find resource for key aspectRatios in file DefaultValues.plist"},
        {"a list holding a number", numberInList, "Can't find resource for key conditions in file DefaultValues.plist"},
        {"a value that is no list", textValue, "Uncknown dictionary format in file DefaultValues.plist"},
    };
    // In this style the child process starts the test afresh up to the statement under check, so
    // it runs SetUp() and writes its own files.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeLists(c.lists);
        EXPECT_DEATH(PlistValues(), c.message);
    }
    // The last case left its file behind; it has to go, or the constructor would report the format
    // instead of the missing path.
    QFile::remove(root.path() + QStringLiteral("/DefaultValues.plist"));
    EXPECT_DEATH(PlistValues(), "Can't create path for file DefaultValues.plist");
}

} // namespace
