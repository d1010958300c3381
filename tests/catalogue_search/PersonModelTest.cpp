/*
 * Checks how a person's name is split into first and last name, how lists of persons are sorted
 * and sectioned by that split, and how a row's text marks the last name with a font. The split
 * comes first because the other two rest on it: ties between equal counts, section letters and the
 * marked range all use the last name. The ordering tests build their content by hand and need no
 * database.
 */
#include "collection/PersonModel.h"
#include "collection/PersonsOrdering.h"
#include "platform/foundation/Collation.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

// Sorting follows the locale set in Collation, which is shared state. Fixing it to US English
// keeps the expected order the same on every machine, and the reset keeps it from reaching later
// tests.
class PersonsOrderingTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { platform::Collation::resetLocale(); }
};

QStringList namesOf(const QList<PersonModel> &persons)
{
    QStringList names;
    for (const PersonModel &person : persons)
        names << person.name();
    return names;
}

// Walks the sections list, which alone carries the order of display; persons is looked up by
// title.
QStringList namesInOrder(const PersonsContent &content)
{
    QStringList names;
    for (const QString &title : content.sections)
        names += namesOf(content.personsInSection(title));
    return names;
}

// White space at the ends is ignored for the split only: name() still returns the text exactly as
// given.
TEST(PersonModelTest, SplitsTheNameAtItsLastWhiteSpace)
{
    struct Case {
        const char *name;
        const char *firstName;
        const char *lastName;
    };
    const Case cases[] = {
        {"Madonna", "", "Madonna"},
        {"  Tom Hanks \n", "Tom", "Hanks"},
        {"Tom  Hanks", "Tom ", "Hanks"},  // the empty word between two spaces shows as a space
        {"Tom\tHanks", "Tom", "Hanks"},
        {"Jean-Claude Van Damme", "Jean-Claude Van", "Damme"},
        {"Anna\nMaria Lund", "Anna\nMaria", "Lund"}, // a line break inside does not split
        {"Zoë\u00a0Kravitz", "Zoë", "Kravitz"},       // a no-break space is white space
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PersonModel person(QString::fromUtf8(c.name), 3);
        EXPECT_EQ(person.name(), QString::fromUtf8(c.name));
        EXPECT_EQ(person.count(), 3);
        EXPECT_EQ(person.firstName(), QString::fromUtf8(c.firstName));
        EXPECT_EQ(person.lastName(), QString::fromUtf8(c.lastName));
    }
    // A null name is turned into an empty one that is not null.
    EXPECT_FALSE(PersonModel(QString(), 0).name().isNull());
}

// Ann Zane and Di Adams both have 3 credits and Zane is entered first, so a sort by count alone
// that kept the input order would leave her in front.
TEST_F(PersonsOrderingTest, CreditsOrderBreaksTiesByLastNameAscendingInOneSection)
{
    PersonsContent content;
    content.sections = {QStringLiteral("#")};
    content.persons.insert(QStringLiteral("#"), {PersonModel(QStringLiteral("Ann Zane"), 3), PersonModel(QStringLiteral("Bo One"), 1),
                                                 PersonModel(QStringLiteral("Cy Five"), 5), PersonModel(QStringLiteral("Di Adams"), 3)});
    const PersonsContent descending = PersonsOrdering::orderByLastNameWithPersonsByNames(content, PersonsOrdering::ByCredits, false);
    EXPECT_EQ(descending.sections, QStringList{QStringLiteral("#")});
    EXPECT_EQ(namesInOrder(descending), (QStringList{"Cy Five", "Di Adams", "Ann Zane", "Bo One"}));

    // Ties stay ascending by last name in either direction.
    const PersonsContent ascending = PersonsOrdering::orderByLastNameWithPersonsByNames(content, PersonsOrdering::ByCredits, true);
    EXPECT_EQ(namesInOrder(ascending), (QStringList{"Bo One", "Di Adams", "Ann Zane", "Cy Five"}));
    EXPECT_EQ(content.personsInSection(QStringLiteral("#")).size(), 4); // the argument is left unchanged
}

TEST_F(PersonsOrderingTest, NameOrderSectionsByLastNameInEitherDirection)
{
    // Input sectioned by full name, as the catalogue gives it.
    PersonsContent content;
    // These sections are not kept: Tom Hanks moves from T to H, and Al Pacino from A to P.
    content.sections = {QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("M")};
    content.persons.insert(QStringLiteral("A"), {PersonModel(QStringLiteral("Al Pacino"), 0), PersonModel(QStringLiteral("Amy Adams"), 0)});
    content.persons.insert(QStringLiteral("T"), {PersonModel(QStringLiteral("Tom Hanks"), 0), PersonModel(QStringLiteral("Tom Hardy"), 0)});
    content.persons.insert(QStringLiteral("M"), {PersonModel(QStringLiteral("Mister 3000"), 0), PersonModel(QStringLiteral("Madonna"), 0)});

    const PersonsContent ascending = PersonsOrdering::orderByLastNameWithPersonsByNames(content, PersonsOrdering::ByName, true);
    EXPECT_EQ(ascending.sections, (QStringList{"#", "A", "H", "M", "P"}));
    EXPECT_EQ(namesOf(ascending.personsInSection("H")), (QStringList{"Tom Hanks", "Tom Hardy"}));
    EXPECT_EQ(namesOf(ascending.personsInSection("#")), QStringList{"Mister 3000"}); // a last name starting with a digit

    const PersonsContent descending = PersonsOrdering::orderByLastNameWithPersonsByNames(content, PersonsOrdering::ByName, false);
    // Descending reverses the sections, which puts "#" last, and also the persons within each:
    // Hardy now precedes Hanks.
    EXPECT_EQ(descending.sections, (QStringList{"P", "M", "H", "A", "#"}));
    EXPECT_EQ(namesInOrder(descending), (QStringList{"Al Pacino", "Madonna", "Tom Hardy", "Tom Hanks", "Amy Adams", "Mister 3000"}));

    // 7 is no known order, so all six persons land in one section with an empty title instead of
    // being lost.
    const PersonsContent other = PersonsOrdering::orderByLastNameWithPersonsByNames(content, 7, true);
    EXPECT_EQ(other.sections, QStringList{QString()});
    EXPECT_EQ(other.personsCount(), 6);
    EXPECT_TRUE(PersonsOrdering::orderByLastNameWithPersonsByNames({}, PersonsOrdering::ByName, true).sections.isEmpty());
}

TEST(PersonsRowTextTest, LastNameIsInTheGivenFontOnEitherSide)
{
    QFont bold;
    bold.setBold(true);
    struct Case {
        const char *name;
        bool firstLast;
        const char *text;
        int boldStart;
        int boldLength;
    };
    // The numbers give the marked range in the finished text, not in the name. In "Tom Hanks" the
    // last name starts after "Tom" and a space, at 4, and is 5 long; with the last name first it
    // starts at 0. The tab becomes a single space. "Madonna" has no first name, so no space is
    // added and all 7 characters are marked.
    const Case cases[] = {
        {"  Tom Hanks ", true, "Tom Hanks", 4, 5},
        {"  Tom Hanks ", false, "Hanks Tom", 0, 5},
        {"Tom\tHanks", false, "Hanks Tom", 0, 5},
        {"Madonna", true, "Madonna", 0, 7},
        {"Madonna", false, "Madonna", 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.firstLast ? " first-last" : " last-first"));
        const auto text = PersonsOrdering::attributedLastNameWithPerson(PersonModel(QString::fromUtf8(c.name), 0), bold, c.firstLast);
        EXPECT_EQ(text.text(), QString::fromUtf8(c.text));
        // Only the last name has a run of its own, and first() below needs that run to exist.
        ASSERT_EQ(text.runs().size(), 1);
        EXPECT_EQ(text.runs().first().start, c.boldStart);
        EXPECT_EQ(text.runs().first().length, c.boldLength);
        EXPECT_TRUE(text.runs().first().font->bold());
    }
}

} // namespace
