/*
 * Builds a two-row form for choosing a password and reports the outcome through a callback. The
 * table asks for its cells, and each cell built stores its text field in a member; donePressed
 * later reads both members, compares the texts and either shows an alert or goes on to finish.
 * There the callback runs first and the screen is popped afterwards. An absent value means that no
 * password was chosen, so an empty string is never passed on as one.
 */
#include "account-ui/PasswordRequest.h"
#include "account-ui/AccountScreens.h"

#include "account-ui/SettingsCell.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// The text field's position and width are computed from these two values, so a wider label makes
// the field narrower.
constexpr double labelX = 5;
constexpr double labelWidth = 85;

using platform::localized;

} // namespace

PasswordRequest::PasswordRequest(Callback callback, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_callback(std::move(callback))
{
    // With the back button hidden, pressing Done with both rows empty is how the user leaves
    // without choosing a password.
    navigationItem()->setHidesBackButton(true);
}

void PasswordRequest::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    setTitle(localized("Password"));
    navigationItem()->setTitle(title());
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }));
    applicationThemeDidChange();
}

int PasswordRequest::numberOfRowsInSection(platform::TableView *, int)
{
    // Must stay in step with cellForRowAtIndexPath, which takes row 0 as the password and any
    // other row as the confirmation.
    return 2;
}

platform::TableViewCell *PasswordRequest::cellForRowAtIndexPath(platform::TableView *,
                                                               const platform::IndexPath &indexPath)
{
    const QString theme = applicationTheme();
    const auto color = [&theme](const QString &key) { return FVThemeManager::sharedManager().colorForKey(key, theme); };
    FVBaseTableViewCell *cell = makeSettingsCell(theme);

    auto *label = new platform::Label(indexPath.row() == 0 ? localized("Password") : localized("Confirmation"));
    label->setFrame(QRectF(labelX, 2, labelWidth, 40));
    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(NamedFonts::labelSmallFont());
    label->setTextColor(color(ThemeKey::MainDetailColor));
    label->setBackgroundColor(Qt::transparent);
    cell->contentView()->addSubview(label);

    // The table may have no size yet when it asks for cells: the field is placed against the
    // cell's own content width and stretches with it when the table sizes the cell.
    cell->layoutIfNeeded();
    const double inset = platform::Device::isPad() ? 100 : 20;
    const double contentWidth = cell->contentView()->bounds().width();
    auto *field = new platform::TextField();
    // The field starts 5 points after the label, at 95. With a content width of 320 and the inset
    // of 20 it is 320 - 5 - 85 - 20 = 210 wide and ends at 305. qMax keeps the width from going
    // negative while the cell is still narrower than label and inset.
    field->setFrame(QRectF(labelX + labelWidth + 5, 13, qMax(0.0, contentWidth - labelX - labelWidth - inset), 20));
    field->setAutoresizingMask(platform::View::FlexibleWidth);
    field->setTextColor(color(ThemeKey::MainTitleColor));
    field->setFont(NamedFonts::textFieldFont());
    field->setPlaceholder(localized("(required)"));
    field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    field->setSecureTextEntry(true);
    cell->contentView()->addSubview(field);
    (indexPath.row() == 0 ? m_passField : m_cfmField) = field;
    return cell;
}

void PasswordRequest::donePressed()
{
    // A field is null until the table has asked for its row, or after it was destroyed; its text
    // then counts as empty.
    const QString password = m_passField ? m_passField->text() : QString();
    const QString confirmation = m_cfmField ? m_cfmField->text() : QString();
    if (password.isEmpty() && confirmation.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // One filled row and one empty row also end here: "abc" against an empty confirmation shows
    // the alert and leaves the screen open.
    if (password != confirmation) {
        CustomAlertController::makeWithTitle(localized("Password and confirmation\ndo no match"), {})->show();
        return;
    }
    finish(password);
}

void PasswordRequest::finish(const std::optional<QString> &password)
{
    // The callback and the navigation controller are copied to locals, so that nothing after the
    // call reads members, even if the callback causes this controller to be destroyed.
    const Callback callback = m_callback;
    platform::NavigationController *navigation = navigationController();
    if (callback)
        callback(password);
    if (navigation)
        navigation->popViewController(true);
}

platform::ViewController *makePasswordRequest(std::function<void(const std::optional<QString> &password)> done)
{
    return new PasswordRequest(std::move(done));
}
