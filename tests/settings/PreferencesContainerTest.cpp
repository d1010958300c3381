/*
 * Checks the group configuration object and the XML documents built from groups and filters.
 * Configurations are compared, encoded and decoded first, then lists of them are turned into XML
 * that is compared byte for byte, so a change in element order, date format, escaping or the final
 * line break fails a test. Entries that cannot be written are left out and do not spoil the rest
 * of the document.
 */
#include "collection/PreferencesContainer.h"
#include "settings/GroupConfiguration.h"

#include <gtest/gtest.h>

namespace {

// Fixed and in UTC, so the texts below do not depend on the clock or the time zone of the machine.
const QDateTime changed(QDate(2021, 3, 4), QTime(17, 5, 9), Qt::UTC);

// Without a third argument there is no custom name at all, which is not the same as passing a null
// string.
GroupConfigurationPtr group(const char *name, bool hidden = false, std::optional<QString> customName = std::nullopt)
{
    auto configuration = std::make_shared<GroupConfiguration>(QString::fromUtf8(name), changed);
    configuration->setIsHidden(hidden);
    configuration->setCustomName(std::move(customName));
    return configuration;
}

TEST(GroupConfigurationTest, EqualityIgnoresDateAndSelection)
{
    auto a = group("Owned", true, QStringLiteral("Mine"));
    auto b = a->copy();
    b->setDataChanged(changed.addDays(3));
    b->setIsSelected(true);
    // The two now differ in date and selection only, and neither counts for equality.
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(b->dataChanged(), changed.addDays(3));

    EXPECT_FALSE(a->isEqual(*group("Owned", true, QStringLiteral("mine"))));
    EXPECT_FALSE(a->isEqual(*group("Owned", false, QStringLiteral("Mine"))));
    // An absent custom name and one that is present but null are unequal, although both write the
    // same XML further down.
    EXPECT_FALSE(group("Owned")->isEqual(*group("Owned", false, QString())));
}

TEST(GroupConfigurationTest, CodingRoundTripsAndRequiresItsKeys)
{
    auto original = group("Rented", false, QStringLiteral("Borrowed"));
    original->setIsSelected(true);
    const QVariantMap coded = original->encode();
    auto decoded = GroupConfiguration::decode(coded);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqual(*original));
    // Date and selection need their own checks because isEqual would not notice if they were lost.
    EXPECT_EQ(decoded->dataChanged(), changed);
    EXPECT_TRUE(decoded->isSelected());
    EXPECT_FALSE(group("Owned")->encode().contains(QStringLiteral("customName")));

    // Each required key is tried twice, once removed and once holding a list in place of its
    // proper type. Either fault makes decoding return nothing.
    for (const char *key : {"serviceName", "dataChanged", "isHidden", "isSelected"}) {
        QVariantMap missing = coded;
        missing.remove(QString::fromLatin1(key));
        EXPECT_FALSE(GroupConfiguration::decode(missing)) << key;
        QVariantMap mistyped = coded;
        mistyped.insert(QString::fromLatin1(key), QVariantList{});
        EXPECT_FALSE(GroupConfiguration::decode(mistyped)) << key;
    }
    // The custom name is the one optional key, as encoding leaves it out when it is not set.
    QVariantMap withoutCustomName = coded;
    withoutCustomName.remove(QStringLiteral("customName"));
    EXPECT_TRUE(GroupConfiguration::decode(withoutCustomName));
}

TEST(PreferencesContainerTest, GroupsDocumentIsByteExact)
{
    // The date has no leading zeros and a 12-hour clock, so 17:05:09 on 4 March becomes "3/4/2021
    // 5:05:09 PM". Flags are written as True or False, and &, < and > are escaped.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<Data><Groups>"
        "<Group><ServiceName>Owned</ServiceName><DataChanged>3/4/2021 5:05:09 PM</DataChanged><Hidden>True</Hidden></Group>"
        "<Group><ServiceName>Sale &amp; Trade</ServiceName><DataChanged>3/4/2021 5:05:09 PM</DataChanged>"
        "<CustomName>&lt;Mine&gt;</CustomName><Hidden>False</Hidden></Group>"
        "</Groups></Data>\n";
    // A null custom name writes no CustomName element, and the group with the empty service name
    // is left out altogether.
    const GroupConfigurationList list{group("Owned", true, QString()), group("Sale & Trade", false, QStringLiteral("<Mine>")),
                                      group("")};
    EXPECT_EQ(PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations(list, {}), expected);
    // Naming a group in the second argument does not change the document.
    EXPECT_EQ(PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations(list, {QStringLiteral("Owned")}), expected);

    // A group without a valid date is skipped; as it is the only one, the Groups element is closed
    // empty.
    auto undated = std::make_shared<GroupConfiguration>(QStringLiteral("Digital"), QDateTime());
    EXPECT_EQ(PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations({undated}, {}),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Data><Groups/></Data>\n"));
}

TEST(PreferencesContainerTest, FiltersDocumentWritesEveryFilterThatMakesAModel)
{
    const QByteArray empty = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Data><Filters/></Data>\n";
    EXPECT_EQ(PreferencesContainer::generateFiltersXMLDataWithFiltersInfo({}, {}), empty);

    const auto filter = [](const char *uuid, const char *tag) {
        // A null tag switches the key to the favourites mark, which does not count as a filter
        // condition, so such an entry yields no Filter element.
        const QString key = tag ? QStringLiteral("tags") : QStringLiteral("_checked");
        return QVariantMap{{QStringLiteral("filterItems"), QVariantMap{{key, QVariantList{QString::fromUtf8(tag)}}}},
                           {QStringLiteral("uuid"), QString::fromUtf8(uuid)},
                           {QStringLiteral("dataChanged"), QStringLiteral("3/4/2021 5:05:09 PM")}};
    };
    // The second makes no filter (only the favourites mark), the fourth is not a dictionary; the selected
    // uuid matches whatever its letter case.
    const QVariantList filters{filter("a1", "x"), filter("b2", nullptr), filter("C3", "y & z"), QStringLiteral("odd")};
    // Of four entries a1 and C3 are written. "c3" matches "C3", so that filter alone gets the
    // Selected element, and a1 gets none instead of False.
    EXPECT_EQ(PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(filters, QStringLiteral("c3")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Data><Filters>"
                         "<Filter><DataChanged>3/4/2021 5:05:09 PM</DataChanged><UUID>a1</UUID><Predicates>"
                         "<Predicate><Type>Tags</Type><Value>x</Value></Predicate></Predicates></Filter>"
                         "<Filter><DataChanged>3/4/2021 5:05:09 PM</DataChanged><UUID>C3</UUID><Predicates>"
                         "<Predicate><Type>Tags</Type><Value>y &amp; z</Value></Predicate></Predicates>"
                         "<Selected>True</Selected></Filter></Filters></Data>\n"));
}

} // namespace
