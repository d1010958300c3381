/*
 * Builds a settings table for the mouse pad in which each row is an integer type from 0 to 3. The
 * type selects the title, subtitle, storage key and control, so the static lookups and
 * accessoryViewForCellWithRowType() must agree on its meaning. Controls write straight to the
 * standard settings store as they change; there is no save step. The slider also posts a
 * notification, which lets an open mouse screen pick up the new value at once.
 */
#include "remote-ui/FVMouseSettingsViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/Slider.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "remote-ui/FVMouseViewController.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QSizeF>
#include <cmath>

FVMouseSettingsViewController::FVMouseSettingsViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
    setShouldComputePreferredContentSize(true);
    // Wide enough for "Mouse sensitivity" beside its slider; the height follows the rows.
    setPreferredContentSize(QSizeF(400, 0));
}

QString FVMouseSettingsViewController::titleForCellWithRowType(int type)
{
    switch (type) {
    case 0: return platform::localized(QStringLiteral("Tap to click"));
    case 1: return platform::localized(QStringLiteral("Secondary click"));
    case 2: return platform::localized(QStringLiteral("Three finger drag"));
    case 3: return platform::localized(QStringLiteral("Mouse sensitivity"));
    default: return {};
    }
}

QString FVMouseSettingsViewController::subtitleForCellWithRowType(int type)
{
    switch (type) {
    case 0: return platform::localized(QStringLiteral("Tap with one finger"));
    case 1: return platform::localized(QStringLiteral("Tap with two fingers"));
    case 2: return platform::localized(QStringLiteral("Move with three fingers"));
    // Type 3 ends up here too, so the sensitivity row has no subtitle.
    default: return {};
    }
}

// The keys of types 0 to 2 record that a gesture is disabled, the opposite of what their switches
// show. Type 0 and any unknown type fall to the default, the tap key.
QString FVMouseSettingsViewController::defaultsKeyForCellWithRowType(int type)
{
    switch (type) {
    case 1: return QStringLiteral("MouseSettingsSecondaryTapDisabled");
    case 2: return QStringLiteral("MouseSettingsTapWithMoveDisabled");
    case 3: return QStringLiteral("MouseSettingsSensitivity");
    default: return QStringLiteral("MouseSettingsTapDisabled");
    }
}

platform::View *FVMouseSettingsViewController::accessoryViewForCellWithRowType(int type)
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    const QString key = defaultsKeyForCellWithRowType(type);
    // The sensitivity row alone gets a slider; the other types share the switch below.
    if (type == 3) {
        auto *slider = new platform::Slider;
        slider->setTag(3);
        slider->setMinimumValue(0);
        slider->setMaximumValue(100);
        // Shown as a whole number, cut rather than rounded.
        slider->setValue(std::trunc(store.value(key).toDouble()));
        slider->setFrame(QRectF(0, 0, 160, 31));
        // The key is captured by value, since the action runs long after this function has
        // returned.
        slider->addAction(platform::Control::ValueChanged, [key](platform::Control *sender) {
            // Stored before the notification goes out, because the mouse screen answers it by
            // reading the store again. The fraction is kept here: 62.8 is saved as it is and only
            // appears as 62 when the row is next built.
            platform::SettingsStore::standard().setValue(key, float(static_cast<platform::Slider *>(sender)->value()));
            platform::NotificationCenter::defaultCenter().post(FVMouseViewController::sensitivityDidChangeNotification);
        });
        return slider;
    }
    auto *control = new platform::Switch;
    control->setTag(type);
    // Inverted because the store holds the disabled state. A key never written reads as false, so
    // the switch starts on and the gesture works by default.
    control->setOn(!store.value(key).toBool());
    control->addAction(platform::Control::ValueChanged, [key](platform::Control *sender) {
        // Inverted again on the way back: switching a gesture off stores true.
        platform::SettingsStore::standard().setValue(key, !static_cast<platform::Switch *>(sender)->isOn());
    });
    return control;
}

void FVMouseSettingsViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Settings")));
    // Row types by section: three switches first, then the slider alone. It must be filled before
    // reloadData(), as the section and row counts come from it.
    m_content = {{0, 1, 2}, {3}};
    // The grouped table's own grey would show around the dark cells of the dark theme.
    applicationThemeDidChange();
    tableView()->reloadData();
}

void FVMouseSettingsViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::mouseSettings);
}

platform::TableViewCell *FVMouseSettingsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    // Fonts and colours are set once, when the cell is made. A reused cell keeps them and gets
    // only its texts and control replaced below.
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Subtitle, identifier, applicationTheme());
        cell->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themeColor(ThemeKey::MainTitleColor));
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        cell->detailTextLabel()->setTextColor(themeColor(ThemeKey::MainDetailColor));
    }
    // Section 1, row 0 gives type 3. An index outside the lists would give 0, the tap row.
    const int type = m_content.value(indexPath.section()).value(indexPath.row());
    cell->textLabel()->setText(titleForCellWithRowType(type));
    cell->detailTextLabel()->setText(subtitleForCellWithRowType(type));
    // A new control is made each time the row is filled, so it shows the stored value of that
    // moment and matches the type even when the cell served another row before.
    cell->setAccessoryView(accessoryViewForCellWithRowType(type));
    return cell;
}
