/*
 * Builds the cells and text fields of the personal rows and fetches a name from the contacts.
 * makePersonalNameTextField puts a field into a content view and leaves a layout hook there that
 * reframes it; fitPersonalTextFields does the same on demand, and both use fitTextFields so that
 * their insets agree. pickContactName continues in two later callbacks, the access answer and the
 * picked contact, and both check that the screen still exists before using it.
 */
#include "personal/PersonalNameField.h"

#include "personal/ContactChooserViewController.h"
#include "platform/devices/ContactsStore.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace {

// Each text field directly inside the content view gets the same frame, so two of them would
// overlap. Bounds of 320 by 44 give a field at 15, 5 sized 300 by 34, which leaves 5 free at the
// right. A view narrower than 20 gives width 0, not a negative one.
void fitTextFields(platform::View *content)
{
    const QRectF bounds = content->bounds();
    for (platform::TextField *field : content->findChildren<platform::TextField *>(Qt::FindDirectChildrenOnly))
        field->setFrame(QRectF(15, 5, qMax(0.0, bounds.width() - 20), qMax(0.0, bounds.height() - 10)));
}

} // namespace

platform::TableViewCell *makePersonalValueCell(const QString &reuseIdentifier)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, reuseIdentifier);
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
    cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    return cell;
}

platform::TextField *makePersonalNameTextField(platform::View *contentView, double rowHeight, platform::TextFieldDelegate *delegate,
                                               const QString &placeholder, const std::function<void()> &addressBook)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    auto *field = new platform::TextField;
    // The height comes from the caller's row height until the layout hook replaces it with the
    // content view's own. Only the width is held at 0 here, so rowHeight should be at least 10.
    field->setFrame(QRectF(15, 5, qMax(0.0, contentView->bounds().width() - 20), rowHeight - 10));
    field->setFont(NamedFonts::textFieldFont());
    field->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    field->setDelegate(delegate);
    field->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(themes.colorForKey(ThemeKey::PlaceholderTextColor));
    if (addressBook) {
        auto *button = new platform::Button(platform::Button::Type::Custom);
        button->setFrame(QRectF(0, 0, 38, 27));
        button->setImage(platform::Image::named(QStringLiteral("DetailsAddressbookIcon")));
        // The action holds its own copy of the callback, because the reference parameter is not
        // valid beyond this call.
        button->addAction(platform::Control::TouchUpInside, [addressBook](platform::Control *) { addressBook(); });
        field->setRightView(button);
    }
    contentView->addSubview(field);
    // The table may give the row its width only after the screen last fitted it.
    contentView->setLayoutHooks({}, [contentView] { fitTextFields(contentView); });
    return field;
}

void fitPersonalTextFields(platform::TableViewCell *cell)
{
    fitTextFields(cell->contentView());
}

void pickContactName(platform::ViewController *screen, const std::function<void(const QString &name)> &setName)
{
    QPointer<platform::ViewController> alive(screen);
    platform::ContactsStore::shared().requestAccess([alive, setName](bool granted, const std::optional<platform::Error> &error) {
        if (!alive)
            return;
        if (!granted) {
            CustomAlertController::makeWithTitle(
                platform::localized(QStringLiteral("Address Book Permissions not Granted")),
                platform::localized(QStringLiteral("Please grant address book permissions in 'Settings' application.")))
                ->show();
            platform::logLine(QStringLiteral("Error requesting permissions to users adress book: %1")
                                  .arg(error ? error->toString() : QStringLiteral("(null)")));
            return;
        }
        platform::ContactsStore &store = platform::ContactsStore::shared();
        // The callback has to dismiss the screen that makePresentable returns, but that screen
        // exists only after the chooser has been built with the callback. The shared pointer
        // closes the circle: the lambda takes it while empty, and it is filled before the screen
        // is presented.
        auto shown = std::make_shared<QPointer<platform::ViewController>>();
        auto *chooser = new ContactChooserViewController(
            store.contacts(), store.location(), [alive, setName, shown](const std::optional<platform::ContactName> &contact) {
                // Without a contact setName is not called, so the name in the field stays. The
                // chooser is dismissed in either case, even if the screen that opened it is gone.
                if (alive && contact)
                    setName(contact->displayName());
                if (*shown)
                    (*shown)->dismiss(true);
            });
        *shown = ContactChooserViewController::makePresentable(chooser);
        alive->present(*shown, true);
    });
}
