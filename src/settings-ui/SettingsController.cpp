/*
 * Shows one level of the settings tree as a table and carries out what its rows ask for. m_content
 * holds the sections for this screen's plist key, while m_info holds live state under short names
 * that rows refer to for their text or for being disabled. A notification about changed state
 * refreshes m_info and redraws, while a change of the logged-in user rebuilds the sections too.
 * Switches and option lists first write to the settings store and then pass the item, with its new
 * value added, to m_rowActions. A sub-section is another instance of the same class with a
 * different plist key, and only the top screen has the menu button, the footer and the Cancel
 * button.
 */
#include "settings-ui/SettingsController.h"

#include "account/LoginManager.h"
#include "account-ui/AccountScreens.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Application.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/Switch.h"
#include "platform/views/View.h"
#include "database/ParentalControl.h"
#include "service/User.h"
#include "settings-ui/ParentalControlSettings.h"
#include "settings-ui/SettingsOperations.h"
#include "settings-ui/SettingsRowActions.h"
#include "settings-ui/SettingsTree.h"
#include "settings/FilvanoSettings.h"
#include "settings/RemoteControlSettings.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncRunValues.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/controls/Chooser.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// "defaults-key" names an entry of the settings store, while "show-info" and "disable-on-info"
// name entries of m_info. "old-value" and "new-value" are put into an item by this code just
// before its action runs, so the action can see what changed.
const QString itemsKey = QStringLiteral("items");
const QString typeKey = QStringLiteral("type");
const QString titleKey = QStringLiteral("title");
const QString defaultsKeyKey = QStringLiteral("defaults-key");
const QString showInfoKey = QStringLiteral("show-info");
const QString disableOnInfoKey = QStringLiteral("disable-on-info");
const QString optionsKey = QStringLiteral("options");
const QString valueKey = QStringLiteral("value");
const QString oldValueKey = QStringLiteral("old-value");
const QString newValueKey = QStringLiteral("new-value");

const QString actionType = QStringLiteral("action");
const QString actionArrType = QStringLiteral("action-arr");
const QString boolType = QStringLiteral("defaults-bool");
const QString optionsType = QStringLiteral("defaults-options");
const QString subSectionType = QStringLiteral("sub-section");

QString localizedText(const char *text)
{
    return platform::localized(QString::fromLatin1(text));
}

// Rows are read from and written to this one store, so a value set by a switch or a chooser is
// what the next redraw finds.
platform::SettingsStore &store()
{
    return UserDefaultsManager::sharedManager().defs();
}

// The kind a row is drawn as: options and sub-sections look like rows with an arrow.
QString kindOf(const QVariantMap &item)
{
    // "defaults-options" and "sub-section" both become "action-arr", and other types stay as they
    // are. The result is part of the reuse identifier, so these rows share cells. What a tap does
    // depends on the original type, which didSelectRowAtIndexPath reads itself.
    const QString type = item.value(typeKey).toString();
    return type == optionsType || type == subSectionType ? actionArrType : type;
}

} // namespace

// Row actions work on the screen only through these callbacks. They capture this directly, which
// relies on m_rowActions being owned by this screen.
SettingsController::SettingsController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
    SettingsRowActions::Host host;
    host.screen = this;
    // The two callbacks differ: reloadRows gathers m_info again before drawing, while redrawRows
    // only draws with the entries already there.
    host.reloadRows = [this] { reloadData(); };
    host.redrawRows = [this] { tableView()->reloadData(); };
    host.deselectSelectedRow = [this](bool animated) { deselectSelectedRow(animated); };
    host.appearanceNeedsRefresh = [this] { setNeedRefreshAppearance(true); };
    host.performSegue = [this](const QString &identifier) { performSegueWithIdentifier(identifier, this); };
    m_rowActions = std::make_unique<SettingsRowActions>(std::move(host));
}

SettingsController::~SettingsController() = default;

const QStringList &SettingsController::operationNames()
{
    return SettingsOperations::operationNames();
}

void SettingsController::runActionForItem(const QVariantMap &item)
{
    m_rowActions->runActionForItem(item);
}

void SettingsController::openRemoteSettingsAnimated(bool animated)
{
    m_rowActions->openRemoteSettingsAnimated(animated);
}

// Handles a single identifier and ignores the rest. An anonymous user gets the form for creating a
// profile and other users the one for editing. With no logged-in user the test is false before
// isAnonymousUser is called, so the editing form is chosen.
void SettingsController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier != AlertMessages::editProfileSegue)
        return;
    const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
    platform::ViewController *form = makeAccountForm(
        {.type = user && user->isAnonymousUser() ? FVUserInputType::FVUserInputTypeCreateProfile
                                                 : FVUserInputType::FVUserInputTypeEditProfile,
         .user = user,
         .applicationTheme = applicationTheme()});
    auto *navigation = new FVBaseNavigationController(form);
    navigation->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                   : platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

// Ties a notification to a member function. Delivery is on the main queue because the handlers
// touch views, and the QPointer turns a late delivery into nothing once the screen is destroyed.
// The tokens are collected in m_observers.
void SettingsController::observe(const QString &name, void (SettingsController::*handler)())
{
    QPointer<SettingsController> self(this);
    m_observers.append(platform::NotificationCenter::defaultCenter().addObserver(
        name, nullptr,
        [self, handler](const platform::Notification &) {
            if (self)
                ((*self).*handler)();
        },
        &platform::DispatchQueue::main()));
}

void SettingsController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // The first three notifications affect only values and enabling, so a reload is enough. A
    // change of user goes to updateTableContent, which also renews the footer and the sections.
    observe(FVNetworkManager::activityChangedNotification, &SettingsController::reloadData);
    observe(ParentalControl::parentalLockChangedNotification, &SettingsController::reloadData);
    observe(RemoteControlSettings::remoteEnabledDidChangeNotification, &SettingsController::reloadData);
    observe(LoginManager::loggedInUserDidChangeNotification, &SettingsController::updateTableContent);
    // Settings can change while the application is in the background, so the values are gathered
    // again on return. With this as the context object, Qt drops the connection when the screen is
    // destroyed.
    if (auto *application = platform::Application::shared())
        connect(application, &platform::Application::willEnterForeground, this, &SettingsController::reloadData);
    // A sub-section skips this block: its title was set by openSubSection. A title already present
    // on the top screen is kept.
    if (isTopScreen()) {
        if (title().isEmpty())
            setTitle(localizedText("Settings"));
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::Image::named(QStringLiteral("NavigationMenuIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
            platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { menuButtonDidPress(); }, this));
        updateFooterView();
    }
    // The sections have to exist before the theme call, because that ends in a table reload.
    // m_info is filled a little later, by the reload in viewWillAppear.
    generateContent();
    applicationThemeDidChange();
}

void SettingsController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Runs on each appearance, so a value changed on a screen above this one, such as the parental
    // lock, is up to date when the user comes back.
    reloadData();
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void SettingsController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::settings);
}

QVariantMap SettingsController::tree() const
{
    return SettingsTree::load(resourceName());
}

// Replaces the sections completely. Values that optionChosen had written into an item through
// setItemAt are dropped with the old sections, while the choice itself remains in the settings
// store.
void SettingsController::generateContent()
{
    m_content = SettingsTree::sections(tree(), plistKey(), SettingsTree::currentContext());
}

// Gathers the live state into m_info and then redraws. For rows with "disable-on-info" the mere
// presence of an entry counts, whatever its value, so state that has ended must be removed and not
// set to false or to an empty text.
void SettingsController::reloadData()
{
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    const SyncRunValues &sync = FVNetworkManager::sharedManager().runValues();
    const QString activity = sync.activity();
    if (!activity.isEmpty()) {
        QString text = activity;
        // For the activity "Sync" with item 3 of 120, the English text becomes "Sync 3 of 120". A
        // total of 0 means there is nothing to count, and the activity stands alone.
        if (sync.ofItems() != 0)
            text += QLatin1Char(' ') + localizedText("%ld of %ld").replace(QStringLiteral("%ld of %ld"), QStringLiteral("%1 of %2"))
                                           .arg(sync.item())
                                           .arg(sync.ofItems());
        m_info.insert(QStringLiteral("sync"), text);
    } else {
        m_info.remove(QStringLiteral("sync"));
    }
    // Inserts true or removes the entry. Storing false would still disable the rows that depend on
    // the key, because isItemEnabled asks only whether it is contained.
    const auto flag = [this](const QString &key, bool on) {
        if (on)
            m_info.insert(key, true);
        else
            m_info.remove(key);
    };
    flag(QStringLiteral("nest_disc_title_box_sets"), defaults.isNestDiscTitleBoxSets());
    flag(QStringLiteral("use_system_application_theme"), defaults.useSystemApplicationTheme());
    m_info.insert(QStringLiteral("parental"), ParentalControlSettings::settingInfoString());
    const QString country = defaults.settingsCountry().value(QStringLiteral("name_localized")).toString();
    if (!country.isEmpty())
        m_info.insert(QStringLiteral("settingsCountry"), country);
    const QString language = defaults.settingsLanguage().value(QStringLiteral("name_localized")).toString();
    if (!language.isEmpty())
        m_info.insert(QStringLiteral("settingsLanguage"), language);
    static const char *const prompts[] = {"Disabled", "Group only", "Enabled"};
    const qint64 personalization = defaults.personalizationType();
    // The value is used as an index into the three texts, so 1 gives "Group only". The check keeps
    // any other number from reading outside the array.
    if (personalization >= 0 && personalization <= 2)
        m_info.insert(QStringLiteral("promptForPersonalization"), localizedText(prompts[personalization]));
    m_info.insert(QStringLiteral("remote"), defaults.isRemoteEnabled() ? localizedText("Enabled") : localizedText("Disabled"));
    // m_info is already updated at this point, so a notification that comes before the view is
    // loaded is not lost; only the drawing is left out.
    if (!isViewLoaded())
        return;
    tableView()->reloadData();
    // Done after the table reload, because the button is placed by the section headers and needs
    // their current number and position.
    setCancelButtonVisible(m_info.contains(QStringLiteral("sync")));
}

// The sections are built before reloadData draws them. The theme call comes last and also runs the
// appearance refresher if one is due.
void SettingsController::updateTableContent()
{
    updateFooterView();
    generateContent();
    reloadData();
    applicationThemeDidChange();
}

// Builds a new footer on each call and replaces the old one. There are three possible login lines:
// no account, logged in without a known name, and logged in with the name. The switch decides the
// first through account, and an empty name leads to the second.
void SettingsController::updateFooterView()
{
    if (!isTopScreen() || !isViewLoaded())
        return;
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    std::optional<QString> name;
    bool account = true;
    switch (defaults.loginType()) {
    case 1: {
        const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
        // The name saved in the defaults stands in while there is no User object, so the footer
        // can still name the account.
        const QString username = user ? user->username() : defaults.username();
        if (!username.isEmpty())
            name = username;
        break;
    }
    case 2: {
        const QString social = store().value(QStringLiteral("SocialUserName")).toString();
        if (!social.isEmpty())
            name = social;
        break;
    }
    case 4: name = getAppleSignInUserName(); break;
    default: account = false; break;
    }
    QString loginLine = localizedText("No user account");
    if (account)
        loginLine = name && !name->isEmpty() ? localizedText("Logged in as \"%@\"").replace(QStringLiteral("%@"), *name)
                                             : localizedText("Logged in");
    const QString product = QStringLiteral("%1 %2").arg(QStringLiteral("Filvano"), QString());
    const QString version = platform::BundleInfo::value(QStringLiteral("CFBundleShortVersionString")).toString();
    const QString text = QStringLiteral("%1 %2\n%3").arg(product, version, loginLine);

    platform::TableView *table = tableView();
    // A table that has not been laid out yet has width 0, which would leave no room for the text,
    // so the screen width is used until then.
    const double tableWidth = table->bounds().width() > 0 ? table->bounds().width() : platform::Device::screenSize().width();
    auto *label = new platform::Label;
    label->setNumberOfLines(2);
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    label->setTextAlignment(Qt::AlignCenter);
    label->setAutoresizingMask(platform::View::FlexibleLeftMargin | platform::View::FlexibleRightMargin);
    label->setText(text);
    const double boundWidth = tableWidth - (platform::Device::isPad() ? 100 : 20);
    const QRectF measured = QFontMetricsF(label->font()).boundingRect(QRectF(0, 0, boundWidth, 100),
                                                                      Qt::AlignCenter | Qt::TextWordWrap, text);
    // Rounding up and adding 5 keeps the label from wrapping sooner than the measurement did. With
    // a table width of 375 and a measured text of 180.4 by 33.2, the label is 186 wide, 34 high
    // and starts at x 94. The container is then 44 high, with 5 points above and below the label.
    const double width = std::ceil(measured.width()) + 5;
    const double height = std::ceil(std::min(measured.height(), 100.0));
    label->setFrame(QRectF(std::floor((tableWidth - width) / 2), 5, width, height));
    auto *container = new platform::View;
    container->setFrame(QRectF(0, 0, tableWidth, label->frame().bottom() + 5));
    container->setAutoresizingMask(platform::View::FlexibleWidth);
    container->addSubview(label);
    table->setTableFooterView(container);
    // The label is remembered so that a theme change can recolour it without building the footer
    // again.
    m_footerLabel = label;
    m_footerLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
}

// Called on every reload with whether a sync is running, so it has to cope with repeated calls.
// The tag tells whether the button already exists, which prevents a second one on top of the
// first.
void SettingsController::setCancelButtonVisible(bool visible)
{
    if (!isTopScreen() || !isViewLoaded())
        return;
    platform::TableView *table = tableView();
    platform::View *button = table->viewWithTag(cancelButtonTag);
    if (!visible) {
        if (button) {
            // Taking the button out of the table at once means the next lookup by tag no longer
            // finds it, while deleteLater leaves the object alive until control is back in the
            // event loop.
            button->removeFromSuperview();
            button->deleteLater();
        }
        return;
    }
    // The button sits in the header of the second section, so a table with fewer than two sections
    // gets none.
    if (!button && table->numberOfSections() > 1) {
        auto *cancel = new platform::Button(platform::Button::Type::System);
        cancel->setTag(cancelButtonTag);
        const QRectF header = table->rectForHeaderInSection(1);
        // The button is 70 by 30, kept off the right edge and centred in the header's height. On a
        // phone, a header 375 wide and 40 high at top 100 gives x 285 and y 105. The flexible left
        // margin holds it at the right when the width changes.
        const double x = header.width() - 70 - (platform::Device::isPad() ? 25 : 20);
        const double y = header.top() + std::floor((header.height() - 30) / 2);
        cancel->setFrame(QRectF(x, y, 70, 30));
        cancel->setAutoresizingMask(platform::View::FlexibleLeftMargin);
        cancel->setTitle(localizedText("Cancel"));
        cancel->setTitleFont(NamedFonts::labelFont());
        QPointer<SettingsController> self(this);
        cancel->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
            if (self)
                self->cancelButtonAction();
        });
        table->addSubview(cancel);
        cancel->setAlpha(0);
        platform::View::animate(0.3, [cancel] { cancel->setAlpha(1); });
        button = cancel;
    }
    // An existing button is raised too, so views the table has added since the last call do not
    // cover it.
    if (button)
        table->bringSubviewToFront(button);
}

// Only sets the flag for the sync run. The button stays until the activity text is empty and
// reloadData takes the "sync" entry out.
void SettingsController::cancelButtonAction()
{
    FVNetworkManager::sharedManager().setIsCancelled(true);
}

void SettingsController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // Returning here leaves m_needRefreshAppearance set, so a refresh asked for before the view
    // exists is carried out by a later call.
    if (!isViewLoaded())
        return;
    if (m_footerLabel)
        m_footerLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
    if (m_needRefreshAppearance) {
        // The flag is cleared before the refresher runs. If the refresher leads to another theme
        // change on this screen, that nested call does not start the refresh again.
        m_needRefreshAppearance = false;
        if (appearanceRefresher())
            appearanceRefresher()();
    }
    tableView()->reloadData();
}

// A single function object shared by all instances and created on first use. It stays empty until
// setAppearanceRefresher is called, which is why the caller tests it: calling an empty
// std::function throws.
std::function<void()> &SettingsController::appearanceRefresher()
{
    static std::function<void()> refresher;
    return refresher;
}

void SettingsController::setAppearanceRefresher(std::function<void()> refresher)
{
    appearanceRefresher() = std::move(refresher);
}

void SettingsController::menuButtonDidPress()
{
    SideMenu::open();
}

bool SettingsController::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    // Only a rightward pan opens the menu; other gestures belong to the table.
    auto *pan = dynamic_cast<platform::PanGestureRecognizer *>(recognizer);
    // The exact type is compared after the cast, so recognizers derived from the pan class are
    // refused as well. A velocity of (120, -30) is accepted since only x counts, while a purely
    // vertical pan with x equal to 0 stays with the table.
    if (!pan || typeid(*pan) != typeid(platform::PanGestureRecognizer))
        return false;
    return pan->velocityInView(view()).x() > 0;
}

std::optional<QString> SettingsController::getAppleSignInUserName()
{
    return UserDefaultsManager::sharedManager().settings().appleSignInUserName.value();
}

bool SettingsController::isIOS13OrHigher()
{
    // Rows that follow the system's light or dark appearance: the desktop always has a palette.
    return true;
}

// Table ------------------------------------------------------------------------------------

QVariantMap SettingsController::itemAt(const platform::IndexPath &indexPath) const
{
    // A section or row that does not exist gives an empty map, so callers need no bounds check of
    // their own. An empty item counts as enabled and has no type, and a tap on it only deselects.
    return m_content.value(indexPath.section()).toMap().value(itemsKey).toList().value(indexPath.row()).toMap();
}

// The containers hold nested copies, so changing an item means writing the row into the list, the
// list into the section and the section into m_content. Leaving out one of these steps would lose
// the change. An index out of range is ignored.
void SettingsController::setItemAt(const platform::IndexPath &indexPath, const QVariantMap &item)
{
    if (indexPath.section() < 0 || indexPath.section() >= m_content.size())
        return;
    QVariantMap section = m_content.at(indexPath.section()).toMap();
    QVariantList items = section.value(itemsKey).toList();
    if (indexPath.row() < 0 || indexPath.row() >= items.size())
        return;
    items[indexPath.row()] = item;
    section.insert(itemsKey, items);
    m_content[indexPath.section()] = section;
}

// A row naming "sync" under "disable-on-info" is disabled for as long as m_info has that entry,
// and usable again after the reload that removes it. A row that names nothing is enabled at all
// times.
bool SettingsController::isItemEnabled(const QVariantMap &item) const
{
    const QString key = item.value(disableOnInfoKey).toString();
    return key.isEmpty() || !m_info.contains(key);
}

// Turns the stored value into the title of the matching option: with 2 stored and the options 1
// "List" and 2 "Grid", the result is "Grid". The loop runs to the end, so if two options have the
// same value the later title is shown. Nothing stored gives an empty text.
QString SettingsController::optionTitleForItem(const QVariantMap &item) const
{
    const QString key = item.value(defaultsKeyKey).toString();
    if (item.value(typeKey).toString() != optionsType || key.isEmpty())
        return {};
    const QVariant stored = store().value(key);
    if (!stored.isValid())
        return {};
    QString title;
    for (const QVariant &option : item.value(optionsKey).toList())
        if (option.toMap().value(valueKey) == stored)
            title = option.toMap().value(titleKey).toString();
    return title;
}

int SettingsController::numberOfSections(platform::TableView *)
{
    return int(m_content.size());
}

int SettingsController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_content.value(section).toMap().value(itemsKey).toList().size());
}

QString SettingsController::titleForHeaderInSection(platform::TableView *, int section)
{
    return m_content.value(section).toMap().value(QStringLiteral("header")).toString();
}

QString SettingsController::titleForFooterInSection(platform::TableView *, int section)
{
    return m_content.value(section).toMap().value(QStringLiteral("footer")).toString();
}

platform::TableViewCell *SettingsController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                   const platform::IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QVariantMap item = itemAt(indexPath);
    const QString kind = kindOf(item);
    const bool enabled = isItemEnabled(item);
    const QVariant shown = m_info.value(item.value(showInfoKey).toString());
    // The theme is part of the identifier, so cells coloured for the previous theme are not picked
    // up after a change and the background can be set at creation only.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme) + kind;
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new FVBaseTableViewCell(kind == actionArrType ? platform::TableViewCell::CellStyle::Value1
                                                             : platform::TableViewCell::CellStyle::Default,
                                       identifier, theme);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        if (kind == actionArrType) {
            cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        } else if (kind == actionType) {
            cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        } else if (kind == boolType) {
            auto *control = new platform::Switch;
            QPointer<SettingsController> self(this);
            control->addAction(platform::Control::ValueChanged, [self](platform::Control *sender) {
                if (self)
                    self->swChanged(static_cast<platform::Switch *>(sender));
            });
            cell->setAccessoryView(control);
        }
    }
    // The colours are applied on every pass, since a reused cell may come from a row that was
    // disabled. The same enabled value also decides below whether the row can be selected.
    const auto color = [&](const QString &on, const QString &off) { return themes.colorForKey(enabled ? on : off, theme); };
    bool selectable = enabled;
    if (kind == actionArrType) {
        cell->textLabel()->setText(item.value(titleKey).toString());
        cell->textLabel()->setTextColor(color(ThemeKey::MainTitleColor, ThemeKey::TableViewDisabledTitleColor));
        // Live text from m_info takes precedence; the title of the stored option is used only when
        // the row's "show-info" entry is absent.
        cell->detailTextLabel()->setText(shown.isValid() ? shown.toString() : optionTitleForItem(item));
        cell->detailTextLabel()->setTextColor(color(ThemeKey::MainDetailColor, ThemeKey::TableViewDisabledDetailColor));
    } else if (kind == actionType) {
        cell->textLabel()->setText(shown.isValid() ? shown.toString() : item.value(titleKey).toString());
        cell->textLabel()->setTextColor(color(ThemeKey::TableViewButtonColor, ThemeKey::TableViewDisabledButtonColor));
        // The spinner follows the info text. It is created once, started again on each redraw
        // while the text is there, and removed when the text is gone, which also cleans a reused
        // cell that showed it for another row.
        auto *indicator = dynamic_cast<platform::ActivityIndicator *>(cell->accessoryView());
        if (shown.isValid() && item.value(QStringLiteral("show-activity-indicator")).toBool()) {
            if (!indicator) {
                indicator = new platform::ActivityIndicator;
                cell->setAccessoryView(indicator);
            }
            indicator->startAnimating();
        } else if (!shown.isValid() && indicator) {
            cell->setAccessoryView(nullptr);
        }
    } else if (kind == boolType) {
        cell->textLabel()->setText(item.value(titleKey).toString());
        cell->textLabel()->setTextColor(color(ThemeKey::MainTitleColor, ThemeKey::TableViewDisabledTitleColor));
        if (auto *control = dynamic_cast<platform::Switch *>(cell->accessoryView())) {
            const QString key = item.value(defaultsKeyKey).toString();
            if (!key.isEmpty())
                control->setOn(store().value(key).toBool());
            control->setEnabled(enabled);
        }
        // A switch row acts through its control and swChanged, so the row itself takes no
        // selection even when enabled.
        selectable = false;
    } else {
        cell->textLabel()->setText(item.value(titleKey).toString());
    }
    cell->setSelectionStyle(selectable ? platform::TableViewCell::SelectionStyle::Default
                                       : platform::TableViewCell::SelectionStyle::None);
    return cell;
}

void SettingsController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QVariantMap item = itemAt(indexPath);
    // Checked again here because a row can still receive a tap while it is disabled; its selection
    // is then removed without animation.
    if (!isItemEnabled(item)) {
        tableView->deselectRowAtIndexPath(indexPath, false);
        return;
    }
    const QString type = item.value(typeKey).toString();
    // Rows that start something stay selected for now. Row actions can clear the selection later
    // through the deselectSelectedRow callback given to them in the constructor.
    if (type == actionType || type == actionArrType)
        runActionForItem(item);
    else if (type == optionsType)
        showOptions(item, indexPath);
    else if (type == subSectionType)
        openSubSection(item);
    else
        tableView->deselectRowAtIndexPath(indexPath, true);
}

// Opens the item's options with the stored one marked. A missing key or value marks nothing. The
// callback keeps the index path and not the item, so optionChosen reads the item from m_content at
// the time of the pick.
void SettingsController::showOptions(const QVariantMap &item, const platform::IndexPath &indexPath)
{
    const QString key = item.value(defaultsKeyKey).toString();
    const QVariant stored = key.isEmpty() ? QVariant() : store().value(key);
    QVariantList selected;
    if (stored.isValid())
        for (const QVariant &option : item.value(optionsKey).toList())
            if (option.toMap().value(valueKey) == stored)
                selected << option;
    QPointer<SettingsController> self(this);
    auto *chooser = new Chooser(item.value(optionsKey).toList(), titleKey, QString(), selected, false,
                                [self, indexPath](const QVariantList &chosen, bool) {
                                    if (self)
                                        self->optionChosen(indexPath, chosen);
                                });
    chooser->setTitle(item.value(titleKey).toString());
    chooser->setDisabledKey(QStringLiteral("disabled"));
    chooser->setFooterText(item.value(QStringLiteral("options-footer")).toString());
    // Pushing hands the chooser to the navigation controller; without one it would have no owner
    // and is deleted.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

// Stores the pick and then runs the item's action. An empty pick, or an item without a key, writes
// nothing but still returns to this screen and runs the action.
void SettingsController::optionChosen(const platform::IndexPath &indexPath, const QVariantList &chosen)
{
    QVariantMap item = itemAt(indexPath);
    const QString key = item.value(defaultsKeyKey).toString();
    if (!key.isEmpty() && !chosen.isEmpty()) {
        // The old value has to be read before setValue overwrites it. With 1 stored and 2 picked,
        // the item gets "old-value" 1 and "new-value" 2, and the store then holds 2. If nothing
        // was stored, "old-value" is not added here.
        const QVariant stored = store().value(key);
        if (stored.isValid())
            item.insert(oldValueKey, stored);
        const QVariant value = chosen.last().toMap().value(valueKey);
        item.insert(newValueKey, value);
        store().setValue(key, value);
        store().synchronize();
        setItemAt(indexPath, item);
    }
    tableView()->reloadData();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popToViewController(this, true);
    // The action comes last, when the store already has the new value and the return to this
    // screen has begun, so whatever it presents starts from here.
    runActionForItem(item);
}

// A switch does not know its row, because its cell is reused. The loop climbs from the control
// through its superviews to the enclosing cell, and the table then gives that cell's index path.
// If no cell is found, or the cell has no row at the moment, the change is dropped.
void SettingsController::swChanged(platform::Switch *control)
{
    platform::View *view = control;
    platform::TableViewCell *cell = nullptr;
    while (view && !(cell = dynamic_cast<platform::TableViewCell *>(view)))
        view = view->superview();
    const platform::IndexPath indexPath = cell ? tableView()->indexPathForCell(cell) : platform::IndexPath();
    if (!indexPath.isValid())
        return;
    QVariantMap item = itemAt(indexPath);
    // The new value goes into a local copy that is passed to the action. Unlike optionChosen,
    // nothing is written back to m_content, as the switch is drawn from the store. An item without
    // a key stores nothing, but its action still learns the new state.
    item.insert(newValueKey, control->isOn());
    const QString key = item.value(defaultsKeyKey).toString();
    if (!key.isEmpty()) {
        store().setValue(key, control->isOn());
        store().synchronize();
    }
    runActionForItem(item);
}

void SettingsController::openSubSection(const QVariantMap &item)
{
    auto *screen = platform::Registry::shared().make<SettingsController>(storyboardIdentifier);
    if (!screen)
        return;
    // The key has to be set before the push, because viewDidLoad of the new screen builds its
    // sections from it. The registry may return null, and in that case nothing opens.
    screen->setPlistKey(item.value(QStringLiteral("key")).toString());
    screen->setTitle(item.value(titleKey).toString());
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

// The check for a loaded view comes first because the row actions can call this at any time, and
// tableView is used only after it. Without a selected row nothing happens.
void SettingsController::deselectSelectedRow(bool animated)
{
    if (!isViewLoaded())
        return;
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void SettingsController::unwindToThisViewController(FVUserInputViewController *)
{
    // The form has dismissed itself; the tablet's row stays selected until now.
    if (!platform::Device::isPad())
        return;
    // If the form is still presented, the row is deselected only once the dismissal has finished,
    // and the QPointer covers the case that this screen is gone by then. Otherwise the row is
    // deselected right away.
    if (presentedViewController()) {
        QPointer<SettingsController> self(this);
        dismiss(true, [self] {
            if (self)
                self->deselectSelectedRow(true);
        });
        return;
    }
    deselectSelectedRow(true);
}
