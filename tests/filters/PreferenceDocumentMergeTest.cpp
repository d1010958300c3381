/*
 * Checks how the preferences document loaded from the service is merged with what the device
 * holds, for saved filters and for group configurations. Short helpers build both sides with
 * chosen ids, dates and names, so a merged list can be checked by names alone. Further tests
 * follow the selected filter into the current collection filters and check what is prepared for
 * upload. The last test runs the whole path between two devices: prepare, generate, parse, merge
 * and generate again.
 */
#include "FiltersFixture.h"

#include "collection/PreferencesContainer.h"
#include "service/MainXMLParser.h"
#include "sync/PreferenceDocumentMerge.h"

using namespace filters_test;

namespace {

// The two dates are one second apart, the smallest step this format can show.
const QString early = QStringLiteral("3/4/2021 5:05:09 PM");
const QString late = QStringLiteral("3/4/2021 5:05:10 PM");

// The name doubles as the only tag, so the result shows which version's conditions were kept as
// well as which name.
QVariantMap savedFilter(const QString &uuid, const QString &dataChanged, const QString &name, bool offline = false)
{
    QVariantMap filter{{"filterItems", QVariantMap{{"tags", QVariantList{name}}}},
                       {"filterName", name},
                       {"uuid", uuid},
                       {"dataChanged", dataChanged}};
    // The key is added only when set. A stored false would make maps unequal that the tests expect
    // to be equal.
    if (offline)
        filter.insert("offline", true);
    return filter;
}

// The optional is dereferenced without a check. That holds because savedFilter supplies the uuid,
// the date and one tag, which is what the model needs to accept a dictionary.
FilterModel serviceFilter(const QString &uuid, const QString &dataChanged, const QString &name, bool selected = false)
{
    return *FilterModel::fromDictionary(savedFilter(uuid, dataChanged, name), selected);
}

// The fixed stamp lets tests see that the merge passes the document's own timestamp on.
PreferencesContainer document(QList<FilterModel> filters, GroupConfigurationList groups = {})
{
    return PreferencesContainer(QStringLiteral("stamp-7"), std::move(filters), std::move(groups));
}

// Keeps the list order, which is part of what the merge promises. A filter without a name adds an
// empty string, so positions do not shift.
QStringList names(const QVariantList &filters)
{
    QStringList result;
    for (const QVariant &filter : filters)
        result << filter.toMap().value("filterName").toString();
    return result;
}

GroupConfigurationPtr group(const char *name, const QDateTime &changed, bool hidden = false)
{
    auto configuration = std::make_shared<GroupConfiguration>(QString::fromUtf8(name), changed);
    configuration->setIsHidden(hidden);
    return configuration;
}

class PreferenceDocumentMergeTest : public ChoiceListsFixture {};

} // namespace

TEST_F(PreferenceDocumentMergeTest, FiltersMergeByUuidAndChangeDate)
{
    // One local filter for each outcome: newer, same date, older, unknown to the service, made
    // offline, and with a date that cannot be read. The lower case ids face upper case ones in the
    // document.
    const QVariantList local{
        savedFilter("a", late, "local a, newer"),
        savedFilter("b", early, "local b, same date"),
        savedFilter("c", late, "local c, older"),
        savedFilter("gone", early, "deleted elsewhere"),
        savedFilter("new-1", early, "made here", true),
        savedFilter("d", "not a date", "local d, unreadable date"),
        savedFilter("new-2", early, "made here too", true),
    };
    const auto merged = PreferenceDocumentMerge::mergeFilters(
        local, document({serviceFilter("X", early, "service x"), serviceFilter("A", early, "service a"),
                         serviceFilter("B", early, "service b"), serviceFilter("C", "3/5/2021 1:00:00 AM", "service c"),
                         serviceFilter("D", early, "service d")}));
    // Uuids match whatever their letter case; the service's version wins unless the local one
    // changed later; offline filters follow in their order, the rest are dropped.
    EXPECT_EQ(names(merged.filters), (QStringList{"service x", "local a, newer", "service b", "service c", "service d",
                                                  "made here", "made here too"}));
    // The local version is kept whole, with its own spelling of the uuid, and takes the place of
    // the service's filter in the list.
    EXPECT_EQ(merged.filters.value(1), QVariant(local.at(0)));
    // Merging does not take the offline mark off. If it did, the next load would drop this filter
    // as deleted elsewhere before it was uploaded.
    EXPECT_TRUE(merged.filters.value(5).toMap().value("offline").toBool());
    EXPECT_EQ(merged.preferenceChangedTimestamp, "stamp-7");
    EXPECT_FALSE(merged.selectedFilterUUID);

    // An invalid variant, or one that is not a list, counts as having no local filters.
    const auto none = PreferenceDocumentMerge::mergeFilters(QVariant(), document({}));
    EXPECT_TRUE(none.filters.isEmpty());
    const auto fromNothing = PreferenceDocumentMerge::mergeFilters(QVariant("garbage"), document({serviceFilter("X", early, "x")}));
    EXPECT_EQ(names(fromNothing.filters), QStringList{"x"});
}

TEST_F(PreferenceDocumentMergeTest, SelectedFilterComesFromTheService)
{
    const QVariantList local{savedFilter("a", late, "local a"), savedFilter("b", early, "local b")};
    // The first filter the service marks selected counts, in whichever version the merge kept.
    const auto merged = PreferenceDocumentMerge::mergeFilters(
        local, document({serviceFilter("B", early, "service b"), serviceFilter("A", early, "service a", true),
                         serviceFilter("B2", early, "service b2", true)}));
    // The document marks "A" as selected, but the newer local version was kept, so its uuid "a" is
    // reported. "B2" is marked too, but comes later.
    EXPECT_EQ(merged.selectedFilterUUID, std::optional<QString>("a"));
    ASSERT_TRUE(merged.selectedFilter);
    EXPECT_EQ(merged.selectedFilter->value("filterName"), QVariant("local a"));

    const auto current = QVariantMap{{"_checked", QVariantList{true}}, {"genre", QVariantList{}}};
    // The "_checked" entry survives the load, while the old genre condition gives way to the
    // conditions of the selected filter.
    EXPECT_EQ(PreferenceDocumentMerge::collectionContentFiltersAfterLoad(current, merged.selectedFilter),
              (QVariantMap{{"_checked", QVariantList{true}}, {"tags", QVariantList{"local a"}}}));
    // Without a selected filter the current conditions are cleared and just "_checked" stays. When
    // that is absent too, as in the check below, there is no value instead of an empty map.
    EXPECT_EQ(PreferenceDocumentMerge::collectionContentFiltersAfterLoad(current, std::nullopt),
              (QVariantMap{{"_checked", QVariantList{true}}}));
    EXPECT_FALSE(PreferenceDocumentMerge::collectionContentFiltersAfterLoad({{"genre", QVariantList{}}}, std::nullopt));

    const auto unselected = PreferenceDocumentMerge::mergeFilters(local, document({serviceFilter("A", early, "service a")}));
    EXPECT_FALSE(unselected.selectedFilterUUID);
    EXPECT_FALSE(unselected.selectedFilter);
}

TEST_F(PreferenceDocumentMergeTest, GroupsMergeByServiceNameAndKeepLocalOnes)
{
    const QDateTime t(QDate(2021, 3, 4), QTime(17, 5, 9), Qt::UTC);
    // "owned" is a second newer than the service's, "wish" has the same date and "rented" is a
    // second older. "Digital" is a day newer but differs in letter case, so it must not match
    // "digital".
    const GroupConfigurationList local{group("owned", t.addSecs(1)), group("wish", t), group("rented", t.addSecs(-1)),
                                       group("mine only", t), group("Digital", t.addDays(1))};
    const GroupConfigurationList service{group("wish", t, true), group("ordered", t), group("owned", t, true),
                                         group("rented", t, true), group("digital", t)};
    const auto merged = PreferenceDocumentMerge::mergeGroups(local, document({}, service));
    // Five groups come from the service, and two local ones, "mine only" and "Digital", match none
    // of them.
    ASSERT_EQ(merged.configurations.size(), 7);
    // The pointers are compared, so this checks which side's object was kept and not merely that
    // the contents are equal.
    EXPECT_EQ(merged.configurations[0], service[0]); // same date: the service's
    EXPECT_EQ(merged.configurations[1], service[1]);
    EXPECT_EQ(merged.configurations[2], local[0]);   // local is newer
    EXPECT_EQ(merged.configurations[3], service[3]); // service is newer
    EXPECT_EQ(merged.configurations[4], service[4]); // names match exactly
    // Local groups unknown to the service follow in their own order. Unlike filters, they need no
    // offline mark to be kept.
    EXPECT_EQ(merged.configurations[5], local[3]);
    EXPECT_EQ(merged.configurations[6], local[4]);
    EXPECT_EQ(merged.preferenceChangedTimestamp, "stamp-7");

    const QVariantList grouping{QVariantMap{{"name", "owned"}}, QVariantMap{{"name", "rented"}}};
    // The merged "rented" is hidden, yet the answer is false: a grouping of two levels is looked
    // up as one name joined by an underscore, "owned_rented", which the next check hides.
    EXPECT_FALSE(PreferenceDocumentMerge::loadHidesCurrentGrouping(grouping, merged.configurations));
    EXPECT_TRUE(PreferenceDocumentMerge::loadHidesCurrentGrouping(grouping, {group("owned_rented", t, true)}));
    EXPECT_TRUE(PreferenceDocumentMerge::loadHidesCurrentGrouping({QVariantMap{{"name", "wish"}}}, merged.configurations));
    // No grouping means nothing to hide, even when a hidden group has an empty name that an empty
    // join would match.
    EXPECT_FALSE(PreferenceDocumentMerge::loadHidesCurrentGrouping({}, {group("", t, true)}));
}

TEST_F(PreferenceDocumentMergeTest, UploadTakesTheOfflineMarkOff)
{
    const QVariantList stored{savedFilter("a", early, "a", true), savedFilter("b", early, "b"), QVariant("odd")};
    const QVariantList prepared = PreferenceDocumentMerge::filtersForUpload(stored);
    // The mark is removed, not set to false, and an entry that is not a map passes through
    // unchanged.
    EXPECT_EQ(prepared, (QVariantList{savedFilter("a", early, "a"), savedFilter("b", early, "b"), QVariant("odd")}));
    EXPECT_TRUE(PreferenceDocumentMerge::filtersForUpload(QVariant()).isEmpty());
}

// Device A uploads its filters; device B loads that document, merges it with its own copy and
// uploads again: every filter of A must come back unchanged.
TEST_F(PreferenceDocumentMergeTest, FiltersDocumentRoundTripsBetweenTwoDevices)
{
    // The values need a catalogue entry or a conversion on the way back. The element holds
    // runtimes as plain minutes, so the label "1:35" has to be rebuilt from 95, which is one hour
    // and 35 minutes.
    const QVariantMap kids{
        {"filterItems", QVariantMap{
                            {"genre", QVariantList{entry({{"name", "Drama"}, {"name_localized", "Drama"}, {"value", "2"}})}},
                            {"parental_rating", QVariantList{entry({{"from", 0}, {"to", 12}, {"name", "PG"}})}},
                            {"addedDate", QVariantList{entry({{"from", 1600000000.0}, {"to", 1600086400.0}})}},
                            {"runtime", QVariantList{entry({{"from", entry({{"value", qint64(60)}, {"name", "1:00"}})},
                                                            {"to", entry({{"value", qint64(95)}, {"name", "1:35"}})}})}},
                            {"_online", QVariantList{entry({{"value", "0"}, {"name_localized", "No"}})}},
                        }},
        {"filterName", "Kids <6>"},
        {"uuid", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"dataChanged", early},
    };
    // Has a placeholder in place of a name, and the offline mark, so it covers the filter that
    // changes on upload.
    const QVariantMap unnamed{
        {"filterItems", QVariantMap{{"watched", QVariantList{entry({{"termKey", "notWatched"}, {"name", "Not watched"}})}},
                                    {"lentTo", QVariantList{"Bob", "Eve"}}}},
        {"filterPlaceholder", "Filter 2"},
        {"uuid", "0F8FAD5B-D9CB-469F-A165-70867728950E"},
        {"dataChanged", early},
        {"offline", true},
    };
    // A filter A got from a newer device, with a condition neither device can read.
    const auto future = FilterModel::fromXMLElement(element(
        "<Filter><FilterName>Future</FilterName><DataChanged>" + early + "</DataChanged><UUID>7C9E6679-7425-40DE-944B-E07FC1F90AE7</UUID>"
        "<Predicates><Predicate><Type>Director</Type><Values><Value>Lynch</Value></Values></Predicate>"
        "<Predicate><Type>Tags</Type><Value>cult</Value></Predicate></Predicates></Filter>"));
    ASSERT_TRUE(future);
    const QVariantList deviceA = PreferenceDocumentMerge::filtersForUpload(QVariantList{kids, unnamed, future->toDictionary()});
    // The selected uuid is passed in lower case although the filter holds it in upper case, so the
    // generator has to match without regard to case.
    const QByteArray uploadedByA = PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(deviceA, kids.value("uuid").toString().toLower());

    // The service answers "CheckPreferences" with the stored Filters element.
    QByteArray reply = uploadedByA;
    // The header must match the generated bytes exactly. Otherwise the opening Data tag would stay
    // while the closing one is replaced below, and the reply would not parse.
    reply.replace(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Data>"),
                  QByteArray("<Response><Preference Changed=\"stamp-9\">"));
    reply.replace(QByteArray("</Data>"), QByteArray("</Preference></Response>"));
    auto parsed = XMLDocument::fromData(reply);
    ASSERT_TRUE(parsed.ok());
    const auto serviceDocument = MainXMLParser::parseApplicationPreferences(parsed.value());
    ASSERT_TRUE(serviceDocument);
    ASSERT_EQ(serviceDocument->filtersModels().size(), 3);

    // B has an older copy of the kids filter and a filter of its own not yet uploaded.
    const QVariantMap olderKids = savedFilter(kids.value("uuid").toString(), "3/1/2021 1:00:00 PM", "Kids, before");
    const QVariantMap madeOnB = savedFilter("B0000000-0000-0000-0000-000000000001", late, "made on B", true);
    const auto merged = PreferenceDocumentMerge::mergeFilters(QVariantList{olderKids, madeOnB}, *serviceDocument);
    EXPECT_EQ(merged.selectedFilterUUID, kids.value("uuid"));
    // Three filters from the service, then the one B made offline.
    ASSERT_EQ(merged.filters.size(), 4);
    // The whole map is compared, so each catalogue entry, number and label has to be rebuilt
    // exactly as A held it.
    EXPECT_EQ(merged.filters[0], QVariant(kids));
    QVariantMap unnamedUploaded = unnamed;
    // A's upload removed the mark before the document was written, so B cannot receive it.
    unnamedUploaded.remove("offline");
    EXPECT_EQ(merged.filters[1], QVariant(unnamedUploaded));

    const QVariantList deviceB = PreferenceDocumentMerge::filtersForUpload(merged.filters);
    const QByteArray uploadedByB =
        PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(deviceB, *merged.selectedFilterUUID);
    // Built without selection, because the selected filter is the kids one. The offline mark has
    // no effect on the element.
    const QByteArray madeOnBElement = markupOf(FilterModel::fromDictionary(madeOnB, false)->toXMLElement()).toUtf8();
    QByteArray expected = uploadedByA;
    // The new filter goes directly before the closing tag, since the merge puts offline filters
    // after those of the service.
    expected.replace(QByteArray("</Filters>"), QByteArray(madeOnBElement + "</Filters>"));
    // Comparing bytes covers order, escaping, dates and the selected mark at once: apart from the
    // added filter, B must upload exactly what A did.
    EXPECT_EQ(uploadedByB, expected);
    EXPECT_TRUE(uploadedByB.contains("<Predicate><Type>Director</Type><Values><Value>Lynch</Value></Values></Predicate>"));
    // The loaded selection is written again once, and not on the filter B added.
    EXPECT_EQ(uploadedByB.count("<Selected>True</Selected>"), 1);
}
