/*
 * Runs one table-based account form whose kind is set by m_type: log in, register, lost account,
 * edit profile or create profile. loadView builds the views for every kind, then viewDidLoad keeps
 * those the kind needs, prefills values and subscribes to notifications. The rows come from
 * UserInputRows as identifiers grouped by section, and those identifiers are also the keys of
 * m_data, which holds what has been entered. Cells are filled from m_data and write each edit back
 * to it, so the table can reload without losing input. The avatar is kept apart, in the header's
 * image view with m_isAvatarChanged marking a picked one.
 */
#include "account-ui/FVUserInputViewController.h"

#include "account/AccountFormActions.h"
#include "account/LoginManager.h"
#include "account-ui/AvatarPicker.h"
#include "account-ui/UserInputRows.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/AttributedString.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/Window.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/cells/FVSwitchTableViewCell.h"
#include "ui/cells/FVTextFieldTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/ThemeKeys.h"


namespace {

// Side of the square avatar in the header. Half of it is the corner radius, and setPickedAvatar
// divides by it to get an image scale, so the three change together.
constexpr double avatarSize = 100;
constexpr double rowHeight = 50;

using platform::localized;

// Title, left item and right item of each form.
struct FormLook {
    // These strings are passed through localized() in viewDidLoad before they are shown.
    const char *title;
    const char *left; // null: as the opener gave it
    const char *right;
};

// A null left item keeps the one already in the navigation item; viewDidLoad falls back to
// "Cancel" when there is none.
FormLook lookOf(FVUserInputType type)
{
    switch (type) {
    case FVUserInputType::FVUserInputTypeLogIn: return {"Log In", "Cancel", "Done"};
    case FVUserInputType::FVUserInputTypeRegister: return {"Register", "Cancel", "Submit"};
    case FVUserInputType::FVUserInputTypeLostAccount: return {"Lost Account", nullptr, "Submit"};
    case FVUserInputType::FVUserInputTypeEditProfile: return {"Edit Profile", nullptr, "Submit"};
    case FVUserInputType::FVUserInputTypeCreateProfile: return {"Create Profile", "Cancel", "Submit"};
    }
    // Reached only by a value that none of the cases names; the form then has an empty title.
    return {"", nullptr, "Submit"};
}

// Decides whether the header is installed, whether the user's avatar is loaded and whether the
// header is laid out. The header is discarded for the other types, so these decisions must rest on
// the same test.
bool hasAvatar(FVUserInputType type)
{
    return type == FVUserInputType::FVUserInputTypeEditProfile || type == FVUserInputType::FVUserInputTypeCreateProfile;
}

} // namespace

FVUserInputViewController::FVUserInputViewController(QObject *parent) : FVBaseViewController(parent) {}

FVUserInputViewController::~FVUserInputViewController() = default;

// Builds the rows on the first call and keeps them. m_type and m_user must therefore be set before
// anything asks for a row or a section count, because a later change to either does not alter a
// list that is already cached.
const QList<QStringList> &FVUserInputViewController::tableContent()
{
    if (!m_tableContent)
        m_tableContent = UserInputRows::contentForType(m_type, m_user.get());
    return *m_tableContent;
}

void FVUserInputViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_table = new platform::TableView(platform::TableView::Style::Grouped);
    // The theme is read when a cell is created, not when it is registered, hence the captured
    // controller.
    m_table->registerCell(textFieldCellIdentifier,
                          [this] { return new FVTextFieldTableViewCell(textFieldCellIdentifier, applicationTheme()); });
    m_table->registerCell(switchCellIdentifier, [] { return new FVSwitchTableViewCell(switchCellIdentifier); });
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    root->addSubview(m_table);
    setTableView(m_table);

    m_headerView = new platform::View();
    m_anonymousInfoLabel = new platform::Label();
    // Zero lifts the line limit, so the long Create Profile text can wrap; layoutTableHeaderView
    // measures the height it needs.
    m_anonymousInfoLabel->setNumberOfLines(0);
    m_anonymousInfoLabel->setTextAlignment(Qt::AlignCenter);
    m_anonymousInfoLabel->setFont(NamedFonts::loginDescriptionFont());
    m_avatarImageView = new platform::ImageView();
    m_avatarImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    // An image view takes no touches of its own: without this its tap never fired.
    m_avatarImageView->setUserInteractionEnabled(true);
    m_avatarImageView->addGestureRecognizer(
        new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { avatarImageViewDidTap(); }));
    m_headerView->addSubview(m_anonymousInfoLabel);
    m_headerView->addSubview(m_avatarImageView);

    // A starting frame only: for the log-in form viewDidLayoutSubviews replaces the width with
    // that of the view.
    m_bottomContainer = new platform::View(QRectF(0, 0, 320, 44));
    m_lostButton = new platform::Button();
    m_lostButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { lostButtonDidPress(); });
    m_bottomContainer->addSubview(m_lostButton);
    setView(root);
}

void FVUserInputViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The observers and the avatar callback hold this guarded pointer rather than the bare one. It
    // turns null when the controller is destroyed, so a block that runs later does nothing.
    QPointer<FVUserInputViewController> self(this);
    m_observers.append(platform::NotificationCenter::defaultCenter().addObserver(
        LoginManager::loggedInUserDidChangeNotification, nullptr,
        [self](const platform::Notification &) {
            if (self)
                self->updateUser();
        },
        &platform::DispatchQueue::main()));

    m_anonymousInfoLabel->setText(QString());
    // Hidden unless the Create Profile branch below shows it. layoutTableHeaderView reserves room
    // for the label only while it is visible, so Edit Profile has the avatar right at the top.
    m_anonymousInfoLabel->setHidden(true);

    const FormLook look = lookOf(m_type);
    setTitle(localized(look.title));
    navigationItem()->setTitle(title());
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        localized(look.right), platform::BarButtonItem::Style::Done,
        [this](platform::BarButtonItem *) { rightBarButtonItemDidPress(); }));
    // Replaces the opener's left item when the form names its own, and supplies "Cancel" when
    // there is no item at all. Lost Account with an item from its opener keeps that item.
    if (look.left || !navigationItem()->leftBarButtonItem())
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            localized(look.left ? look.left : "Cancel"), platform::BarButtonItem::Style::Plain,
            [this](platform::BarButtonItem *) { leftBarButtonItemDidPress(); }));
    // Has to follow the choice above: a form that is not at the bottom of the navigation stack
    // loses its left item, including one the opener gave.
    if (!isFirstInNavigation())
        navigationItem()->setLeftBarButtonItem(nullptr);

    if (hasAvatar(m_type))
        m_table->setTableHeaderView(m_headerView);
    else
        m_headerView->deleteLater();
    if (m_type == FVUserInputType::FVUserInputTypeLogIn)
        m_table->setTableFooterView(m_bottomContainer);
    else
        m_bottomContainer->deleteLater();

    // The subscription starts switched on. As the value is stored here, entered() reports it even
    // if the person never touches the switch.
    if (m_type == FVUserInputType::FVUserInputTypeRegister)
        m_data.insert(newsletterSubscribeRow, true);
    // An empty name is not stored, so entered() gives no value for the row instead of an empty
    // string.
    if (m_type == FVUserInputType::FVUserInputTypeEditProfile && m_user && !m_user->name().isEmpty())
        m_data.insert(fullNameRow, m_user->name());
    if (m_type == FVUserInputType::FVUserInputTypeCreateProfile) {
        m_anonymousInfoLabel->setHidden(false);
        m_anonymousInfoLabel->setText(localized(
            "You are currently using the application without a user account. By filling in the below form and "
            "clicking Submit, you can change to using a user account, trough which your collection will follow you "
            "across devices."));
    }
    // In a popover the keyboard is not observed, and the table's insets stay as they are.
    if (!m_isInPopover) {
        auto &center = platform::NotificationCenter::defaultCenter();
        m_observers.append(center.addObserver(
            platform::Keyboard::willShowNotification(), nullptr,
            [self](const platform::Notification &notification) {
                if (self)
                    self->keyboardWillShow(notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey()).toRectF());
            },
            &platform::DispatchQueue::main()));
        m_observers.append(center.addObserver(
            platform::Keyboard::willHideNotification(), nullptr,
            [self](const platform::Notification &) {
                if (self)
                    self->keyboardWillHide();
            },
            &platform::DispatchQueue::main()));
    }
    if (hasAvatar(m_type)) {
        // Clipping to a radius of 50 turns the 100 by 100 image view into a circle.
        m_avatarImageView->setClipsToBounds(true);
        m_avatarImageView->setCornerRadius(avatarSize / 2);
        // The resized avatar may arrive after the person has picked another picture; the
        // m_isAvatarChanged test keeps it from replacing that choice.
        if (m_user)
            m_user->resizeAvatarIfNeededWithSize(QSizeF(avatarSize, avatarSize), [self](const std::optional<QImage> &image) {
                if (self && image && !self->m_isAvatarChanged)
                    self->m_avatarImageView->setImage(platform::Image(*image, platform::Device::scale()));
            });
    }
    // Comes last because it reloads the table, and the cells should find the values put into
    // m_data above.
    applicationThemeDidChange();
}

// A form without a navigation controller counts as first, so it keeps its left item. With an empty
// stack value(0) is null and the answer is false.
bool FVUserInputViewController::isFirstInNavigation() const
{
    platform::NavigationController *navigation = navigationController();
    return !navigation || navigation->viewControllers().value(0) == this;
}

void FVUserInputViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    m_table->setFrame(bounds);
    if (m_bottomContainer && m_type == FVUserInputType::FVUserInputTypeLogIn) {
        m_bottomContainer->setFrame(QRectF(0, 0, bounds.width(), 44));
        // The button is centred at its natural width: 100 wide in a 320 view starts at 110. With 8
        // above and a height of 28 it leaves 8 below in the 44 high footer.
        const QSizeF size = m_lostButton->intrinsicContentSize();
        m_lostButton->setFrame(QRectF((bounds.width() - size.width()) / 2, 8, size.width(), 28));
    }
    // Must come after the table has its frame, since the header takes its width from the table's
    // bounds.
    layoutTableHeaderView();
}

// Stacks the header from the top with gaps of 12 and sizes it to the result. Without the info text
// the avatar sits at 12 and the header is 12 + 100 + 12 = 124 high. With a text 60 high the avatar
// moves to 84 and the header grows to 196.
void FVUserInputViewController::layoutTableHeaderView()
{
    if (!hasAvatar(m_type) || !m_headerView)
        return;
    const double width = m_table->bounds().width();
    double y = 12;
    if (!m_anonymousInfoLabel->isHidden()) {
        // The text has a margin of 16 on both sides, and its height is measured for exactly the
        // width it will get.
        const QSizeF size = m_anonymousInfoLabel->sizeThatFits(QSizeF(width - 32, 1000));
        m_anonymousInfoLabel->setFrame(QRectF(16, y, width - 32, size.height()));
        y += size.height() + 12;
    }
    m_avatarImageView->setFrame(QRectF((width - avatarSize) / 2, y, avatarSize, avatarSize));
    y += avatarSize + 12;
    // The table is asked to take the header again only when its size has changed, so repeated
    // layout passes at the same width stop here.
    if (m_headerView->frame().size() != QSizeF(width, y)) {
        m_headerView->setFrame(QRectF(0, 0, width, y));
        ViewHelpers::layoutTableHeaderView(m_table);
    }
}

void FVUserInputViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The views are created in loadView, so a theme change before that has nothing to colour.
    // viewDidLoad calls this method itself and catches up.
    if (!isViewLoaded())
        return;
    const QString theme = applicationTheme();
    auto &themes = FVThemeManager::sharedManager();
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
    m_avatarImageView->setBackgroundColor(themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor, theme));
    m_anonymousInfoLabel->setTextColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
    // A link in the colour of the button's own title, which is the theme's tint: the button is
    // not in the window yet, so its inherited tint would still be the default.
    platform::AttributedString lost(localized("Lost Account") + QLatin1Char('?'));
    lost.addRun({0, int(lost.text().size()), std::nullopt, themes.colorForKey(ThemeKey::MainTintColor, theme), true});
    m_lostButton->setAttributedTitle(lost);
    // Cells take their colours when they are configured, so they have to be configured again.
    // Typed text survives because each edit is already in m_data.
    m_table->reloadData();
}

// ---- keyboard

void FVUserInputViewController::keyboardWillShow(const QRectF &screenFrame)
{
    // A second show while the keyboard is up is ignored; otherwise the already enlarged insets
    // would be saved as the original ones and the extra space added twice.
    if (m_isKeyboardOnScreen)
        return;
    m_isKeyboardOnScreen = true;
    // The frame is brought from window coordinates into those of the view. The table fills the
    // view, so this top can be compared directly with the table's height.
    const double keyboardTop = view()->convertRectFrom(screenFrame, platform::Window::windowOf(view())).top();
    const double overlap = m_table->frame().height() - keyboardTop;
    // Adds bottom space only if the rows do not fit above the keyboard. With a table 600 high and
    // the keyboard's top at 400 the overlap is 200: content 500 high exceeds the remaining 400 and
    // gets 200 more inset, content 350 high gets none.
    if (m_table->contentSize().height() > m_table->frame().height() - overlap) {
        m_originalInsets = m_table->contentInset();
        QMarginsF insets = m_originalInsets;
        insets.setBottom(insets.bottom() + overlap);
        m_table->setContentInset(insets);
    }
}

void FVUserInputViewController::keyboardWillHide()
{
    // A hide with no show before it is dropped, so it cannot overwrite the table's insets.
    if (!m_isKeyboardOnScreen)
        return;
    m_isKeyboardOnScreen = false;
    m_table->setContentInset(m_originalInsets);
}

// ---- table

QString FVUserInputViewController::rowIdentifierAt(const platform::IndexPath &indexPath)
{
    // Both lookups fall back to a default, so a path outside the form gives an empty identifier
    // instead of failing. The editing callbacks rely on that to recognise "no row".
    return tableContent().value(indexPath.section()).value(indexPath.row());
}

int FVUserInputViewController::numberOfSections(platform::TableView *)
{
    return int(tableContent().size());
}

int FVUserInputViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(tableContent().value(section).size());
}

QString FVUserInputViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    // Only the second section of Edit Profile has a header; the size test covers a profile form
    // whose content is a single section.
    if (m_type == FVUserInputType::FVUserInputTypeEditProfile && section == 1 && tableContent().size() > 1)
        return localized("Change Password");
    return {};
}

std::optional<double> FVUserInputViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return rowHeight;
}

// Cells are reused between rows, so every property that depends on the row is set on each call,
// even to its plain value. A row with no entry in m_data gets an empty text or a switch that is
// off, which clears what the previous row left behind.
platform::TableViewCell *FVUserInputViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                         const platform::IndexPath &indexPath)
{
    const QString row = rowIdentifierAt(indexPath);
    const QString theme = applicationTheme();
    auto &themes = FVThemeManager::sharedManager();
    if (row == newsletterSubscribeRow) {
        auto *cell = ViewHelpers::dequeueReusableCell<FVSwitchTableViewCell>(tableView, indexPath, switchCellIdentifier);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        const bool on = m_data.value(row).toBool();
        cell->mainLabel()->setText(localized("Subscribe to Newsletter"));
        cell->mainLabel()->setTextColor(
            themes.colorForKey(on ? ThemeKey::MainTitleColor : ThemeKey::MainDetailColor, theme));
        cell->mainSwitch()->setOn(on);
        cell->mainSwitch()->setOnTintColor(themes.colorForKey(ThemeKey::SwitchOnTintColor, theme));
        // A reused cell still has the action from its last use. Without this, one flip of the
        // switch would be handled several times.
        cell->mainSwitch()->removeAllActions();
        cell->mainSwitch()->addAction(platform::Control::ValueChanged, [this](platform::Control *control) {
            mainSwitchValueDidChange(static_cast<platform::Switch *>(control)->isOn());
        });
        return cell;
    }
    auto *cell = ViewHelpers::dequeueReusableCell<FVTextFieldTableViewCell>(tableView, indexPath, textFieldCellIdentifier);
    cell->setApplicationTheme(theme);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    platform::TextField *field = cell->textField();
    field->setDelegate(this);
    field->setText(m_data.value(row).toString());
    field->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    field->setFont(NamedFonts::loginTextFieldFont());
    field->setSecureTextEntry(isSecureForRowIdentifier(row));
    field->setKeyboardType(keyboardTypeForRowIdentifier(row));
    field->setPlaceholder(placeholderForRowIdentifier(row));
    field->setPlaceholderColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    field->setReturnKeyType(returnKeyTypeForRowIdentifier(row) == ReturnKey::Go ? platform::TextField::ReturnKeyType::Go
                                                                               : platform::TextField::ReturnKeyType::Next);
    // Drops the action from an earlier use of the cell before adding the current one, as for the
    // switch.
    field->removeAllActions();
    field->addAction(platform::Control::EditingChanged, [this](platform::Control *control) {
        textFieldValueDidChange(static_cast<platform::TextField *>(control));
    });
    // Template rendering draws the icon in the view's tint colour, which is what tintRow sets.
    cell->iconImageView()->setImage(platform::Image::named(iconNameForRowIdentifier(row))
                                        .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    tintRow(row, field);
    return cell;
}

// Shows whether a row is filled by the colour of its icon: the title colour with text, the detail
// colour without. The cell is reached from the field by going up two parents, so the field must
// stay exactly two levels below it; at another depth the icon is left untinted.
void FVUserInputViewController::tintRow(const QString &row, platform::TextField *field)
{
    auto *cell = qobject_cast<FVTextFieldTableViewCell *>(field->parentWidget() ? field->parentWidget()->parentWidget()
                                                                                : nullptr);
    if (!cell)
        return;
    const bool filled = !m_data.value(row).toString().isEmpty();
    cell->iconImageView()->setTintColor(FVThemeManager::sharedManager().colorForKey(
        filled ? ThemeKey::MainTitleColor : ThemeKey::MainDetailColor, applicationTheme()));
}

// Finds the row from where the view lies in the table, so nothing has to be stored in reused
// cells. The point one unit inside the corner avoids landing on the border between two rows.
platform::IndexPath FVUserInputViewController::indexPathForView(platform::View *view)
{
    return m_table->indexPathForRowAtPoint(view->convertPointTo(QPointF(1, 1), m_table));
}

// Gives null when the form lacks the row, when the table returns no cell for it, or when the cell
// has no text field, as with the newsletter switch. The const cast is needed because
// tableContent() may fill its cache.
platform::TextField *FVUserInputViewController::textFieldForRowIdentifier(const QString &identifier) const
{
    auto *self = const_cast<FVUserInputViewController *>(this);
    const QList<QStringList> &content = self->tableContent();
    for (int section = 0; section < content.size(); ++section) {
        const int row = int(content[section].indexOf(identifier));
        if (row < 0)
            continue;
        if (auto *cell = qobject_cast<FVTextFieldTableViewCell *>(m_table->cellForRowAtIndexPath(platform::IndexPath(section, row))))
            return cell->textField();
    }
    return nullptr;
}

// ---- editing

void FVUserInputViewController::textFieldValueDidChange(platform::TextField *field)
{
    const QString row = rowIdentifierAt(indexPathForView(field));
    if (row.isEmpty())
        return;
    // Clearing a field stores an empty string and does not remove the key, so entered() can tell a
    // cleared row from one never touched.
    m_data.insert(row, field->text());
    tintRow(row, field);
}

// Stores the state and recolours the label in place. The table is not reloaded, so the switch
// being operated keeps its cell.
void FVUserInputViewController::mainSwitchValueDidChange(bool on)
{
    m_data.insert(newsletterSubscribeRow, on);
    for (int section = 0; section < tableContent().size(); ++section) {
        const int row = int(tableContent()[section].indexOf(newsletterSubscribeRow));
        if (row < 0)
            continue;
        if (auto *cell = qobject_cast<FVSwitchTableViewCell *>(m_table->cellForRowAtIndexPath(platform::IndexPath(section, row))))
            cell->mainLabel()->setTextColor(FVThemeManager::sharedManager().colorForKey(
                on ? ThemeKey::MainTitleColor : ThemeKey::MainDetailColor, applicationTheme()));
    }
}

void FVUserInputViewController::textFieldDidBeginEditing(platform::TextField *textField)
{
    m_firstResponderTextField = textField;
}

void FVUserInputViewController::textFieldDidEndEditing(platform::TextField *textField)
{
    // Only the field that is still recorded is cleared. If another field has begun editing before
    // this one ends, its record must remain for endEditing().
    if (m_firstResponderTextField == textField)
        m_firstResponderTextField = nullptr;
}

// The same test that chose the key's label in cellForRowAtIndexPath decides what it does: Go
// submits the form, Next moves on. The result is false in each case because the key has been dealt
// with here.
bool FVUserInputViewController::textFieldShouldReturn(platform::TextField *textField)
{
    const platform::IndexPath path = indexPathForView(textField);
    const QString row = rowIdentifierAt(path);
    if (row.isEmpty())
        return false;
    if (returnKeyTypeForRowIdentifier(row) == ReturnKey::Go)
        submit();
    else
        makeNextTextFieldFirstResponderForIndexPath(path);
    return false;
}

// Tries the following row, then the first row of the next section. From the last row of a two-row
// section, path (0, 1), the table has no cell at (0, 2), so the target is (1, 0). If that is
// missing too, or is a switch row, the focus stays where it is.
void FVUserInputViewController::makeNextTextFieldFirstResponderForIndexPath(const platform::IndexPath &indexPath)
{
    platform::IndexPath next(indexPath.section(), indexPath.row() + 1);
    if (!m_table->cellForRowAtIndexPath(next))
        next = platform::IndexPath(indexPath.section() + 1, 0);
    if (auto *cell = qobject_cast<FVTextFieldTableViewCell *>(m_table->cellForRowAtIndexPath(next)))
        cell->textField()->becomeFirstResponder();
}

void FVUserInputViewController::endEditing()
{
    if (m_firstResponderTextField)
        m_firstResponderTextField->resignFirstResponder();
}

// No value means the row was neither prefilled nor edited; an empty string means it was cleared.
// The newsletter switch is stored as a bool and comes out as "true" or "false".
std::optional<QString> FVUserInputViewController::entered(const QString &row) const
{
    if (!m_data.contains(row))
        return std::nullopt;
    return m_data.value(row).toString();
}

// ---- avatar

void FVUserInputViewController::avatarImageViewDidTap()
{
    // Gives up the text focus before the sheet is presented.
    endEditing();
    QStringList buttons;
    AvatarPicker &picker = AvatarPicker::shared();
    if (picker.isFrontCameraAvailable())
        buttons.append(localized("Take Photo"));
    buttons.append(localized("Choose Photo"));
    QPointer<FVUserInputViewController> self(this);
    // The callback keeps the list that was shown, because its indices depend on it: with a camera
    // index 0 is "Take Photo", without one it is "Choose Photo".
    auto sheetTitles = std::make_shared<QStringList>(buttons);
    // The callback has to be passed in while the sheet is being created, but the cancel index can
    // be asked for only afterwards. Both share this value, which is filled in once the sheet
    // exists.
    auto cancelIndex = std::make_shared<qint64>(-1);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        QString(), localized("Cancel"), QString(), buttons, this, view(), QRectF(),
        [self, sheetTitles, cancelIndex](qint64 index) {
            if (!self)
                return;
            self->m_currentActionSheet = nullptr;
            if (index == FVActionSheetViewController::NSNotFound || index == *cancelIndex)
                return;
            // Rows come in the order given; the cancel button is apart.
            const QString chosen = sheetTitles->value(int(index));
            // The source is chosen by title, not by position, as the camera row may be absent. An
            // index outside the list gives an empty title and ends in the last branch.
            AvatarPicker::Source source;
            if (chosen == localized("Take Photo"))
                source = AvatarPicker::Source::Camera;
            else if (chosen == localized("Choose Photo"))
                source = AvatarPicker::Source::PhotoLibrary;
            else
                return;
            // No image leaves the current avatar and the changed flag as they were.
            AvatarPicker::shared().pickImage(source, self, [self](const std::optional<QImage> &image) {
                if (self && image)
                    self->setPickedAvatar(*image);
            });
        });
    if (m_currentActionSheet)
        *cancelIndex = m_currentActionSheet->cancelButtonIndex();
}

void FVUserInputViewController::setPickedAvatar(const QImage &image)
{
    // Set so that a resize started in viewDidLoad and still running does not put the old avatar
    // back.
    m_isAvatarChanged = true;
    // The second argument is the image's scale, chosen so that the width comes to avatarSize: a
    // picture 400 pixels wide gets scale 4 and measures 100. One that is not square is cropped by
    // the view's aspect fill and clipping.
    m_avatarImageView->setImage(platform::Image(image, image.width() / avatarSize));
}
