/*
 * Checks the filter template resource against the predicate types that the collection code knows.
 * The first test turns the predicate types into a map from filter key to value kind, then walks
 * the template's entries and checks class, operation names and title against that map. A second
 * pass over the map finds keys with no row or with several. The other test feeds small hand-made
 * entries to the lookup functions to pin down what unknown names, missing keys and duplicates
 * give.
 */
#include "TestEnvironment.h"

#include "collection/FilterPredicateType.h"
#include "filters/FilterTemplate.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using Kind = FilterValueKind;
namespace FT = FilterTemplate;

// The value kind behind each filter key; the three watched cases share "watched".
QHash<QString, Kind> kindsByKey()
{
    // Several predicate types can share one key, so the first type met decides the kind and later
    // ones are skipped.
    QHash<QString, Kind> kinds;
    for (FilterPredicateType type : FilterPredicateTypes::allCases())
        if (!kinds.contains(FilterPredicateTypes::filterKey(type)))
            kinds.insert(FilterPredicateTypes::filterKey(type), FilterPredicateTypes::valueKind(type));
    return kinds;
}

// Whether an entry's class and lists produce the stored form its key's predicate reads.
bool fits(Kind kind, const QVariantMap &entry)
{
    // An entry that lacks one of these keys gives an empty string here, not an error.
    const QString cls = entry.value(FT::classKey).toString();
    const QString selector = entry.value(FT::selectorKey).toString();
    // These ranges have text ends. Runtimes are absent because they belong to minuteRange, which
    // has its own case below.
    const QSet<QString> textRanges{QStringLiteral("getAllYears"), QStringLiteral("getAllRatings"),
                                   QStringLiteral("getAllBudgets"), QStringLiteral("getAllRevenues")};
    // These lists hold plain strings, so a chooser over one of them fits textList and is refused
    // for nameList.
    const QSet<QString> textLists{QStringLiteral("getAllLentTo"), QStringLiteral("getAllConditions"),
                                  QStringLiteral("getAllAudioChannels")};
    const bool oneText = cls == FT::textFieldClass || cls == FT::textEditorClass;
    switch (kind) {
    // This case works by exclusion: getAllGenres passes because no other kind claims it, while
    // getAllLentTo fails. A new getAll operation counts as a name list until it is added to the
    // exclusions.
    case Kind::nameList:
        return cls == FT::chooserClass && selector.startsWith(QStringLiteral("getAll")) && !textLists.contains(selector)
               && selector != QStringLiteral("getAllWatchedPersons") && selector != QStringLiteral("getAllFilterParentalRatings");
    case Kind::yesNoFlag: return cls == FT::chooserClass && selector == FT::boolSelector;
    // Falls through to person, since both kinds are picked from the same list of watched persons.
    case Kind::watchedFlag:
    case Kind::person: return cls == FT::chooserClass && selector == QStringLiteral("getAllWatchedPersons");
    case Kind::ratingRanges: return cls == FT::chooserClass && selector == QStringLiteral("getAllFilterParentalRatings");
    case Kind::textRange: return cls == FT::rangeClass && textRanges.contains(selector);
    case Kind::minuteRange: return cls == FT::rangeClass && selector == QStringLiteral("getAllRuntimes");
    case Kind::dateRange: return cls == FT::dateClass;
    // A text list may come from a chooser over known strings or from a single typed text.
    case Kind::textList: return (cls == FT::chooserClass && textLists.contains(selector)) || oneText;
    case Kind::singleText: return oneText;
    }
    // Reached only by a value outside the listed cases. Without a default label, a compiler that
    // checks enum switches can point out a kind that has no case.
    return false;
}

} // namespace

class FilterTemplateTest : public filvano::test::TestEnvironment {};

TEST_F(FilterTemplateTest, EveryKeyHasOneFittingRowWithKnownOperationsAndATitle)
{
    const auto read = platform::PropertyList::readResource(QStringLiteral("FilterTemplate"));
    ASSERT_TRUE(read.ok());
    const QVariantList entries = read.value().toList();
    QFile stringsFile(platform::Bundle::resourceDirectory() + QStringLiteral("/strings/en/Plist.strings"));
    ASSERT_TRUE(stringsFile.open(QIODevice::ReadOnly));
    const auto titles = platform::parseStringsTable(QString::fromUtf8(stringsFile.readAll()));
    ASSERT_TRUE(titles.ok());

    const QHash<QString, Kind> kinds = kindsByKey();
    // This counts distinct keys, not predicate types, so types sharing a key add one together.
    EXPECT_EQ(kinds.size(), 39);
    QHash<QString, int> rows;
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const QString type = entry.value(FT::typeKey).toString();
        SCOPED_TRACE(type.toStdString());
        // operator[] starts a new key at zero. The count is taken before the checks so that it
        // covers each entry the loop reaches.
        ++rows[type];
        // An unknown key has to stop the test here, because kinds.value() would return a default
        // kind and fits() would judge the entry by it.
        ASSERT_TRUE(kinds.contains(type));
        EXPECT_TRUE(fits(kinds.value(type), entry)) << entry.value(FT::classKey).toString().toStdString();
        if (entry.contains(FT::selectorKey)) {
            EXPECT_TRUE(FT::knowsSelector(entry.value(FT::selectorKey).toString()));
        }
        if (entry.contains(FT::notSpecifiedSelectorKey)) {
            const QString name = entry.value(FT::notSpecifiedSelectorKey).toString();
            // The yes/no operation yields a list of two choices, so it cannot serve as the one
            // value meaning not specified.
            EXPECT_TRUE(name != FT::boolSelector && FT::knowsSelector(name)) << name.toStdString();
        }
        EXPECT_TRUE(titles.value().contains(entry.value(FT::titleKey).toString()));
    }
    // The loop above sees only keys that have a row. Going through the map instead gives 0 for a
    // key without a row and 2 for a doubled one, and both fail.
    for (auto it = kinds.constBegin(); it != kinds.constEnd(); ++it)
        EXPECT_EQ(rows.value(it.key()), 1) << it.key().toStdString();
}

TEST_F(FilterTemplateTest, UnknownOperationsGiveNoListAndTheLastEntryOfAKeyCounts)
{
    // The type is a real key but both operation names are outside the known set, so the lookups
    // have to answer with an invalid QVariant.
    const QVariantMap unknown{{FT::typeKey, QStringLiteral("genre")},
                              {FT::selectorKey, QStringLiteral("deleteAllItems")},
                              {FT::notSpecifiedSelectorKey, QStringLiteral("sqliteDatabase")}};
    EXPECT_FALSE(FT::knowsSelector(QStringLiteral("deleteAllItems")));
    EXPECT_FALSE(FT::valueList(unknown).isValid());
    EXPECT_FALSE(FT::notSpecifiedValue(unknown).isValid());
    EXPECT_FALSE(FT::valueList({}).isValid());

    // The yes/no list needs no catalogue. Its first choice carries a termKey of 1, and its second
    // has the value 0 and no termKey at all.
    const QVariantList yesNo = FT::valueList({{FT::selectorKey, FT::boolSelector}}).toList();
    ASSERT_EQ(yesNo.size(), 2);
    EXPECT_EQ(yesNo.first().toMap().value(QStringLiteral("termKey")), QStringLiteral("1"));
    EXPECT_EQ(yesNo.last().toMap().value(QStringLiteral("value")), QStringLiteral("0"));
    EXPECT_FALSE(yesNo.last().toMap().contains(QStringLiteral("termKey")));

    // Two entries with the same key differ only in title, which shows which one is returned. A key
    // without an entry gives an empty map.
    const QVariantList entries{QVariantMap{{FT::typeKey, QStringLiteral("year")}, {FT::titleKey, QStringLiteral("first")}},
                               QVariantMap{{FT::typeKey, QStringLiteral("year")}, {FT::titleKey, QStringLiteral("last")}}};
    EXPECT_EQ(FT::entryForType(entries, QStringLiteral("year")).value(FT::titleKey), QStringLiteral("last"));
    EXPECT_TRUE(FT::entryForType(entries, QStringLiteral("genre")).isEmpty());
}
