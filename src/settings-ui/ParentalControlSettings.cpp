/*
 * Builds a grouped table over the parental lock held by the shared manager and writes the user's
 * changes back to it. The rows are plain maps made once when the view loads, and the key in a
 * row's map decides which value is shown and which setter runs. A menu row pushes a Chooser whose
 * callback stores the pick and pops back here, a switch row is recognised by its tag, and the
 * on-off row either clears the passcode or presents the pad for a new one. The lock's change
 * notification comes back to the screen as a delayed reload, so the table also follows changes
 * made through the pad.
 */
#include "settings-ui/ParentalControlSettings.h"

#include "database/CatalogueLookups.h"
#include "database/ParentalControl.h"
#include "database/ResourceLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/DelayedCalls.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Switch.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/Chooser.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <limits>

namespace {

// These name the fields of the section and row maps: a section has "title" and "rows", a row has
// "text", "key" and "type". The three type values pick the cell layout and what a tap does. They
// are also part of the reuse identifier, so two types must not share a string.
const QString parentalRowsKey = QStringLiteral("rows");
const QString parentalTitleKey = QStringLiteral("title");
const QString parentalTextKey = QStringLiteral("text");
const QString parentalKeyKey = QStringLiteral("key");
const QString parentalTypeKey = QStringLiteral("type");
const QString alwaysEnabledKey = QStringLiteral("always-enabled");
const QString onOffType = QStringLiteral("on-off");
const QString switchType = QStringLiteral("switch");
const QString menuType = QStringLiteral("menu");
const QString nameKey = QStringLiteral("name_localized");

// Within this code these strings only identify rows; the values go through the lock's getters and
// setters. A new row needs its key in generateTableContent and displayValueForKey. A switch also
// needs it in switchTagForKey with a case in switchChanged, and a menu needs a branch in both
// menuPressed and storeChoice.
const QString enabledKey = QStringLiteral("parentalEnabled");
const QString maxAllowedKey = QStringLiteral("parentalMaxAllowed");
const QString serieMaxAllowedKey = QStringLiteral("parentalSerieMaxAllowed");
const QString allowUnratedKey = QStringLiteral("parentalAllowUnrated");
const QString blockCategoryKey = QStringLiteral("parentalBlockCategory");
const QString blockOutsideCategoryKey = QStringLiteral("parentalBlockOutsideCategory");
const QString disallowEditingKey = QStringLiteral("kDisallowCollectionEditing");
const QString disallowWatchedKey = QStringLiteral("kDisallowWatchedMarking");
const QString disallowSettingsKey = QStringLiteral("kDisallowSettingsEditing");

// A switch carries one of these tags, so that switchChanged knows the setting without looking up
// the row. None of them may be 0, since switchTagForKey returns that for a key without a switch.
enum SwitchTag { AllowUnratedTag = 5, DisallowEditingTag = 6, DisallowWatchedTag = 7, DisallowSettingsTag = 8 };

ParentalControl &parentalLock()
{
    return VOVovazuduZeridav::sharedManager().parental();
}

// The text is read as Latin-1 before the lookup, so a literal passed here has to stay within that
// character set to match its translation key.
QString parentalText(const char *text)
{
    return platform::localized(QString::fromLatin1(text));
}

// The on-off row passes an empty text, because its label is the changing value from
// displayValueForKey and not a fixed name.
QVariantMap makeRow(const QString &text, const QString &key, const QString &type)
{
    return {{parentalTextKey, text}, {parentalKeyKey, key}, {parentalTypeKey, type}};
}

} // namespace

// The delegate handle is a shared_ptr to this object with a deleter that does nothing: the pad can
// refer to the screen weakly, while the last handle going away does not delete a screen that is
// owned elsewhere.
ParentalControlSettings::ParentalControlSettings(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent),
      m_delayedCalls(new platform::DelayedCalls(this)),
      m_asDelegate(this, [](PinCodeCheckDelegate *) {})
{
    // Both rating lists are read once here and serve the value texts as well as the choosers. The
    // last argument separates the list for series (true) from the one for movies (false).
    ResourceLookups &ratings = VOVovazuduZeridav::sharedManager().resourceLookups();
    m_titleRatings = ratings.getAllParentalRatingsForCountry(QString(), false);
    m_serieRatings = ratings.getAllParentalRatingsForCountry(QString(), true);
    QPointer<ParentalControlSettings> self(this);
    // The handler is delivered on the main queue because it leads to table work. It holds a
    // QPointer instead of a plain this, so a notification that arrives after the screen was
    // destroyed does nothing.
    m_lockObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ParentalControl::parentalLockChangedNotification, nullptr,
        [self](const platform::Notification &) {
            if (self)
                self->databaseParentalLockChanged();
        },
        &platform::DispatchQueue::main());
}

ParentalControlSettings::~ParentalControlSettings() = default;

// Static, so the settings list can show the lock's state without creating this screen;
// SettingsController::reloadData puts the text into its "parental" entry.
QString ParentalControlSettings::settingInfoString()
{
    return parentalLock().parentalEnabled() ? parentalText("Enabled") : parentalText("Disabled");
}

void ParentalControlSettings::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    navigationItem()->setTitle(parentalText("Parental Controls"));
    // The rows are generated only here. Later reloads change the values in the cells but not the
    // set of rows or their localized titles.
    generateTableContent();
    applicationThemeDidChange();
}

void ParentalControlSettings::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Each showing closes the lock again, also one opened with the passcode elsewhere.
    parentalLock().setParentalDeactivated(false);
}

void ParentalControlSettings::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::parentalControlSettings);
}

void ParentalControlSettings::generateTableContent()
{
    QVariantMap first{{parentalRowsKey, QVariantList{makeRow(QString(), enabledKey, onOffType)}}};
    // The row is taken out, extended and put back at each level, because value() and toMap()
    // return copies. The flag keeps this one row usable while the lock is off; without it
    // cellForRowAtIndexPath would disable the row too and the lock could not be turned on from
    // here.
    QVariantMap onOff = first.value(parentalRowsKey).toList().first().toMap();
    onOff.insert(alwaysEnabledKey, true);
    first.insert(parentalRowsKey, QVariantList{onOff});
    m_tableContent = {
        first,
        QVariantMap{{parentalTitleKey, parentalText("Max. Allowed Rating")},
                    {parentalRowsKey, QVariantList{makeRow(parentalText("For Movies"), maxAllowedKey, menuType),
                                           // Shown in English whatever the language.
                                           makeRow(QStringLiteral("For TV Series"), serieMaxAllowedKey, menuType),
                                           makeRow(parentalText("Allow Unrated"), allowUnratedKey, switchType)}}},
        QVariantMap{{parentalTitleKey, parentalText("Block items")},
                    {parentalRowsKey, QVariantList{makeRow(parentalText("Inside Category"), blockCategoryKey, menuType),
                                           makeRow(parentalText("Outside Category"), blockOutsideCategoryKey, menuType)}}},
        QVariantMap{{parentalTitleKey, parentalText("Collection Editing")},
                    {parentalRowsKey, QVariantList{makeRow(parentalText("Disallow collection editing"), disallowEditingKey, switchType),
                                           makeRow(parentalText("Disallow watched marking"), disallowWatchedKey, switchType)}}},
        QVariantMap{{parentalTitleKey, parentalText("Block Settings")},
                    {parentalRowsKey, QVariantList{makeRow(parentalText("Disallow Settings"), disallowSettingsKey, switchType)}}},
    };
}

// Each value() call yields an empty default for an index or key that is not there, so a path
// outside the table gives an empty map instead of an out-of-range access.
QVariantMap ParentalControlSettings::rowAt(const platform::IndexPath &indexPath) const
{
    return m_tableContent.value(indexPath.section()).toMap().value(parentalRowsKey).toList().value(indexPath.row()).toMap();
}

// Finds the rating whose range "from" to "to" includes the level, both ends counted. With ranges 0
// to 6 and 7 to 12, level 7 gives the second entry and level 13 gives an empty map. If ranges
// overlap, the earlier entry in the list wins.
QVariantMap ParentalControlSettings::ratingHolding(const QVariantList &ratings, qint64 level)
{
    for (const QVariant &entry : ratings) {
        const QVariantMap rating = entry.toMap();
        if (rating.value(QStringLiteral("from")).toLongLong() <= level && level <= rating.value(QStringLiteral("to")).toLongLong())
            return rating;
    }
    return {};
}

QVariant ParentalControlSettings::displayValueForKey(const QString &key)
{
    ParentalControl &lock = parentalLock();
    // An empty map stands for no rating or category and is shown as "None". That covers a level
    // outside the known ranges as well as a category that was never set.
    const auto nameOr = [](const QVariantMap &entry) {
        return entry.isEmpty() ? parentalText("None") : entry.value(nameKey).toString();
    };
    if (key == enabledKey)
        return lock.parentalEnabled() ? parentalText("Turn Off") : parentalText("Turn On");
    if (key == maxAllowedKey)
        return nameOr(ratingHolding(m_titleRatings, lock.parentalMaxAllowed()));
    if (key == serieMaxAllowedKey)
        return nameOr(ratingHolding(m_serieRatings, lock.parentalSerieMaxAllowed()));
    if (key == allowUnratedKey)
        return lock.parentalAllowUnrated();
    if (key == disallowWatchedKey)
        return lock.parentalDisallowWatchedMarking();
    if (key == disallowEditingKey)
        return lock.parentalDisallowCollectionEditing();
    if (key == disallowSettingsKey)
        return lock.parentalDisallowSettingsEditing();
    if (key == blockCategoryKey)
        return nameOr(lock.parentalBlockCategory());
    if (key == blockOutsideCategoryKey)
        return nameOr(lock.parentalBlockOutsideCategory());
    // A key without a branch above shows a dash, which makes a row that was added to the table but
    // not here easy to spot.
    return QStringLiteral("-");
}

// The tag is what switchChanged later switches on, so both methods have to be extended together. A
// result of 0 matches no case there and the change is ignored.
int ParentalControlSettings::switchTagForKey(const QString &key)
{
    if (key == allowUnratedKey)
        return AllowUnratedTag;
    if (key == disallowEditingKey)
        return DisallowEditingTag;
    if (key == disallowWatchedKey)
        return DisallowWatchedTag;
    if (key == disallowSettingsKey)
        return DisallowSettingsTag;
    return 0;
}

int ParentalControlSettings::numberOfSections(platform::TableView *)
{
    return int(m_tableContent.size());
}

int ParentalControlSettings::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_tableContent.value(section).toMap().value(parentalRowsKey).toList().size());
}

QString ParentalControlSettings::titleForHeaderInSection(platform::TableView *, int section)
{
    return m_tableContent.value(section).toMap().value(parentalTitleKey).toString();
}

platform::TableViewCell *ParentalControlSettings::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                        const platform::IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QVariantMap item = rowAt(indexPath);
    // A row without a type counts as a menu here, and didSelectRowAtIndexPath uses the same
    // default, so the look and the tap agree.
    const QString type = item.value(parentalTypeKey, menuType).toString();
    const QString key = item.value(parentalKeyKey).toString();
    // Theme and type both go into the identifier. A cell is therefore reused only for rows with
    // the same layout and the same theme, which allows the background, fonts and accessory to be
    // set once at creation.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme) + type;
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    platform::Switch *control = nullptr;
    if (!cell) {
        const auto style = type == onOffType ? platform::TableViewCell::CellStyle::Default
                                             : platform::TableViewCell::CellStyle::Value1;
        cell = new FVBaseTableViewCell(style, identifier, theme);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        if (type == onOffType) {
            cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        } else if (type == switchType) {
            control = new platform::Switch;
            QPointer<ParentalControlSettings> self(this);
            // The action is attached only when the cell is created. Attaching it on every pass
            // would make a reused switch report one change several times.
            control->addAction(platform::Control::ValueChanged, [self](platform::Control *sender) {
                if (self)
                    self->switchChanged(static_cast<platform::Switch *>(sender));
            });
            cell->setAccessoryView(control);
        } else {
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        }
    }
    // For a reused cell the switch is fetched back from the accessory view; for the other row
    // types the cast gives null and the switch steps below are skipped.
    if (!control)
        control = dynamic_cast<platform::Switch *>(cell->accessoryView());

    const QVariant value = displayValueForKey(key);
    bool selectable = true;
    if (type == onOffType) {
        cell->textLabel()->setText(value.toString());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::TableViewButtonColor, theme));
    } else if (type == switchType) {
        cell->textLabel()->setText(item.value(parentalTextKey).toString());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
        if (control) {
            // State, enabling and tag are set on every pass, because a reused switch may have
            // belonged to another row. A leftover tag would send the change to the wrong setter.
            control->setOn(value.toBool());
            control->setEnabled(true);
            control->setTag(switchTagForKey(key));
        }
        selectable = false;
    } else {
        cell->textLabel()->setText(item.value(parentalTextKey).toString());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
        cell->detailTextLabel()->setText(value.toString());
        cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    }
    // Without a passcode only the on-off row works; the others still show their values.
    if (!item.value(alwaysEnabledKey).toBool() && !parentalLock().parentalEnabled()) {
        // This runs after the normal colours were set and overrides them. The None selection style
        // does more than change the look: didSelectRowAtIndexPath reads it to refuse the tap.
        selectable = false;
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::TableViewDisabledTitleColor, theme));
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::TableViewDisabledDetailColor, theme));
        if (control)
            control->setEnabled(false);
    }
    cell->setSelectionStyle(selectable ? platform::TableViewCell::SelectionStyle::Default
                                       : platform::TableViewCell::SelectionStyle::None);
    return cell;
}

void ParentalControlSettings::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    platform::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath);
    // The selection style answers whether the row may act, so the rule about a disabled lock stays
    // in cellForRowAtIndexPath alone. Switch rows stop here as well, as they act through their
    // control.
    if (cell && cell->selectionStyle() == platform::TableViewCell::SelectionStyle::None)
        return;
    const QVariantMap item = rowAt(indexPath);
    const QString type = item.value(parentalTypeKey, menuType).toString();
    if (type == menuType)
        menuPressed(item);
    else if (type == onOffType)
        onOffPressed();
}

void ParentalControlSettings::onOffPressed()
{
    if (parentalLock().parentalEnabled()) {
        // Only reachable through the passcode, so switching off asks nothing; the change
        // announcement redraws the table.
        parentalLock().setParentalPincode(QString());
        return;
    }
    // The pad is put into its mode for a new code and given the delegate before it is shown.
    // Success and cancel both come back through the pinCodeChecker methods, which close it.
    auto *checker = new PasscodeChecker;
    checker->setIsSettingNewCode(true);
    checker->setDelegate(m_asDelegate);
    auto *navigation = new FVBaseNavigationController(checker);
    if (platform::Device::isPad()) {
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        const QRectF bounds = view()->bounds();
        popover->setSourceView(view());
        // A one-point rectangle at the middle of the view is the anchor, for example (400, 300)
        // with size 1 by 1 in a view of 800 by 600. With no arrow direction permitted, the popover
        // has no arrow pointing at that spot.
        popover->setSourceRect(QRectF(bounds.center(), QSizeF(1, 1)));
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        popover->setPermittedArrowDirections({});
    } else {
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    }
    present(navigation, true);
}

// Opens the list that belongs to the row's key, with the current setting marked. For ratings the
// mark is found by range from the stored level, for categories by the stored map. A key without a
// list returns before a chooser is made.
void ParentalControlSettings::menuPressed(const QVariantMap &item)
{
    const QString key = item.value(parentalKeyKey).toString();
    ParentalControl &lock = parentalLock();
    QVariantList entries;
    QVariantMap chosen;
    if (key == maxAllowedKey) {
        entries = m_titleRatings;
        chosen = ratingHolding(m_titleRatings, lock.parentalMaxAllowed());
    } else if (key == serieMaxAllowedKey) {
        entries = m_serieRatings;
        chosen = ratingHolding(m_serieRatings, lock.parentalSerieMaxAllowed());
    } else if (key == blockCategoryKey || key == blockOutsideCategoryKey) {
        entries = VOVovazuduZeridav::sharedManager().lookups().getAllCategories();
        const QVariantMap stored = key == blockCategoryKey ? lock.parentalBlockCategory() : lock.parentalBlockOutsideCategory();
        // The whole map is compared, so a stored category is marked only if the catalogue still
        // lists it with identical fields. Otherwise nothing is marked and the chooser opens on its
        // empty choice.
        if (!stored.isEmpty() && entries.contains(stored))
            chosen = stored;
    } else {
        return;
    }
    QPointer<ParentalControlSettings> self(this);
    auto *chooser = new Chooser(entries, nameKey, QString(), chosen.isEmpty() ? QVariantList{} : QVariantList{chosen},
                                chosen.isEmpty(), [self, key](const QVariantList &picked, bool) {
                                    if (self)
                                        self->storeChoice(key, picked);
                                });
    chooser->setCanSelectAny(true);
    chooser->setNoneInsteadOfAny(true);
    chooser->setTitle(item.value(parentalTextKey).toString());
    // Only the navigation controller takes the chooser over, so without one it has to be deleted
    // here.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

// Receives the chooser's pick. An empty list is the "none" choice: it stores noParentalLevel for a
// rating and an empty map for a category, which displayValueForKey shows as "None".
void ParentalControlSettings::storeChoice(const QString &key, const QVariantList &chosen)
{
    ParentalControl &lock = parentalLock();
    const QVariantMap last = chosen.isEmpty() ? QVariantMap() : chosen.last().toMap();
    // The upper end of the range is stored, so the whole chosen rating is allowed. Picking the
    // range 7 to 12 stores 12, and ratingHolding later finds the same entry again because the end
    // counts as inside.
    const qint64 level = chosen.isEmpty() ? ParentalControl::noParentalLevel : last.value(QStringLiteral("to")).toLongLong();
    if (key == maxAllowedKey)
        lock.setParentalMaxAllowed(level);
    else if (key == serieMaxAllowedKey)
        lock.setParentalSerieMaxAllowed(level);
    else if (key == blockCategoryKey)
        lock.setParentalBlockCategory(last);
    else if (key == blockOutsideCategoryKey)
        lock.setParentalBlockOutsideCategory(last);
    // Reloaded at once so the new value is already in the row when the chooser slides away,
    // instead of after the delay used for lock notifications.
    tableView()->reloadData();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popToViewController(this, true);
}

void ParentalControlSettings::switchChanged(platform::Switch *control)
{
    ParentalControl &lock = parentalLock();
    const bool on = control->isOn();
    switch (control->tag()) {
    case AllowUnratedTag: lock.setParentalAllowUnrated(on); break;
    case DisallowEditingTag: lock.setParentalDisallowCollectionEditing(on); break;
    case DisallowWatchedTag: lock.setParentalDisallowWatchedMarking(on); break;
    case DisallowSettingsTag: lock.setParentalDisallowSettingsEditing(on); break;
    default: break;
    }
}

// The reload waits for reloadDelay, and the screen may be gone or its view not yet loaded when the
// time is up. Both are checked inside the delayed call, not when it is scheduled.
void ParentalControlSettings::databaseParentalLockChanged()
{
    QPointer<ParentalControlSettings> self(this);
    m_delayedCalls->perform(QStringLiteral("reload"), reloadDelay, [self] {
        if (self && self->isViewLoaded())
            self->tableView()->reloadData();
    });
}

void ParentalControlSettings::pinCodeCheckerDidSuccesss(PasscodeChecker *)
{
    // The pad stored the passcode itself; this screen only closes it.
    if (presentedViewController())
        dismiss(true);
}

// Cancelling changes nothing in the lock. The check for a presented controller keeps dismiss from
// being called when the pad is already gone.
void ParentalControlSettings::pinCodeCheckerDidCancel(PasscodeChecker *)
{
    if (presentedViewController())
        dismiss(true);
}
