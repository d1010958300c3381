/*
 * Checks section titles and text order under fixed locales. The locale is static state of
 * Collation, so the fixture sets US English before each test and resets it afterwards, and tests
 * that need other rules switch it midway. One test asks from many threads at once.
 */
#include "platform/foundation/Collation.h"

#include <QtConcurrent/QtConcurrentMap>
#include <gtest/gtest.h>

using platform::Collation;

namespace {

class CollationTest : public ::testing::Test {
protected:
    void SetUp() override { Collation::setLocale(QLocale(QStringLiteral("en_US"))); }
    void TearDown() override { Collation::resetLocale(); }
};

TEST_F(CollationTest, EnglishSectionTitlesAreLettersThenHash)
{
    // The expected list has 27 entries, A to Z and then the hash.
    QStringList expected;
    for (char c = 'A'; c <= 'Z'; ++c)
        expected << QString(QLatin1Char(c));
    expected << QStringLiteral("#");
    EXPECT_EQ(Collation::sectionIndexTitles(), expected);
}

TEST_F(CollationTest, EnglishSectionOfText)
{
    struct Case { const char *text; const char *title; };
    // Accented letters fall under their base letter and Æ under A. A leading article counts, so
    // "The Matrix" is under T. Digits, punctuation, blanks, empty text and other scripts go to the
    // hash.
    const Case cases[] = {
        {"Alien", "A"}, {"alien", "A"}, {"Zorro", "Z"}, {"The Matrix", "T"},
        {"Élan", "E"}, {"über", "U"}, {"Ça ira", "C"}, {"Æon Flux", "A"},
        {"1917", "#"}, {"", "#"}, {"!Women Art Revolution", "#"}, {"...And Justice", "#"},
        {" ", "#"}, {"Москва", "#"}, {"東京物語", "#"}, {"Ωmega", "#"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Collation::sectionIndexTitle(text), QString::fromUtf8(c.title));
        // The same answer by the second route, through the section number. value() gives an empty
        // string for a number out of range, so a bad section fails the comparison instead of
        // crashing.
        EXPECT_EQ(Collation::sectionIndexTitles().value(Collation::sectionForText(text)),
                  QString::fromUtf8(c.title));
    }
}

TEST_F(CollationTest, SectionsFollowTheLocale)
{
    struct Case { const char *locale; const char *text; const char *title; };
    // The same kind of letter is treated differently by locale: German files Ä under A, Swedish
    // gives Ö a section of its own. The Russian title is the Cyrillic letter.
    const Case cases[] = {
        {"de_DE", "Ärger", "A"},
        {"sv_SE", "Ödla", "Ö"},
        {"sv_SE", "Zorro", "Z"},
        {"ru_RU", "Москва", "М"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        Collation::setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(Collation::sectionIndexTitle(QString::fromUtf8(c.text)), QString::fromUtf8(c.title));
        EXPECT_EQ(Collation::sectionIndexTitles().constLast(), QStringLiteral("#"));
    }
    Collation::setLocale(QLocale(QStringLiteral("sv_SE")));
    EXPECT_TRUE(Collation::sectionIndexTitles().contains(QString::fromUtf8("Å")));
}

TEST_F(CollationTest, CompareIsLocaleAwareAndCaseOptional)
{
    struct Case { const char *a; const char *b; Qt::CaseSensitivity cs; int order; };
    // order is compared exactly, so compare has to return -1, 0 or 1 and not just a number with
    // the right sign.
    const Case cases[] = {
        {"abc", "ABC", Qt::CaseInsensitive, 0},
        {"Élan", "Emu", Qt::CaseInsensitive, -1},  // not code-point order, where É sorts last
        {"apple", "Banana", Qt::CaseInsensitive, -1},
        {"Banana", "apple", Qt::CaseInsensitive, 1},
        {"", "a", Qt::CaseInsensitive, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(Collation::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.cs), c.order);
    }
    // Case must make a difference here, but which of the two comes first is left open.
    EXPECT_NE(Collation::compare(QStringLiteral("abc"), QStringLiteral("ABC"), Qt::CaseSensitive), 0);

    // Swedish puts Ö after Z, German beside O.
    Collation::setLocale(QLocale(QStringLiteral("sv_SE")));
    EXPECT_EQ(Collation::compare(QString::fromUtf8("Ödla"), QStringLiteral("Zorro")), 1);
    Collation::setLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(Collation::compare(QString::fromUtf8("Ödla"), QStringLiteral("Zorro")), -1);
}

TEST_F(CollationTest, NumericModeOrdersDigitRunsByValue)
{
    // By value 2 is less than 10; compared as plain text the digit 2 comes after 1, so the order
    // turns round. Case is ignored in both modes unless asked for.
    EXPECT_EQ(Collation::compareNumeric(QStringLiteral("Film 2"), QStringLiteral("Film 10")), -1);
    EXPECT_EQ(Collation::compare(QStringLiteral("Film 2"), QStringLiteral("Film 10")), 1);
    EXPECT_EQ(Collation::compareNumeric(QStringLiteral("film 10"), QStringLiteral("Film 10")), 0);
}

TEST_F(CollationTest, ConcurrentLookupsAgree)
{
    // The index and collators are built lazily; many threads at once must see one result.
    Collation::setLocale(QLocale(QStringLiteral("fr_FR")));
    QStringList texts;
    for (int i = 0; i < 400; ++i)
        texts << (i % 2 ? QString::fromUtf8("Été") : QStringLiteral("Zazie"));
    // Each result joins the title and the order against "F", so both lookups run on the worker
    // threads: "Été" gives E and -1, "Zazie" gives Z and 1. blockingMapped keeps the input order,
    // which lets the check below go by odd and even index.
    const QStringList titles = QtConcurrent::blockingMapped(texts, [](const QString &t) -> QString {
        return Collation::sectionIndexTitle(t)
            + QString::number(Collation::compare(t, QStringLiteral("F")));
    });
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(titles.at(i), i % 2 ? QStringLiteral("E-1") : QStringLiteral("Z1"));
}

} // namespace
