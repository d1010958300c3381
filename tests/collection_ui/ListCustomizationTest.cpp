// The list-row customisation: its resource against the records, the preview lines, what each
// row offers, and a pick from the screen down to the stored setting and the redraw notice.
#include "CollectionUiFixture.h"

#include "collection-ui/FVCollectionItemCellSettingsViewController.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableViewCell.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVMoviesTableView.h"

#include <QSet>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using ListCustomizationTest = CollectionUiTest;

// Checks the chain behind list-row customisation: a resource names options, separators and
// defaults, the settings screen offers them, and the settings store holds one value for each row
// key. A row key joins a record kind and a slot, as in MovieItemUpperRow1. The helpers find a
// settings row by its key and list what it offers, so the tests need no row positions. The store
// is shared, so tests that write to it call clearRowKeys first; the pick test then follows a
// choice from a tap to the store, the notice and the preview.
QVariantMap rowForKey(const FVCollectionItemCellSettingsViewController &screen, const QString &key)
{
    for (const QVariant &section : screen.items())
        for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList())
            if (row.toMap().value(QStringLiteral("key")).toString() == key)
                return row.toMap();
    return {};
}

QStringList choiceKeys(const FVCollectionItemCellSettingsViewController &screen, const QString &rowKey)
{
    // Collects just the option keys, in the order offered. An unknown row key is passed on as an
    // empty row, since rowForKey returns an empty map for it.
    QStringList keys;
    for (const QVariant &entry : screen.choicesForRow(rowForKey(screen, rowKey)))
        keys << entry.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

void clearRowKeys()
{
    // Three kinds with six slots each make the 18 keys that the resource test counts. They are
    // removed and not set to empty text, because the tests treat a missing value as "None".
    for (const char *prefix : {"DiscItem", "MovieItem", "SerieItem"})
        for (const char *slot : {"UpperRow1", "UpperRow2", "UpperRowSeparator", "LowerRow1", "LowerRow2", "LowerRowSeparator"})
            platform::SettingsStore::standard().removeValue(QString::fromLatin1(prefix) + QString::fromLatin1(slot));
}

TEST_F(ListCustomizationTest, ResourceNamesOnlyKnownPropertiesAndEveryRowKeyOnce)
{
    const QVariantMap resource = platform::PropertyList::readResource(FVCollectionItemCellSettingsViewController::resourceName)
                                     .value().toMap();
    const QVariantMap options = resource.value(QStringLiteral("options")).toMap();
    // Iterating a QVariantMap gives its values, so this gathers the separator texts and not their
    // names. The defaults store the text itself, which is what they are compared with below.
    const QStringList separatorTexts = [&] {
        QStringList texts;
        for (const QVariant &text : resource.value(QStringLiteral("separators")).toMap())
            texts << text.toString();
        return texts;
    }();
    // Keeps the loop over the options from passing on a resource that failed to load and came back
    // empty.
    ASSERT_GE(options.size(), 10);
    // A counter-check: if an unknown name were accepted, the check of each option's key below
    // would pass whatever the resource contained.
    EXPECT_FALSE(CollectionItem::isKnownValueKey(QStringLiteral("noSuchProperty")));
    EXPECT_FALSE(MovieItem::create()->valueForKey(QStringLiteral("noSuchProperty")).isValid());
    const QStringList kinds{QStringLiteral("discItem"), QStringLiteral("movieItem"), QStringLiteral("serieItem")};
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(CollectionItem::isKnownValueKey(it.key()));
        // The preview lines are put together from these samples, so an option without one would
        // leave a gap there.
        EXPECT_FALSE(it.value().toMap().value(QStringLiteral("sample")).toString().isEmpty());
        // A misspelt kind would match no record. An option without this list passes, as there is
        // nothing to go through.
        for (const QVariant &kind : it.value().toMap().value(QStringLiteral("available")).toList())
            EXPECT_TRUE(kinds.contains(kind.toString()));
    }

    // The row keys the records use, from the records themselves.
    QSet<QString> rowKeys;
    for (const CollectionItemPtr &record : {CollectionItemPtr(DiscItem::create()), CollectionItemPtr(MovieItem::create()),
                                            CollectionItemPtr(SerieItem::create())})
        for (qint64 slot = 0; slot < 6; ++slot)
            rowKeys.insert(record->listCustomizationKeyForType(slot));
    // Three records with six slots each. Two slots sharing a key would fall together in the set
    // and make it smaller than 18.
    ASSERT_EQ(rowKeys.size(), 18);

    QSet<QString> defaultKeys;
    const QVariantMap defaults = resource.value(QStringLiteral("defaults")).toMap();
    // A QVariantMap returns its keys sorted, so the list of kinds above has to stay in
    // alphabetical order for this comparison.
    EXPECT_EQ(QStringList(defaults.keys()), kinds);
    for (auto kind = defaults.cbegin(); kind != defaults.cend(); ++kind) {
        const QVariantMap values = kind.value().toMap();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            defaultKeys.insert(it.key());
            // The end of the key decides what its value must be: a separator's default is one of
            // the separator texts, any other default is the key of an option.
            if (it.key().endsWith(QLatin1String("Separator")))
                EXPECT_TRUE(separatorTexts.contains(it.value().toString()));
            else
                EXPECT_TRUE(options.contains(it.value().toString()));
        }
    }
    // Equality works both ways: a record key without a default fails, and so does a default that
    // no record reads.
    EXPECT_EQ(defaultKeys, rowKeys);

    // Each settings row edits one of those keys, of its own kind, and is read as translated.
    FVCollectionItemCellSettingsViewController screen;
    QSet<QString> edited;
    for (const QVariant &section : screen.items()) {
        EXPECT_FALSE(section.toMap().value(QStringLiteral("header")).toString().startsWith(QLatin1String("(!)")));
        for (const QVariant &value : section.toMap().value(QStringLiteral("rows")).toList()) {
            const QVariantMap row = value.toMap();
            const QString key = row.value(QStringLiteral("key")).toString();
            edited.insert(key);
            // The row's type picks the kind's defaults. An unknown type gives an empty map and
            // fails here too, and so does a disc key listed in a movie row.
            EXPECT_TRUE(defaults.value(row.value(QStringLiteral("type")).toString()).toMap().contains(key)) << qPrintable(key);
            // The flag separates rows that choose a value from rows that choose a separator, so it
            // must agree with the key's ending.
            EXPECT_EQ(row.value(QStringLiteral("isData")).toBool(), !key.endsWith(QLatin1String("Separator")));
            EXPECT_FALSE(row.value(QStringLiteral("title")).toString().startsWith(QLatin1String("(!)")));
        }
    }
    // Together with the check in the loop this means that no record key lacks a settings row and
    // that no row edits a key the records do not use.
    EXPECT_EQ(edited, rowKeys);
    for (const QVariant &option : screen.options())
        EXPECT_FALSE(option.toMap().value(QStringLiteral("title")).toString().startsWith(QLatin1String("(!)")));
}

TEST_F(ListCustomizationTest, PreviewLinesJoinTwoValuesOnlyAndValueTextsFollowTheStore)
{
    clearRowKeys();
    // One screen serves all the cases below while the store changes under it, so the preview and
    // the value texts have to be read from the store at the time of the call.
    FVCollectionItemCellSettingsViewController screen;
    platform::SettingsStore &store = platform::SettingsStore::standard();
    const QString upper1 = QStringLiteral("MovieItemUpperRow1");
    const QString upper2 = QStringLiteral("MovieItemUpperRow2");
    const QString separator = QStringLiteral("MovieItemUpperRowSeparator");
    // Takes the expected text from the loaded options, so the cases do not break when a sample in
    // the resource is reworded.
    const auto sample = [&](const char *option) {
        return screen.options().value(QString::fromLatin1(option)).toMap().value(QStringLiteral("sample")).toString();
    };
    struct Case {
        const char *first;
        const char *second;
        const char *separator;
        QString line;
    };
    // A separator appears only between two values, so a lone value is shown without it. Two values
    // without a stored separator are joined by a space.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, QString()},
        {"productionYear", nullptr, " | ", sample("productionYear")},
        {nullptr, "runningTimeString", " | ", sample("runningTimeString")},
        {"productionYear", "runningTimeString", nullptr, sample("productionYear") + " " + sample("runningTimeString")},
        {"productionYear", "runningTimeString", ", ", sample("productionYear") + ", " + sample("runningTimeString")},
        // A key path that names no option has no sample.
        {"productionYear", "noSuchProperty", " | ", sample("productionYear")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        for (auto [key, value] : {std::pair{upper1, c.first}, std::pair{upper2, c.second}, std::pair{separator, c.separator}}) {
            // A null pointer in a case stands for a key that is not stored, so it removes what the
            // case before it wrote.
            if (value)
                store.setValue(key, QString::fromLatin1(value));
            else
                store.removeValue(key);
        }
        EXPECT_EQ(screen.previewLine(upper1, upper2, separator), c.line);
    }
    // Value texts: the chosen option's title, the separator's name, else "None".
    EXPECT_EQ(screen.valueTextForRow(rowForKey(screen, upper1)), QStringLiteral("Year"));
    // The last case left a key in the second position that names no option, and such a value reads
    // as "None", just as a missing one does.
    EXPECT_EQ(screen.valueTextForRow(rowForKey(screen, upper2)), QStringLiteral("None"));
    EXPECT_EQ(screen.valueTextForRow(rowForKey(screen, separator)), QStringLiteral("Bar"));
    // A stored text that is not among the offered separators has no name to show, so it also reads
    // as "None".
    store.setValue(separator, QStringLiteral(" ~ "));
    EXPECT_EQ(screen.valueTextForRow(rowForKey(screen, separator)), QStringLiteral("None"));
}

TEST_F(ListCustomizationTest, ChoicesLeaveOutValuesTakenInTheKindAndOptionsOfOtherKinds)
{
    clearRowKeys();
    platform::SettingsStore &store = platform::SettingsStore::standard();
    // Two values are taken, each in a different kind: the year in a movie position and the running
    // time in a disc position. Each can then be looked for both in its own kind and in another
    // one.
    store.setValue(QStringLiteral("MovieItemUpperRow1"), QStringLiteral("productionYear"));
    store.setValue(QStringLiteral("DiscItemLowerRow2"), QStringLiteral("runningTimeString"));
    FVCollectionItemCellSettingsViewController screen;

    const QStringList movieOwn = choiceKeys(screen, QStringLiteral("MovieItemUpperRow1"));
    const QStringList movieOther = choiceKeys(screen, QStringLiteral("MovieItemLowerRow1"));
    const QStringList disc = choiceKeys(screen, QStringLiteral("DiscItemUpperRow1"));
    const QStringList serie = choiceKeys(screen, QStringLiteral("SerieItemUpperRow1"));
    // The own choice stays offered; the other positions of the kind lose it; other kinds keep it.
    EXPECT_TRUE(movieOwn.contains(QStringLiteral("productionYear")));
    EXPECT_FALSE(movieOther.contains(QStringLiteral("productionYear")));
    EXPECT_TRUE(disc.contains(QStringLiteral("productionYear")));
    EXPECT_FALSE(disc.contains(QStringLiteral("runningTimeString")));
    // The running time is taken in a disc position alone, so movies still offer it. The line above
    // shows that the other disc positions do not.
    EXPECT_TRUE(movieOther.contains(QStringLiteral("runningTimeString")));
    // "available" limits kinds.
    EXPECT_TRUE(movieOther.contains(QStringLiteral("tagline")));
    EXPECT_FALSE(disc.contains(QStringLiteral("tagline")));
    EXPECT_FALSE(serie.contains(QStringLiteral("tagline")));
    EXPECT_TRUE(disc.contains(QStringLiteral("edition")));
    EXPECT_TRUE(serie.contains(QStringLiteral("network")));

    QVariant chosen;
    // The second argument receives the entry that is currently stored for the row.
    screen.choicesForRow(rowForKey(screen, QStringLiteral("MovieItemUpperRow1")), &chosen);
    EXPECT_EQ(chosen.toMap().value(QStringLiteral("key")).toString(), QStringLiteral("productionYear"));
    // The same variable is passed again while it still holds the year, so the call has to clear it
    // when nothing is stored for the row.
    screen.choicesForRow(rowForKey(screen, QStringLiteral("MovieItemUpperRow2")), &chosen);
    EXPECT_FALSE(chosen.isValid());
    // Separators offer their texts under their names.
    store.setValue(QStringLiteral("MovieItemUpperRowSeparator"), QStringLiteral(", "));
    const QVariantList separators = screen.choicesForRow(rowForKey(screen, QStringLiteral("MovieItemUpperRowSeparator")), &chosen);
    // Separators are not thinned out the way values are: the row offers as many as the screen
    // knows, including the one in use.
    EXPECT_EQ(separators.size(), screen.separators().size());
    EXPECT_EQ(chosen.toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Comma"));
}

TEST_F(ListCustomizationTest, PickStoresTheChoiceRedrawsAndAnnounces)
{
    clearRowKeys();
    platform::SettingsStore &store = platform::SettingsStore::standard();
    // Two values without a separator, so the preview must join them with a space. The second one
    // is the value the test changes.
    store.setValue(QStringLiteral("DiscItemUpperRow1"), QStringLiteral("productionYear"));
    store.setValue(QStringLiteral("DiscItemUpperRow2"), QStringLiteral("edition"));
    int announced = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        FVCollectionItemsListTableViewController::cellSettingsDidChangeNotification, nullptr,
        [&announced](const platform::Notification &) { ++announced; });

    ScreenHarness screen;
    auto *settings = new FVCollectionItemCellSettingsViewController;
    auto *navigation = new FVBaseNavigationController(settings);
    screen.show(navigation);
    // Looks the cell up again on each call, since a redraw may replace it. The fallback text makes
    // a missing cell readable in the failure message.
    const auto previewUpper = [&] {
        auto *cell = dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(settings->moviesTableView(), 0, 0));
        return cell ? cell->subLabel1()->text() : QStringLiteral("no cell");
    };
    // The samples of the two stored options, before anything is picked. The later previews are
    // measured against this starting point.
    EXPECT_EQ(previewUpper(), QStringLiteral("2021 Special Edition"));

    // Section 0 is the disc titles; row 1 their upper second value.
    ASSERT_TRUE(screen.tapRow(settings->tableView(), 0, 1));
    auto *chooser = dynamic_cast<Chooser *>(navigation->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), QStringLiteral("Upper Line, Second Value"));
    // The chooser opens with the stored value already selected.
    EXPECT_EQ(chooser->choosed().value(0).toMap().value(QStringLiteral("key")).toString(), QStringLiteral("edition"));
    const QVariantList entries = chooser->items();
    // The search compares whole maps, so the entry must hold exactly this key and title. With a
    // further field it would not be found and the index would be -1, which the next check catches.
    const qsizetype barcode = entries.indexOf(QVariantMap{{QStringLiteral("key"), QStringLiteral("barcode")},
                                                          {QStringLiteral("title"), QStringLiteral("Barcode")}});
    ASSERT_GE(barcode, 0);
    // Row 0 of the choice list is "None"; the entries follow in section 1.
    ASSERT_TRUE(screen.tapRow(chooser->tableView(), 1, int(barcode)));
    // From here the effects of one pick are checked in turn: the stored key, the return to the
    // settings screen, a single notice, the row's value text and the redrawn preview.
    EXPECT_EQ(store.value(QStringLiteral("DiscItemUpperRow2")).toString(), QStringLiteral("barcode"));
    EXPECT_EQ(navigation->topViewController(), settings);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ScreenHarness::cellAt(settings->tableView(), 0, 1)->detailTextLabel()->text(), QStringLiteral("Barcode"));
    EXPECT_EQ(previewUpper(), QStringLiteral("2021 5051892123456"));

    // "None" removes the key.
    ASSERT_TRUE(screen.tapRow(settings->tableView(), 0, 1));
    // The second tap opens the list of choices anew, so the pointer is fetched again; the one from
    // the first pick must not be used any more.
    chooser = dynamic_cast<Chooser *>(navigation->topViewController());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(screen.tapRow(chooser->tableView(), 0, 0));
    // The value must be gone from the store, not saved as empty text, so that the row counts as
    // having no choice.
    EXPECT_FALSE(store.value(QStringLiteral("DiscItemUpperRow2")).isValid());
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(ScreenHarness::cellAt(settings->tableView(), 0, 1)->detailTextLabel()->text(), QStringLiteral("None"));
    // With one value left the joining space disappears as well.
    EXPECT_EQ(previewUpper(), QStringLiteral("2021"));
}

TEST_F(ListCustomizationTest, Screenshots)
{
    clearRowKeys();
    platform::SettingsStore &store = platform::SettingsStore::standard();
    // Copies the resource's defaults into the store after clearing it, so the pictures show the
    // default rows and not what an earlier test has stored.
    const QVariantMap defaults = platform::PropertyList::readResource(FVCollectionItemCellSettingsViewController::resourceName)
                                     .value().toMap().value(QStringLiteral("defaults")).toMap();
    for (const QVariant &kind : defaults) {
        const QVariantMap values = kind.toMap();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    // Goes through both devices and both themes, which makes four screens, each with its own
    // harness and a new settings controller.
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            ScreenHarness screen(device, theme);
            auto *settings = new FVCollectionItemCellSettingsViewController;
            settings->setTitle(QStringLiteral("List customization"));
            screen.show(new FVBaseNavigationController(settings));
            screen.saveScreenshot(QStringLiteral("list-customization"));
        }
    }
}

} // namespace
} // namespace filvano::test
