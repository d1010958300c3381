#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"
#include "support/CatalogueTestFixture.h"

namespace {

// Parental levels: disc titles by parental_rating, movies and series by country_parental_rating.
// D2 carries the stored movie M1 (held only on disc); D3 works as the series S1 (held only on disc).
const char *const catalogue = R"sql(
insert into disc_items (rowid, id_on_server, title, original_title, parental_rating, _group_id, work_as_tvseries, movie_item_id_on_server) values
    (1, 'D1', 'Alien', 'Alien', 6, 1, 0, null), (2, 'D2', 'Heat', null, 3, 1, 0, 'M1'), (3, 'D3', 'Lost Disc', null, 0, 1, 1, null);
insert into serie_items (rowid, id_on_server, title, country_parental_rating, _only_on_disc_item) values
    (1, 'S1', 'Lost', 4, 1), (2, 'S2', 'Fargo', 7, 0);
insert into movie_items (rowid, id_on_server, title, country_parental_rating, _only_on_disc_item) values
    (1, 'M1', 'Heat', 3, 1), (2, 'M2', 'Ocean''s Eleven', 1, 0), (3, 'M3', 'Élan', 2, 0);
insert into categories (name, disc_item_id, movie_item_id, serie_item_id) values
    ('Horror', 1, null, null), ('Horror', null, 3, null), ('Crime', null, null, 2);
insert into persons (name, type, disc_item_id, movie_item_id) values
    ('Al Pacino', 1, 2, null), ('Al Pacino', 2, 2, null), ('Al Pacino', 1, null, 1);
)sql";

const QStringList everyTitle{"D1", "D2", "D3", "S1", "S2", "M1", "M2", "M3"};

class LocalSearchTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        ASSERT_TRUE(exec(QString::fromUtf8(catalogue)).ok());
    }

    // Service ids of the records found, in result order; "none" when the search failed.
    static QStringList found(const QString &text, bool inPersons = false, bool parental = false, bool connected = false)
    {
        const auto records = db().getCollectionItemsForSearchString(text, inPersons, parental, connected);
        if (!records)
            return {QStringLiteral("none")};
        QStringList ids;
        for (const CollectionItemPtr &record : *records)
            ids << record->serviceId();
        return ids;
    }

    static void setOnDiscOptions(qint64 tvSeriesOnDisc, qint64 moviesOnDisc)
    {
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), tvSeriesOnDisc);
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), moviesOnDisc);
    }

    static QVariantMap category(const char *name)
    {
        return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("name_localized"), QString::fromUtf8(name)}};
    }
};

TEST_F(LocalSearchTest, EmptyTextFindsEveryTitleAsNewRecordsOfItsKind)
{
    const auto records = db().getCollectionItemsForSearchString(QString(), false, false);
    ASSERT_TRUE(records);
    QStringList ids;
    for (const CollectionItemPtr &record : *records)
        ids << record->serviceId();
    EXPECT_EQ(ids, everyTitle);
    const QStringList classes{"DiscItem", "DiscItem", "DiscItem", "SerieItem", "SerieItem", "MovieItem", "MovieItem", "MovieItem"};
    for (qsizetype i = 0; i < records->size(); ++i)
        EXPECT_EQ(records->at(i)->className(), classes.at(i));
    // Filled from the row: joined names are there, null columns are absent, nothing is checked.
    const CollectionItemPtr &alien = records->first();
    EXPECT_EQ(alien->mainTitle(), QStringLiteral("Alien"));
    EXPECT_EQ(alien->groupName(), QStringLiteral("Owned"));
    EXPECT_EQ(alien->value(QStringLiteral("parental_rating")).toLongLong(), 6);
    EXPECT_EQ(alien->rowId(), 1);
    EXPECT_FALSE(alien->data().contains(QStringLiteral("barcode")));
    EXPECT_FALSE(alien->isChecked());
}

TEST_F(LocalSearchTest, TextMatchesTitlesAnywhereWithBoundPatterns)
{
    struct Case {
        const char *text;
        QStringList ids;
    };
    const Case cases[] = {
        {"alien", {"D1"}},
        {"LIEN", {"D1"}},
        {"heat", {"D2", "M1"}},
        {"élan", {"M3"}},       // only the capitalised pattern finds "Élan": like folds ASCII only
        {"ocean's", {"M2"}},    // a quote is data
        {"x' or '1'='1", {}},
        {"lost", {"D3", "S1"}},
        // Wildcards are plain characters: these used to match every title.
        {"100%", {}},
        {"%", {}},
        {"_", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found(QString::fromUtf8(c.text)), c.ids);
    }
}

TEST_F(LocalSearchTest, PersonSearchFindsEachTitleOfThePersonOnce)
{
    EXPECT_EQ(found(QStringLiteral("pacino"), true), (QStringList{"D2", "M1"}));
    EXPECT_EQ(found(QStringLiteral("Heat"), true), QStringList{});
    EXPECT_EQ(found(QString(), true), (QStringList{"D2", "M1"})); // only titles with persons
}

TEST_F(LocalSearchTest, ParentalLockHidesRatedTitlesAndCategories)
{
    EXPECT_EQ(found(QString(), false, true), everyTitle); // no PIN: the lock is off

    db().setParentalPincode(QStringLiteral("1234")); // both levels 8, unrated hidden
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D1", "D2", "S1", "S2", "M1", "M2", "M3"}));
    EXPECT_EQ(found(QString(), false, false), everyTitle);

    db().setParentalMaxAllowed(4);
    db().setParentalSerieMaxAllowed(5);
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D2", "S1", "M1", "M2", "M3"}));
    db().setParentalAllowUnrated(true);
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D2", "D3", "S1", "M1", "M2", "M3"}));
    EXPECT_EQ(found(QStringLiteral("pacino"), true, true), (QStringList{"D2", "M1"}));

    db().setParentalMaxAllowed(8);
    db().setParentalSerieMaxAllowed(8);
    db().setParentalBlockCategory(category("Horror"));
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D2", "D3", "S1", "S2", "M1", "M2"}));
    db().setParentalBlockCategory({});
    db().setParentalBlockOutsideCategory(category("Horror"));
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D1", "M3"}));
    db().setParentalBlockCategory(category("Horror"));
    EXPECT_EQ(found(QString(), false, true), QStringList{});

    db().setParentalDeactivated(true);
    EXPECT_EQ(found(QString(), false, true), everyTitle);
}

TEST_F(LocalSearchTest, ConnectedTitlesAreDroppedAsTheOnDiscSettingsSay)
{
    struct Case {
        qint64 tvSeriesOnDisc;
        qint64 moviesOnDisc;
        QStringList ids;
    };
    const Case cases[] = {
        {0, 0, {"D1", "S1", "S2", "M1", "M2", "M3"}},
        {1, 1, {"D1", "D2", "D3", "S2", "M2", "M3"}},
        {2, 2, everyTitle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tvSeriesOnDisc << "/" << c.moviesOnDisc);
        setOnDiscOptions(c.tvSeriesOnDisc, c.moviesOnDisc);
        EXPECT_EQ(found(QString(), false, false, true), c.ids);
        EXPECT_EQ(found(QString(), false, false, false), everyTitle);
    }
}

TEST_F(LocalSearchTest, AFailedStatementMakesTheWholeAnswerNone)
{
    // The disc titles are found first; the series statement then fails.
    ASSERT_TRUE(exec(QStringLiteral("drop table serie_items")).ok());
    EXPECT_EQ(found(QStringLiteral("alien")), QStringList{QStringLiteral("none")});
}

} // namespace
