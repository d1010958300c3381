/*
 * Draws one group row and turns the events of its button and text field into delegate calls. The
 * constructor builds the views once; configure() then decides from the model and the options which
 * of them are hidden, and layoutSubviews() places them around the hidden ones, so a change of
 * visibility needs a new layout pass. Colours are set in setupThemeColors(), which configure()
 * runs again for each model. Without a delegate, editing is allowed and reports are dropped.
 */
#include "groups/GroupsTableViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <cmath>

namespace {

// typeName is initialised before this constant because the header defines it as an inline static
// earlier in the same translation unit.
const QString groupRowTabletNib = GroupsTableViewCell::typeName + QStringLiteral("_iPad");

QColor groupRowColor(const GroupsTableViewCell *cell, const QString &key)
{
    return FVThemeManager::sharedManager().colorForKey(key, cell->applicationTheme());
}

} // namespace

GroupsTableViewCell::GroupsTableViewCell(CellStyle style, const QString &reuseIdentifier,
                                         const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(style, reuseIdentifier, applicationTheme, parent)
{
    setFrame(QRectF(0, 0, 320, rowHeight));
    platform::View *content = contentView();
    m_iconImageViewContainer = new platform::View(content);
    m_iconImageView = new platform::ImageView(m_iconImageViewContainer);
    m_iconImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_titleLabel = new platform::Label(content);
    m_titleTextFiled = new platform::TextField(content);
    m_titleTextFiled->setDelegate(this);
    m_countContainerView = new platform::View(content);
    m_countLabelContainerView = new platform::View(m_countContainerView);
    m_countLabel = new platform::Label(m_countLabelContainerView);
    m_countLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_countLabel->setTextAlignment(Qt::AlignCenter);
    m_visibilityButton = new platform::Button(platform::Button::Type::System, content);

    // The handlers hold a guarded pointer, so an event after the cell's destruction is dropped.
    // The cast below holds because that action is added to the text field only.
    QPointer<GroupsTableViewCell> self(this);
    m_visibilityButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->visibilityButtonDidPress();
    });
    m_titleTextFiled->addAction(platform::Control::EditingChanged, [self](platform::Control *control) {
        if (self)
            self->textFieldEditingDidChange(static_cast<platform::TextField *>(control));
    });

    // What the nib's awakening does.
    const QFont titleFont = NamedFonts::tableViewTitleFont();
    m_titleTextFiled->setFont(titleFont);
    m_titleLabel->setFont(titleFont);
    m_visibilityButton->setTitleFont(titleFont);
    m_titleTextFiled->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    m_countLabelContainerView->setCornerRadius(countBadgeHeight / 2);
    setupThemeColors();
}

// The constructor has already given the cell the phone size, so flag and frame are changed
// afterwards. m_tablet only enlarges the icon in layoutSubviews(); the row height comes from the
// frame.
GroupsTableViewCell *GroupsTableViewCell::tabletCell()
{
    auto *cell = new GroupsTableViewCell;
    cell->m_tablet = true;
    cell->setFrame(QRectF(0, 0, 320, tabletRowHeight));
    return cell;
}

void GroupsTableViewCell::registerNibs(platform::Registry &registry)
{
    registry.registerView(typeName, [] { return new GroupsTableViewCell; });
    registry.registerView(groupRowTabletNib, [] { return tabletCell(); });
}

// Falls back to the phone nib when the tablet one is not registered, so registerNibs() must have
// run before a tablet can get its larger rows.
QString GroupsTableViewCell::nibName()
{
    if (platform::Device::isPad() && platform::Registry::shared().hasView(groupRowTabletNib))
        return groupRowTabletNib;
    return typeName;
}

void GroupsTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_titleLabel) // the base's constructor runs this before the views exist
        return;
    const QColor title = groupRowColor(this, ThemeKey::MainTitleColor);
    m_titleLabel->setTextColor(title);
    m_titleTextFiled->setTextColor(title);
    m_countLabel->setTextColor(groupRowColor(this, ThemeKey::CountIndicatorViewBadgeTextColor));
    m_visibilityButton->setTitleColor(groupRowColor(this, ThemeKey::TableViewButtonColor), platform::Control::Normal);
    m_visibilityButton->setTitleColor(groupRowColor(this, ThemeKey::TableViewDisabledButtonColor), platform::Control::Disabled);
    m_countLabelContainerView->setBackgroundColor(groupRowColor(this, ThemeKey::CountIndicatorViewBadgeBackgroundColor));
    redrawPlaceholder();
}

// Clears only the texts and the icon. Hidden flags, count and button keep the last row's state
// until configure() sets them again.
void GroupsTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_titleLabel->setText({});
    m_titleTextFiled->setText({});
    m_iconImageView->setImage({});
}

void GroupsTableViewCell::configure(const GroupsTableViewCellConfigurator &model, const GroupsTableViewCellOptions &options)
{
    // A virtual group keeps its plain label in edit mode instead of the name field, but still gets
    // the Hide/Show button.
    const bool nameFieldRow = options.isEditMode && !options.isVirtual;
    m_titleLabel->setHidden(nameFieldRow);
    m_titleTextFiled->setHidden(!nameFieldRow);
    m_visibilityButton->setHidden(!options.isEditMode);
    m_countContainerView->setHidden(!options.isEditMode || model.count() == 0);

    // In edit mode a visible group with 3 titles gets a disabled "Hide" and the badge 3; once
    // hidden, it gets an enabled "Show". With no titles the button is enabled and the badge is
    // hidden.
    m_visibilityButton->setTitle(platform::localized(model.isHidden() ? QStringLiteral("Show") : QStringLiteral("Hide")),
                                 platform::Control::Normal);
    // A visible group that holds titles cannot be hidden.
    m_visibilityButton->setEnabled(model.count() == 0 || model.isHidden());

    m_titleLabel->setText(model.nameLocalized());
    // Without a custom name the field is left empty, so that its placeholder, the original name,
    // can show.
    m_titleTextFiled->setText(model.customName().value_or(QString()));
    m_titleTextFiled->setPlaceholder(model.originalNameLocalized());
    m_countLabel->setText(QString::number(model.count()));
    redrawPlaceholder();

    const std::optional<QString> iconName = model.iconName();
    // Drawn in the tint, which follows the theme.
    const platform::Image icon = iconName ? platform::Image::named(*iconName).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate)
                                          : platform::Image();
    m_iconImageView->setImage(icon);
    m_iconImageViewContainer->setHidden(icon.isNull());

    m_titleTextFiled->setKeyboardType(platform::TextField::KeyboardType::Default);
    setupThemeColors();
    setNeedsLayout();
}

// Does nothing until a placeholder is set, so configure() calls it after setting one. An invalid
// theme colour leaves the placeholder's colour as it was.
void GroupsTableViewCell::redrawPlaceholder()
{
    if (m_titleTextFiled->placeholder().isEmpty())
        return;
    const QColor disabled = groupRowColor(this, ThemeKey::TableViewDisabledTitleColor);
    if (disabled.isValid())
        m_titleTextFiled->setPlaceholderColor(disabled);
}

// Places the icon from the left, then the button and the badge from the right, and gives the text
// what remains. For phone content of 320 by 44 with an icon, a button title 32 wide and a count 8
// wide, the text starts at 15 + 26 + 12 = 53, the button takes 265 to 305, the badge 229 to 257,
// and the text ends at 221, so it is 168 wide.
void GroupsTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    const double height = content.height();
    const double icon = m_tablet ? 30 : 26;
    double x = 15;
    m_iconImageViewContainer->setFrame(QRectF(x, std::floor((height - icon) / 2), icon, icon));
    m_iconImageView->setFrame(QRectF(0, 0, icon, icon));
    if (!m_iconImageViewContainer->isHidden())
        x += icon + 12;

    double right = content.width() - 15;
    if (!m_visibilityButton->isHidden()) {
        const double width = std::ceil(m_visibilityButton->sizeThatFits(QSizeF(200, height)).width()) + 8;
        right -= width;
        m_visibilityButton->setFrame(QRectF(right, 0, width, height));
        right -= 8;
    }
    if (!m_countContainerView->isHidden()) {
        const double textWidth = std::ceil(m_countLabel->sizeThatFits(QSizeF(200, countBadgeHeight)).width());
        const double width = std::max(28.0, textWidth + 12);
        right -= width;
        m_countContainerView->setFrame(QRectF(right, std::floor((height - countBadgeHeight) / 2), width,
                                              countBadgeHeight));
        m_countLabelContainerView->setFrame(m_countContainerView->bounds());
        m_countLabel->setFrame(m_countLabelContainerView->bounds());
        right -= 8;
    }
    // On a narrow row the right side can pass the start of the text; the width is then held at 0
    // instead of turning negative.
    const QRectF text(x, 0, std::max(0.0, right - x), height);
    m_titleLabel->setFrame(text);
    m_titleTextFiled->setFrame(text);
}

// The delegate is a plain pointer, unlike the guarded views, so it must outlive the cell's reports
// or be reset to null first.
void GroupsTableViewCell::visibilityButtonDidPress()
{
    if (m_delegate)
        m_delegate->groupsTableViewCellVisibilityButtonDidPress(this);
}

void GroupsTableViewCell::textFieldEditingDidChange(platform::TextField *field)
{
    if (m_delegate)
        m_delegate->groupsTableViewCellTextFieldEditingDidChange(this, field);
}

bool GroupsTableViewCell::textFieldShouldBeginEditing(platform::TextField *)
{
    return !m_delegate || m_delegate->groupsTableViewCellShouldBeginEditing(this);
}

void GroupsTableViewCell::textFieldDidBeginEditing(platform::TextField *)
{
    if (m_delegate)
        m_delegate->groupsTableViewCellDidBeginEditing(this);
}

bool GroupsTableViewCell::textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                                          const QString &replacement)
{
    // Deleting is always allowed.
    if (replacement.isEmpty())
        return true;
    // The delegate judges the whole text as it would become, not the typed part: "Games" with
    // start 4, length 1 and "r" is asked about as "Gamer".
    QString text = field->text();
    text.replace(start, length, replacement);
    return !m_delegate || m_delegate->groupsTableViewCellShouldChangeTextTo(this, text);
}

bool GroupsTableViewCell::textFieldShouldReturn(platform::TextField *field)
{
    field->resignFirstResponder();
    return true;
}

bool GroupsTableViewCell::textFieldShouldEndEditing(platform::TextField *)
{
    // The call is made for what the delegate does in it; its answer is dropped.
    if (m_delegate)
        (void)m_delegate->groupsTableViewCellShouldEndEditing(this);
    return true;
}
