/*
 * Shows which networks get a post after a title is added or watched, and lets the user log out of
 * the networks' sessions. m_sections holds row identifiers and drives the whole table: counts,
 * cells and taps look their row up there, so updateSections() has to run before the table is
 * reloaded. A tap on a post row opens a Chooser tagged with that row, and the chooser() callback
 * uses the tag to store the answer under the right setting. The stored values live in the standard
 * SettingsStore and are read again whenever a post cell is made.
 */
#include "settings-ui/SocialSettings.h"

#include "account/FacebookSessionManager.h"
#include "friends/SocialService.h"
#include "platform/devices/TwitterKit.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "settings/AccountSettings.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// The name is localized here, once, so the map can go to the chooser and to a cell's label as it
// stands. The value is what gets stored.
QVariantMap option(qint64 value, const QString &name)
{
    return {{QStringLiteral("name"), platform::localized(name)}, {QStringLiteral("value"), value}};
}

QString rowTitle(const QString &row)
{
    return platform::localized(row == SocialSettings::rowPostOnAdd ? QStringLiteral("Adding a title")
                                                                   : QStringLiteral("Setting title watched"));
}

} // namespace

// "Ask me" has to stay the last option with the value 4: currentChoice() writes 4 and returns the
// last entry as its match.
SocialSettings::SocialSettings(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent),
      m_postOptions{option(0, QStringLiteral("No")), option(1, QStringLiteral("Facebook only")),
                    option(2, QStringLiteral("Twitter only")), option(3, QStringLiteral("Facebook & Twitter")),
                    option(4, QStringLiteral("Ask me"))}
{
}

void SocialSettings::registerScreen()
{
    platform::Registry::shared().registerController(QStringLiteral("SocialSettings"), [] { return new SocialSettings; });
}

void SocialSettings::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Social Networks")));
    updateSections();
    applicationThemeDidChange();
}

void SocialSettings::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::socialSettings);
}

void SocialSettings::updateSections()
{
    // The list is built anew each time. The two post rows are always section 0; the log-out rows
    // follow as section 1 only when there is at least one, so no empty section appears.
    m_sections = {QStringList{rowPostOnAdd, rowPostOnWatched}};
    QStringList sessions;
    // A user signed in with Facebook keeps that session: it is the account's own.
    if (AccountSettings::shared().loginType() == 1 && FacebookSessionManager::sharedManager().isSessionOpened())
        sessions << rowFacebookLogout;
    // Without a shared kit there is no session to ask about, and the row is left out.
    if (TwitterKit *kit = TwitterKit::shared(); kit && kit->hasLoggedInUser())
        sessions << rowTwitterLogout;
    if (!sessions.isEmpty())
        m_sections << sessions;
}

// Searches by value, so callers need not assume that a value equals its position in the list.
int SocialSettings::indexOfObjectWithValue(qint64 value) const
{
    for (int index = 0; index < m_postOptions.size(); ++index)
        if (m_postOptions.at(index).toMap().value(QStringLiteral("value")).toLongLong() == value)
            return index;
    return -1;
}

// Every row other than rowPostOnAdd maps to the watched setting, so callers pass one of the two
// post rows only.
QString SocialSettings::settingKey(const QString &row)
{
    return row == rowPostOnAdd ? SocialService::postTypeAddTitle : SocialService::postTypeWatchedTitle;
}

// Can write to the store although it is called while cells are drawn. With nothing stored the
// value counts as 0, "No", and the store is left alone. A stored 7 matches no option, so 4 is
// saved in its place and "Ask me" returned.
QVariantMap SocialSettings::currentChoice(const QString &row)
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    const QString key = settingKey(row);
    const QVariant stored = store.value(key);
    const int index = indexOfObjectWithValue(stored.isValid() ? stored.toLongLong() : 0);
    if (index >= 0)
        return m_postOptions.at(index).toMap();
    // The posting service posts nothing for such a value; the screen shows and keeps "Ask me".
    store.setValue(key, qint64(4));
    return m_postOptions.last().toMap();
}

int SocialSettings::numberOfRowsInSection(platform::TableView *, int section)
{
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).size()) : 0;
}

QString SocialSettings::titleForHeaderInSection(platform::TableView *, int section)
{
    // The header is found by the section's first row rather than by its number; value(0) gives an
    // empty string for an empty section, which matches nothing.
    if (section >= 0 && section < m_sections.size() && m_sections.at(section).value(0) == rowPostOnAdd)
        return platform::localized(QStringLiteral("Create post when:"));
    return {};
}

platform::TableViewCell *SocialSettings::postCell(const QString &row)
{
    const QString theme = applicationTheme();
    auto &themes = FVThemeManager::sharedManager();
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, {}, theme);
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(rowTitle(row));
    // Reading the choice here is what makes a plain reloadData() show a new answer after the
    // chooser closes.
    cell->detailTextLabel()->setText(currentChoice(row).value(QStringLiteral("name")).toString());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
    return cell;
}

platform::TableViewCell *SocialSettings::logoutCell(const QString &row)
{
    const QString theme = applicationTheme();
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, {}, theme);
    // The "%@" marks where the localized "Log out" goes, so a translation can place it before or
    // after the network's name. Untranslated, the row reads "Facebook Log out".
    const QString network = row == rowFacebookLogout ? QStringLiteral("Facebook %@") : QStringLiteral("Twitter %@");
    cell->textLabel()->setText(platform::localized(network).replace(QStringLiteral("%@"), platform::localized(QStringLiteral("Log out"))));
    cell->textLabel()->setTextAlignment(Qt::AlignCenter);
    cell->textLabel()->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewButtonColor, theme));
    return cell;
}

platform::TableViewCell *SocialSettings::cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    // value() gives an empty string for a position outside m_sections, which then falls through to
    // the check for an unknown row.
    const QString row = m_sections.value(indexPath.section()).value(indexPath.row());
    platform::TableViewCell *cell = nullptr;
    if (row == rowPostOnAdd || row == rowPostOnWatched)
        cell = postCell(row);
    else if (row == rowFacebookLogout || row == rowTwitterLogout)
        cell = logoutCell(row);
    // An unknown row stops a build with assertions; without them the table still gets a plain cell
    // instead of a null pointer, which the lines below would dereference.
    Q_ASSERT_X(cell, "SocialSettings", qPrintable(QStringLiteral("Empty cell for row: %1").arg(row)));
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, {}, applicationTheme());
    cell->setBackgroundColor(
        FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    return cell;
}

void SocialSettings::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString row = m_sections.value(indexPath.section()).value(indexPath.row());
    if (row == rowPostOnAdd || row == rowPostOnWatched) {
        // The current option is passed as the preselected item, and the row as the tag that comes
        // back in chooser().
        const QVariantMap current = currentChoice(row);
        auto *chooser = new Chooser(m_postOptions, QStringLiteral("name"), QString(), QVariantList{current}, QVariant(),
                                    false, this, row);
        chooser->setTitle(rowTitle(row));
        if (navigationController())
            navigationController()->pushViewController(chooser, true);
        return;
    }
    if (row == rowFacebookLogout)
        FacebookSessionManager::sharedManager().closeSessionAndClearTokenInformation();
    else if (row == rowTwitterLogout) {
        if (TwitterKit *kit = TwitterKit::shared())
            kit->logOutCurrentUser();
    } else {
        // No session was touched, so there is nothing to rebuild.
        return;
    }
    // The sessions are asked again first, so the row just used disappears, and its section with it
    // if it was the last one.
    updateSections();
    tableView->reloadData();
}

// An empty choice leaves the setting as it was and the chooser open. Otherwise the last chosen
// item counts, its value is stored under the key of the row in the tag, and the screen returns
// with its cells redrawn.
void SocialSettings::chooser(Chooser *, const QVariantList &choosedItems, bool, const QVariant &tag)
{
    if (choosedItems.isEmpty())
        return;
    platform::SettingsStore &store = platform::SettingsStore::standard();
    store.setValue(settingKey(tag.toString()), choosedItems.last().toMap().value(QStringLiteral("value")).toLongLong());
    store.synchronize();
    if (navigationController())
        navigationController()->popViewController(true);
    tableView()->reloadData();
}
