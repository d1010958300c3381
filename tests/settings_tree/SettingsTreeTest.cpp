// The shipped settings tree resource and how rows are filtered for the device and the account.
#include "SettingsFixture.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "settings-ui/SettingsTree.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Context = SettingsTree::Context;

// Checks the settings tree both as shipped data and as filtered for a given context. The first
// test loads the real resource, gathers the setting names the program knows and the operations it
// offers, then walks each row and holds its keys, selectors, screens and texts against them. The
// others feed hand-made rows to isRowVisible and sections to see which rows stay on a device or
// account, and what is left of a section whose rows are gone. The last ones expect the process to
// stop when a resource or screen key is missing.
class SettingsTreeTest : public SettingsFixture {};

// Walks every row of every screen of the tree.
void forEachRow(const QVariantMap &tree, const std::function<void(const QString &, int, const QVariantMap &)> &visit)
{
    // The visitor gets the screen's key, the section's position and the row. The position counts
    // sections as they stand in the resource, before filtering, so it can differ from the one on
    // screen. A section without items is passed over but still counted.
    for (auto screen = tree.constBegin(); screen != tree.constEnd(); ++screen) {
        const QVariantList sections = screen.value().toList();
        for (int section = 0; section < sections.size(); ++section)
            for (const QVariant &row : sections.at(section).toMap().value(QStringLiteral("items")).toList())
                visit(screen.key(), section, row.toMap());
    }
}

TEST_F(SettingsTreeTest, EveryRowOfTheShippedTreeIsKnownAndLocalized)
{
    const QVariantMap tree = SettingsTree::load(SettingsController::className);
    // A new row type in the resource has to be added here as well, or each row using it fails.
    const QSet<QString> types{QStringLiteral("action"), QStringLiteral("action-arr"), QStringLiteral("defaults-bool"),
                              QStringLiteral("defaults-options"), QStringLiteral("sub-section")};
    // A defaults key is a known setting when the first-run defaults hold it or the settings store
    // reads it under that exact name (each reader here sees the value the test stored).
    QSet<QString> known;
    // Only the names matter here; the default values are not looked at.
    for (const QString &key : platform::PropertyList::readResource(QStringLiteral("StandardDefaults")).value().toMap().keys())
        known << key;
    platform::SettingsStore &store = settings().defs();
    const QList<std::pair<QString, std::function<bool()>>> readers{
        {QStringLiteral("UseSystemApplicationThemeDefaultsKey"), [] { return settings().useSystemApplicationTheme(); }},
        {QStringLiteral("ShowCompletenessInListDefaultsKey"), [] { return settings().showCompletenessInList(); }},
        {QStringLiteral("PersonsSortByLastNameDefaultsKey"), [] { return settings().sortPersonsByLastName(); }},
        {QStringLiteral("PersonsDisplayFirstLastNameDefaultsKey"), [] { return settings().displayPersonsFirstLastName(); }},
        {QStringLiteral("dFVNestDiscTitleBoxSets"), [] { return settings().isNestDiscTitleBoxSets(); }},
        {QStringLiteral("dFVDisplayBoxSetContainer"), [] { return settings().isDisplayBoxSetContainer(); }},
        {QStringLiteral("CoverFlowVerticalRowsCountDefaultsKey"), [] { return settings().coverFlowVerticalRowsCount() == 3; }},
        {QStringLiteral("dFVApplicationTheme"), [] { return settings().applicationTheme() == FVThemeManager::blackTheme; }},
    };
    for (const auto &[key, reads] : readers) {
        // Each reader needs a value it can tell apart: the row count is compared with 3, the theme
        // with the black theme, and the remaining readers return a switch, for which true is
        // stored.
        store.setValue(key, key == QStringLiteral("CoverFlowVerticalRowsCountDefaultsKey") ? QVariant(qint64(3))
                            : key == QStringLiteral("dFVApplicationTheme")                  ? QVariant(FVThemeManager::blackTheme)
                                                                                            : QVariant(true));
        // Done after the write and before the read, so that the reader starts from a new shared
        // manager and not from one that was in use before the value was stored.
        UserDefaultsManager::resetSharedManager();
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(reads());
        known << key;
    }

    // The operations of the row actions; the screen runs those it already has.
    const QSet<QString> operations{
        QStringLiteral("synchronize"), QStringLiteral("coverSizeChanged:"), QStringLiteral("personsLimitChanged:"),
        QStringLiteral("checkCoverFlowVerticalRowsCount:"), QStringLiteral("updateStatistics"),
        QStringLiteral("notifyPersonsSortSettingsDidChange"), QStringLiteral("notifyPersonsDisplaySettingsDidChange"),
        QStringLiteral("reloadTitles"), QStringLiteral("onDiscSettingsDidChange"), QStringLiteral("updateProfilesDidChange"),
        QStringLiteral("automaticSynchronizationDidChange"), QStringLiteral("displayBackdropsDidChange"),
        QStringLiteral("nestDiscTitleBoxSetsDidChange:"), QStringLiteral("displayBoxSetContainerDidChange:"),
        QStringLiteral("useSystemApplicationThemeDidChange:"), QStringLiteral("showCompletenessInListDidChange:"),
        QStringLiteral("preferOriginalTitleDidChange:"), QStringLiteral("countryDidPress:"), QStringLiteral("languageDidPress:"),
        QStringLiteral("editUserProfile:"), QStringLiteral("importData"), QStringLiteral("importBoxSets"),
        QStringLiteral("emailCollection"), QStringLiteral("logout"), QStringLiteral("parentalControl")};
    // The list is held against the code from both sides: here each operation the controller offers
    // must be listed, and in the walk below each selector a row names must be both listed and
    // offered. A renamed operation therefore fails even if no row uses it.
    for (const QString &name : SettingsController::operationNames())
        EXPECT_TRUE(operations.contains(name)) << name.toStdString();
    // Screens other parts register later; until then their rows open nothing.
    const QSet<QString> pendingScreens{QStringLiteral("RemoteSettings"), QStringLiteral("DownloadsSettings"),
                                       QStringLiteral("SocialSettings")};

    // Both collections are filled during the walk and checked after it, because they answer
    // whether something occurs anywhere in the tree, which no single row can tell.
    QSet<QString> shownInfo;
    QMap<QString, QString> selectorOfKey;
    forEachRow(tree, [&](const QString &screen, int section, const QVariantMap &row) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(screen, row.value(QStringLiteral("title")).toString()).toStdString());
        EXPECT_TRUE(types.contains(row.value(QStringLiteral("type")).toString()));
        const QString key = row.value(QStringLiteral("defaults-key")).toString();
        // Rows that store no setting, such as plain actions, have no key to check.
        if (!key.isEmpty()) {
            EXPECT_TRUE(known.contains(key)) << "unknown setting " << key.toStdString();
        }
        // A text starting with this mark is one the lookup found no translation for, so the check
        // covers rows, their footers and their options alike.
        for (const QString &text : {row.value(QStringLiteral("title")).toString(), row.value(QStringLiteral("options-footer")).toString()})
            EXPECT_FALSE(text.startsWith(QStringLiteral("(!)"))) << "untranslated " << text.toStdString();
        for (const QVariant &option : row.value(QStringLiteral("options")).toList())
            EXPECT_FALSE(option.toMap().value(QStringLiteral("title")).toString().startsWith(QStringLiteral("(!)")));
        // A sub-section opens another screen of the same tree by its key. A key the tree lacks
        // would stop the program when the row is opened, as the last test shows.
        if (row.value(QStringLiteral("type")) == QStringLiteral("sub-section")) {
            EXPECT_TRUE(tree.contains(row.value(QStringLiteral("key")).toString()));
        }
        const QString selector = row.value(QStringLiteral("action-selector")).toString();
        if (!selector.isEmpty()) {
            EXPECT_TRUE(operations.contains(selector)) << selector.toStdString();
            EXPECT_TRUE(SettingsController::operationNames().contains(selector)) << "no operation " << selector.toStdString();
        }
        // A later row with the same key replaces the earlier one, so the map holds one selector
        // for each setting.
        if (!key.isEmpty() && !selector.isEmpty())
            selectorOfKey.insert(key, selector);
        // A row can name its screen in either of two ways, and both are looked up alike. A name
        // must be registered already or stand in the pending list.
        for (const QString &screenKey : {QStringLiteral("action-view-controller"), QStringLiteral("view-controller-storyboard-identifier")}) {
            const QString name = row.value(screenKey).toString();
            if (!name.isEmpty()) {
                EXPECT_TRUE(platform::Registry::shared().hasController(name) || pendingScreens.contains(name)) << name.toStdString();
            }
        }
        const QString info = row.value(QStringLiteral("show-info")).toString();
        // Rows without the entry add an empty text, which does no harm since the check after the
        // walk looks for given names.
        shownInfo << info;
        if (info == QStringLiteral("sync")) {
            EXPECT_EQ(screen, SettingsController::rootKey);
            // Sections count from 0, so 1 is the second. Moving the sync row to another section of
            // the root screen would part it from its Cancel button.
            EXPECT_EQ(section, 1) << "the Cancel button sits in the second section's header";
            EXPECT_EQ(row.value(QStringLiteral("type")), QStringLiteral("action"));
            EXPECT_TRUE(row.value(QStringLiteral("show-activity-indicator")).toBool());
            EXPECT_EQ(selector, QStringLiteral("synchronize"));
        }
    });
    // The walk can only judge rows that exist. This loop notices when a row that shows one of
    // these values has vanished from the resource.
    for (const char *info : {"sync", "parental", "settingsCountry", "settingsLanguage", "promptForPersonalization", "remote"})
        EXPECT_TRUE(shownInfo.contains(QString::fromLatin1(info))) << info;
    // These settings need their follow-up action: with the right key but a wrong selector the row
    // would still store its value, and the walk above would accept it.
    EXPECT_EQ(selectorOfKey.value(QStringLiteral("SyncCoverSize")), QStringLiteral("coverSizeChanged:"));
    EXPECT_EQ(selectorOfKey.value(QStringLiteral("SyncPersonsLimit")), QStringLiteral("personsLimitChanged:"));
    EXPECT_EQ(selectorOfKey.value(QStringLiteral("DisplayBackdrops")), QStringLiteral("displayBackdropsDidChange"));
    EXPECT_EQ(selectorOfKey.value(QStringLiteral("kPreferOriginalTitle")), QStringLiteral("preferOriginalTitleDidChange:"));
    // Headers and footers belong to sections, which the row walk does not report, so the root
    // screen's are checked here.
    for (const auto &section : tree.value(SettingsController::rootKey).toList())
        for (const QString &text : {section.toMap().value(QStringLiteral("header")).toString(),
                                    section.toMap().value(QStringLiteral("footer")).toString()})
            EXPECT_FALSE(text.startsWith(QStringLiteral("(!)"))) << text.toStdString();
}

TEST_F(SettingsTreeTest, RowsAreShownOnlyWhereTheyFit)
{
    // The default context is the base case: a phone at scale 2 with a full account and system
    // appearance. Each of the others changes a single field, so a differing result can be put down
    // to that field.
    const Context phone;
    Context pad = phone;
    pad.pad = true;
    Context scale3 = phone;
    scale3.scale = 3;
    Context anonymous = phone;
    anonymous.anonymousUser = true;
    Context noSystemAppearance = phone;
    noSystemAppearance.systemAppearance = false;
    struct Case {
        const char *name;
        QVariantMap row;
        Context context;
        bool shown;
    };
    // Builds a row with one entry, so that no second condition can hide it.
    const auto with = [](const char *key, const QVariant &value) { return QVariantMap{{QString::fromLatin1(key), value}}; };
    // A visibility entry works in both directions, so false is not the same as leaving it out:
    // visibility-retina true shows the row at scale 2 and hides it at 3, false does the reverse,
    // and a row without the entry is shown in the base context.
    const QList<Case> cases{
        {"plain row", {}, phone, true},
        {"tablet row on a phone", with("visibility-dev", "ipad"), phone, false},
        {"tablet row on a tablet", with("visibility-dev", "ipad"), pad, true},
        {"phone row on a tablet", with("visibility-dev", "iphone"), pad, false},
        {"retina row at 2x", with("visibility-retina", true), phone, true},
        {"retina row at 3x", with("visibility-retina", true), scale3, false},
        {"non-retina row at 3x", with("visibility-retina", false), scale3, true},
        {"non-retina row at 2x", with("visibility-retina", false), phone, false},
        {"debug row", with("only_in_debug", true), phone, false},
        {"full accounts only, full account", with("visibility-anonymous-user", true), phone, true},
        {"full accounts only, throw-away", with("visibility-anonymous-user", true), anonymous, false},
        {"throw-away only, throw-away", with("visibility-anonymous-user", false), anonymous, true},
        {"throw-away only, full account", with("visibility-anonymous-user", false), phone, false},
        {"system theme row", with("visibility-higher-iOS12", true), phone, true},
        {"system theme row without one", with("visibility-higher-iOS12", true), noSystemAppearance, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsTree::isRowVisible(c.row, c.context), c.shown);
    }
}

TEST_F(SettingsTreeTest, EmptiedSectionsKeepTheirTextsOrGo)
{
    // The default context hides debug rows, so both sections below lose their single row.
    const QVariantMap debugRow{{QStringLiteral("title"), QStringLiteral("Debug")}, {QStringLiteral("only_in_debug"), true}};
    const QVariantMap tree{{QStringLiteral("root"),
                            QVariantList{QVariantMap{{QStringLiteral("header"), QStringLiteral("Kept")},
                                                     {QStringLiteral("items"), QVariantList{debugRow}}},
                                         QVariantMap{{QStringLiteral("items"), QVariantList{debugRow}}}}}};
    const QVariantList sections = SettingsTree::sections(tree, QStringLiteral("root"), Context());
    // The section with a header survives, and the one that had nothing but rows is dropped whole.
    // The survivor has no items entry left, not even an empty list, which the comparison of the
    // full map makes sure of.
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.first().toMap(), (QVariantMap{{QStringLiteral("header"), QStringLiteral("Kept")}}));
}

using SettingsTreeDeathTest = SettingsTreeTest;

// The suite has its own name because GoogleTest runs suites ending in DeathTest before the others,
// while the fixture stays the same.
TEST_F(SettingsTreeDeathTest, AMissingResourceOrScreenKeyStops)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, instead of going on from a bare fork, which is unreliable once threads are
    // running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SettingsTree::load(QStringLiteral("NoSuchSettingsTree")), "Can't load plist");
    const QVariantMap tree = SettingsTree::load(SettingsController::className);
    EXPECT_DEATH(SettingsTree::sections(tree, QStringLiteral("nowhere"), Context()), "Can't find key 'nowhere' in plist");
    // The screen reads its own key: a sub-screen row naming a key the tree lacks stops the same way.
    SettingsController screen;
    screen.setPlistKey(QStringLiteral("nowhere"));
    EXPECT_DEATH(screen.generateContent(), "Can't find key 'nowhere' in plist");
}

} // namespace
} // namespace filvano::test
