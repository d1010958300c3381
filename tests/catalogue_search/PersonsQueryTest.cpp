#include "collection/PersonsContent.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/SettingsStore.h"
#include "support/CatalogueTestFixture.h"

#include <QMap>

namespace {

// Three kinds of title with the cases the credits order treats apart: a disc title that works as
// a TV series (D3, with its series S1 held only on disc), a disc title whose movie is stored as
// a movie (D2 carrying M1, held only on disc), and an episode credit that belongs to no title.
const char *const personsCatalogue = R"sql(
insert into disc_items (rowid, id_on_server, title, work_as_tvseries, movie_item_id_on_server) values
    (1, 'D1', 'Alien', 0, null), (2, 'D2', 'Heat', 0, 'M1'), (3, 'D3', 'Lost Disc', 1, null);
insert into movie_items (rowid, id_on_server, title, _only_on_disc_item) values (1, 'M1', 'Heat', 1), (2, 'M2', 'Up', 0);
insert into serie_items (rowid, id_on_server, title, _only_on_disc_item) values (1, 'S1', 'Lost', 1), (2, 'S2', 'Fargo', 0);
insert into persons (name, type, disc_item_id, movie_item_id, serie_item_id, episode_item_id) values
    ('Sigourney Weaver', 1, 1, null, null, null),
    ('50 Cent', 1, 1, null, null, null),
    ('Al Pacino', 1, 2, null, null, null),
    ('Al Pacino', 1, null, 1, null, null),
    ('Michael Mann', 2, 2, null, null, null),
    ('Michael Mann', 4, 2, null, null, null),
    ('Michael Mann', 2, null, 1, null, null),
    ('Matthew Fox', 1, 3, null, null, null),
    ('Matthew Fox', 1, null, null, 1, null),
    ('Ed Asner', 1, null, 2, null, null),
    ('Conan O''Brien', 1, null, 2, null, null),
    ('Billy Bob Thornton', 1, null, null, 2, null),
    ('Noah Hawley', 3, null, null, 2, null),
    ('Noah Hawley', 4, null, null, 2, null),
    ('Guest Star', 1, null, null, null, 1);
)sql";

class PersonsQueryTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        platform::Collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(exec(QString::fromUtf8(personsCatalogue)).ok());
        setOnDiscOptions(2, 2);
    }
    void TearDown() override
    {
        platform::Collation::resetLocale();
        CatalogueTestFixture::TearDown();
    }

    static void setOnDiscOptions(qint64 tvSeriesOnDisc, qint64 moviesOnDisc)
    {
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), tvSeriesOnDisc);
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), moviesOnDisc);
    }

    static PersonsContent persons(quint64 type, quint64 kind, quint64 sortBy, bool ascending = true,
                                  const QString &search = QString())
    {
        return db().persons().personsWithPersonsType(type, kind, search, sortBy, ascending);
    }

    // Name -> count over every section.
    static QMap<QString, qint64> counts(const PersonsContent &content)
    {
        QMap<QString, qint64> result;
        for (const QString &title : content.sections) {
            for (const PersonModel &person : content.personsInSection(title)) {
                EXPECT_FALSE(result.contains(person.name())) << person.name().toStdString() << " listed twice";
                result.insert(person.name(), person.count());
            }
        }
        return result;
    }

    static QStringList names(const PersonsContent &content)
    {
        QStringList result;
        for (const QString &title : content.sections)
            for (const PersonModel &person : content.personsInSection(title))
                result << person.name();
        return result;
    }
};

TEST_F(PersonsQueryTest, NameOrderListsEveryPersonOnceInLetterSections)
{
    const PersonsContent ascending = persons(0, 0, 0, true);
    EXPECT_EQ(ascending.sections, (QStringList{"#", "A", "B", "C", "E", "G", "M", "N", "S"}));
    EXPECT_EQ(names(ascending).size(), 10);
    EXPECT_EQ(ascending.personsInSection("M").size(), 2);
    EXPECT_EQ(ascending.personsInSection("#").first().name(), QStringLiteral("50 Cent"));
    // Every count is 0 in the name order; a person in two roles is listed once; the episode
    // credit belongs to no title kind but is a credit all the same.
    for (qint64 count : counts(ascending))
        EXPECT_EQ(count, 0);
    EXPECT_TRUE(counts(ascending).contains(QStringLiteral("Guest Star")));

    const PersonsContent descending = persons(0, 0, 0, false);
    EXPECT_EQ(descending.sections, (QStringList{"S", "N", "M", "G", "E", "C", "B", "A", "#"}));
    EXPECT_EQ(ascending.personsInSection("M").first().name(), QStringLiteral("Matthew Fox"));
    EXPECT_EQ(descending.personsInSection("M").first().name(), QStringLiteral("Michael Mann"));
}

TEST_F(PersonsQueryTest, CreditsOrderCountsTitlesOnceInTheSectionHash)
{
    const PersonsContent content = persons(0, 0, 1, false);
    ASSERT_EQ(content.sections, QStringList{QStringLiteral("#")});
    const QList<PersonModel> list = content.personsInSection("#");
    ASSERT_FALSE(list.isEmpty());
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_GE(list.at(i - 1).count(), list.at(i).count());
    const QMap<QString, qint64> all = counts(content);
    EXPECT_EQ(all.value("Al Pacino"), 2);
    EXPECT_EQ(all.value("Michael Mann"), 2); // director and producer of one disc count once
    EXPECT_EQ(all.value("Noah Hawley"), 1);
    EXPECT_FALSE(all.contains("Guest Star")); // an episode credit is no title's credit

    // Crew is directors, screenwriters and producers.
    EXPECT_EQ(counts(persons(5, 0, 1)), (QMap<QString, qint64>{{"Michael Mann", 2}, {"Noah Hawley", 1}}));
    EXPECT_EQ(counts(persons(2, 0, 1)), (QMap<QString, qint64>{{"Michael Mann", 2}}));
    EXPECT_EQ(counts(persons(3, 0, 0)), (QMap<QString, qint64>{{"Noah Hawley", 0}}));
}

TEST_F(PersonsQueryTest, OnDiscSettingsDecideWhichTitlesCount)
{
    struct Case {
        qint64 tvSeriesOnDisc;
        qint64 moviesOnDisc;
        qint64 pacino;    // D2 (carries the stored movie M1) and M1 (held only on disc)
        qint64 fox;       // D3 (works as a series) and S1 (held only on disc)
    };
    const Case cases[] = {{2, 2, 2, 2}, {0, 2, 2, 1}, {1, 2, 2, 1}, {2, 0, 1, 2}, {2, 1, 1, 2}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dTVSeriesOnDisc " << c.tvSeriesOnDisc << " dMoviesOnDisc " << c.moviesOnDisc);
        setOnDiscOptions(c.tvSeriesOnDisc, c.moviesOnDisc);
        const QMap<QString, qint64> actors = counts(persons(1, 0, 1));
        EXPECT_EQ(actors.value("Al Pacino"), c.pacino);
        EXPECT_EQ(actors.value("Matthew Fox"), c.fox);
        EXPECT_EQ(actors.value("Sigourney Weaver"), 1);
    }
}

TEST_F(PersonsQueryTest, KindAndSearchNarrowTheList)
{
    EXPECT_EQ(counts(persons(1, 4, 1)).keys(), (QStringList{"Al Pacino", "Conan O'Brien", "Ed Asner"}));
    EXPECT_EQ(counts(persons(1, 2, 1)).keys(), (QStringList{"Billy Bob Thornton", "Matthew Fox"}));
    // Any kind other than 0, 2 and 4 means disc titles.
    const QStringList discActors{"50 Cent", "Al Pacino", "Matthew Fox", "Sigourney Weaver"};
    EXPECT_EQ(counts(persons(1, 1, 1)).keys(), discActors);
    EXPECT_EQ(counts(persons(1, 3, 1)).keys(), discActors);
    EXPECT_EQ(counts(persons(1, 3, 0)).keys(), discActors);

    // The search text is bound: a quote matches literally, ASCII case does not matter.
    EXPECT_EQ(counts(persons(0, 0, 0, true, QStringLiteral("o'b"))).keys(), QStringList{"Conan O'Brien"});
    EXPECT_EQ(counts(persons(1, 4, 1, true, QStringLiteral("ASNER"))).keys(), QStringList{"Ed Asner"});
    EXPECT_TRUE(persons(0, 0, 0, true, QStringLiteral("x' or 1=1 --")).sections.isEmpty());
    // Nor are wildcards: "%" used to list everybody.
    EXPECT_TRUE(persons(0, 0, 0, true, QStringLiteral("%")).sections.isEmpty());
    EXPECT_TRUE(persons(0, 0, 0, true, QStringLiteral("_")).sections.isEmpty());
}

TEST_F(PersonsQueryTest, UnknownOrderOrFailedStatementGivesNoSections)
{
    EXPECT_TRUE(persons(0, 0, 2).sections.isEmpty());
    ASSERT_TRUE(exec(QStringLiteral("drop table persons")).ok());
    const PersonsContent content = persons(0, 0, 1);
    EXPECT_TRUE(content.sections.isEmpty());
    EXPECT_EQ(content.personsCount(), 0);
}

} // namespace
