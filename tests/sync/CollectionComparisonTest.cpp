/*
 * Checks three steps of a comparison: how two lists become an ordered list of changes, which
 * options an update of one record gets, and which service answers may be compared at all. The
 * input is built here in memory. Records get their stamps from plain maps, and the changes are
 * flattened to one string so that action, id and order are checked together.
 */
#include "sync/CollectionComparison.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <gtest/gtest.h>

namespace {

using Kind = CollectionComparison::Kind;
using Action = CollectionComparison::Action;

// Builds an item of the given kind with chosen values. It starts from the data the item already
// has, so what the factory stored stays unless values holds the same key, in which case values
// wins. A kind other than discs or series gives a movie.
CollectionItemPtr record(Kind kind, const QString &id, const QVariantMap &values)
{
    // The casts give the three branches one common type, which the conditional operator needs.
    CollectionItemPtr item = kind == Kind::DiscTitles ? CollectionItemPtr(DiscItem::discTitleWithServiceId(id))
        : kind == Kind::Series                        ? CollectionItemPtr(SerieItem::serieWithServiceId(id))
                                                      : CollectionItemPtr(MovieItem::movieItemWithServiceId(id));
    QVariantMap data = item->data();
    data.insert(values);
    item->setData(data);
    return item;
}

// Writes each change as a sign and the service id, in the order given: removing D2 and then
// updating D3 reads "-D2 ~D3".
QString actions(const QList<CollectionComparison::Change> &changes)
{
    QStringList out;
    for (const auto &change : changes)
        out.append((change.action == Action::Remove ? QStringLiteral("-") : change.action == Action::Add ? QStringLiteral("+")
                                                                                                          : QStringLiteral("~"))
                   + change.item->serviceId());
    return out.join(u' ');
}

TEST(CollectionComparisonTest, RemovalsAndUpdatesFollowTheRowsAdditionsTheServiceList)
{
    // The stamp is a double here, while D1's stamp on the service side is the integer 100. A
    // comparison that looked at the type would report D1 as changed.
    const QVariantMap same{{QStringLiteral("_data_changed"), 100.0}};
    const CollectionItemList local{record(Kind::DiscTitles, QStringLiteral("D1"), same),
                                   record(Kind::DiscTitles, QStringLiteral("D2"), same),
                                   record(Kind::DiscTitles, QStringLiteral("OFFLINE-7"), same),
                                   record(Kind::DiscTitles, {}, same),
                                   record(Kind::DiscTitles, QStringLiteral("D3"), {{QStringLiteral("_data_changed"), qint64(99)}})};
    // The order differs from the local list on purpose. D3 stands before D1 here, and D4 comes
    // first, yet its addition is expected after the removal and the update.
    const CollectionItemList service{record(Kind::DiscTitles, QStringLiteral("D4"), same),
                                     record(Kind::DiscTitles, QStringLiteral("D3"), same),
                                     record(Kind::DiscTitles, QStringLiteral("D1"), {{QStringLiteral("_data_changed"), qint64(100)}}),
                                     record(Kind::DiscTitles, QStringLiteral("D5"), same)};
    // D2 is gone, D3's personal stamp moved, the offline title and the row without id stay
    // untouched, D4 and D5 are new; D1's stamps are equal as numbers.
    const auto changes = CollectionComparison(false).compare(Kind::DiscTitles, local, service);
    EXPECT_EQ(actions(changes), QStringLiteral("-D2 ~D3 +D4 +D5"));
    // Index 1 is the update of D3, whose stamp went from 99 to 100. Only the personal stamp
    // differs, so that is the only option set.
    EXPECT_EQ(changes.at(1).item->userInfo(), (QVariantMap{{QStringLiteral("upd-personal"), true}}));
}

TEST(CollectionComparisonTest, RulesOfEachKind)
{
    const QString neutral = QStringLiteral("Neutral");
    // One row of the rule table: profiles goes to the comparison's constructor, and service and
    // local are the two sides of a single record.
    struct Case {
        const char *name;
        Kind kind;
        bool profiles;
        QVariantMap service;
        QVariantMap local;
        QStringList options; // the boolean options set, sorted
    };
    // The base maps stand for a record that is equal on both sides. Each case alters a key or two,
    // so the expected options can be traced to that change.
    const QVariantMap disc{{QStringLiteral("data_changed"), 1.0}, {QStringLiteral("covers_changed"), 2.0},
                           {QStringLiteral("_data_changed"), 3.0}};
    const QVariantMap movie{{QStringLiteral("data_changed"), 1.0}, {QStringLiteral("_data_changed"), 3.0},
                            {QStringLiteral("language"), QStringLiteral("en")},
                            {QStringLiteral("country_country_name"), neutral}};
    // A series uses the movie's fields plus an episode count of 4. One case lowers the local count
    // to 3 and expects only the episode sync.
    QVariantMap serie = movie;
    serie.insert(QStringLiteral("number_of_episode_items_in_collection"), qint64(4));
    // with and without take the map by value, so changing a copy leaves the base maps as they are
    // for the later cases.
    const auto with = [](QVariantMap map, const char *key, const QVariant &value) {
        map.insert(QString::fromLatin1(key), value);
        return map;
    };
    const auto without = [](QVariantMap map, const char *key) {
        map.remove(QString::fromLatin1(key));
        return map;
    };
    // A few rows are easy to misread. A lock on the local record cancels a changed stamp: 9.0
    // against 1.0 gives nothing once data_locked is 1. A personal stamp missing from the service
    // counts as a change for a disc but not for a movie. A changed language asks for covers and
    // data even without profiles, a changed country for data only. A series whose data changed
    // also syncs its episodes, although the count is 4 on both sides.
    const Case cases[] = {
        {"disc, all equal", Kind::DiscTitles, true, disc, disc, {}},
        {"disc, data changed", Kind::DiscTitles, true, with(disc, "data_changed", 9.0), disc, {"upd-data"}},
        {"disc, data changed but locked", Kind::DiscTitles, true, with(disc, "data_changed", 9.0),
         with(disc, "data_locked", qint64(1)), {}},
        {"disc, covers changed but locked", Kind::DiscTitles, true, with(disc, "covers_changed", 9.0),
         with(disc, "covers_locked", qint64(1)), {}},
        {"disc, data changed without profiles", Kind::DiscTitles, false, with(disc, "data_changed", 9.0), disc, {}},
        {"disc, service lacks the personal stamp", Kind::DiscTitles, false, without(disc, "_data_changed"),
         without(disc, "_data_changed"), {"upd-personal"}},
        {"movie, all equal", Kind::Movies, true, movie, movie, {}},
        {"movie, neutral stamp without neutral fields", Kind::Movies, true,
         with(movie, "country_data_changed_neutral", 5.0), movie, {}},
        {"movie, neutral stamp with neutral fields", Kind::Movies, true, with(movie, "country_data_changed_neutral", 5.0),
         with(movie, "neutral_fields", QStringLiteral("title")), {"upd-data"}},
        {"movie, service lacks the personal stamp", Kind::Movies, true, without(movie, "_data_changed"), movie, {}},
        {"movie, language changed without profiles", Kind::Movies, false, with(movie, "language", QStringLiteral("de")),
         movie, {"upd-covers", "upd-data"}},
        {"movie, country changed", Kind::Movies, false, with(movie, "country_country_name", QStringLiteral("Germany")),
         movie, {"upd-data"}},
        {"series, only the episode count differs", Kind::Series, false, serie,
         with(serie, "number_of_episode_items_in_collection", qint64(3)), {"sync-episodes"}},
        {"series, data changed with profiles", Kind::Series, true, with(serie, "data_changed", 9.0), serie,
         {"sync-episodes", "upd-data"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap options = CollectionComparison(c.profiles).updateOptions(c.kind, c.local, c.service);
        QStringList set;
        // The map iterates in key order, so the names come out sorted, as the table lists them.
        // Values that are not boolean are passed over, because a language change also puts strings
        // into the options.
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            if (it.value().typeId() == QMetaType::Bool && it.value().toBool())
                set.append(it.key());
        EXPECT_EQ(set, c.options);
    }
    // A language change carries the service's values for the reload.
    const QVariantMap options = CollectionComparison(false).updateOptions(
        Kind::Movies, movie, with(movie, "language", QStringLiteral("de")));
    EXPECT_EQ(options.value(QStringLiteral("language")), QStringLiteral("de"));
    // The country is carried too, although only the language differs.
    EXPECT_EQ(options.value(QStringLiteral("country_country_name")), neutral);
}

// checkServiceList converts to true when it refuses the answer. Three empty lists are accepted,
// since an empty collection is still a complete answer. A record without an id, a null answer and
// a map whose disc list is null are refused.
TEST(CollectionComparisonTest, OnlyACompleteListIsCompared)
{
    // Builds an answer with all three keys present, so only the discs passed in decide the
    // outcome.
    const auto lists = [](const CollectionItemList &discs) {
        return QVariant(QVariantMap{{QStringLiteral("discItems"), QVariant::fromValue(discs)},
                                    {QStringLiteral("serieItems"), QVariant::fromValue(CollectionItemList())},
                                    {QStringLiteral("movieItems"), QVariant::fromValue(CollectionItemList())}});
    };
    EXPECT_FALSE(CollectionComparison::checkServiceList(lists({DiscItem::discTitleWithServiceId(QStringLiteral("D1"))})));
    EXPECT_FALSE(CollectionComparison::checkServiceList(lists({})));
    EXPECT_TRUE(CollectionComparison::checkServiceList(lists({DiscItem::discTitleWithServiceId({})})));
    EXPECT_TRUE(CollectionComparison::checkServiceList(QVariant()));
    EXPECT_TRUE(CollectionComparison::checkServiceList(QVariantMap{{QStringLiteral("discItems"), QVariant()}}));
}

} // namespace
