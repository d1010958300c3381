/*
 * Shows a caption, an optional icon and an editable value, and forwards most of the text field's
 * events to the cell's own delegate. The public configure() template reduces any row description
 * to plain values and hands them to apply(), which fills the views, recolours them and requests a
 * layout. The cell is itself the text field's delegate, so begin, change, end and return questions
 * arrive here first; without a cell delegate they are all answered with yes. Layout has two
 * separate branches, chosen by the caption placement.
 */
#include "ui/cells/DetailsTextFieldTableViewCell.h"

#include "platform/views/Image.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <cmath>

namespace {

const double kIconSize = 28;
const double kSideInset = 15;

} // namespace

DetailsTextFieldTableViewCell::DetailsTextFieldTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme,
                                                             QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_detailLabel = new platform::Label;
    m_detailLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_titleTextFiled = new platform::TextField;
    m_titleTextFiled->setFont(NamedFonts::tableViewTitleFont());
    m_titleTextFiled->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    m_titleTextFiled->setDelegate(this);
    // Reports edits after they have happened, whereas textFieldShouldChangeCharacters() is asked
    // beforehand. The delegate is looked up at each event, so one set after construction is used
    // too. It is held as a plain pointer: it must outlive the cell or be reset to null.
    m_titleTextFiled->addAction(platform::Control::EditingChanged, [this](platform::Control *) {
        if (m_delegate)
            m_delegate->detailsTextFieldTableViewCellTextFieldValueDidChangeIn(this, m_titleTextFiled);
    });
    m_iconImageView = new platform::ImageView;
    m_iconImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    contentView()->addSubview(m_iconImageView);
    contentView()->addSubview(m_detailLabel);
    contentView()->addSubview(m_titleTextFiled);
    // Has to come after the views are created, since the colours are put straight on them.
    setupThemeColors();
}

void DetailsTextFieldTableViewCell::apply(const QString &detailTitle, const std::optional<QString> &displayTitle,
                                          const std::optional<QString> &placeholderTitle, bool isPlaceholderActive,
                                          const std::optional<QString> &iconName, platform::TextField::KeyboardType keyboardType,
                                          const std::optional<DetailsTextFieldTableViewCellOptions> &options)
{
    // Missing options leave the field enabled; only an explicit false turns it off.
    m_titleTextFiled->setEnabled(!options || options->isTextFieldEnabled);
    m_detailLabel->setText(detailTitle);
    m_titleTextFiled->setText(displayTitle.value_or(QString()));
    m_titleTextFiled->setPlaceholder(placeholderTitle.value_or(QString()));
    const platform::Image icon = iconName ? platform::Image::named(*iconName) : platform::Image();
    m_iconImageView->setImage(icon);
    // Unlike DetailsTableViewCell there is no generic icon: a missing name or a null image hides
    // the view, and layout then gives its space to the text.
    m_iconImageView->setHidden(icon.isNull());
    m_titleTextFiled->setKeyboardType(keyboardType);
    m_isPlaceholderActive = isPlaceholderActive;
    // Comes after the placeholder text and the flag are set, because the placeholder is coloured
    // only when it has text, and the flag picks the colour.
    setupThemeColors();
    setNeedsLayout();
}

void DetailsTextFieldTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_detailLabel)
        return; // the base runs this before the views exist
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    m_titleTextFiled->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    // Differing values read as a value; a missing one is greyed.
    if (!m_titleTextFiled->placeholder().isEmpty())
        m_titleTextFiled->setPlaceholderColor(themes.colorForKey(
            m_isPlaceholderActive ? ThemeKey::MainTitleColor : ThemeKey::TableViewDisabledTitleColor, theme));
}

void DetailsTextFieldTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_detailLabel->setText({});
    m_titleTextFiled->setText({});
    m_iconImageView->setImage({});
    // Restores the visible state; the next apply() decides it afresh from the row's icon.
    m_iconImageView->setHidden(false);
}

void DetailsTextFieldTableViewCell::setCaptionPlacement(CaptionPlacement placement)
{
    // An unchanged placement causes no new layout pass.
    if (placement == m_captionPlacement)
        return;
    m_captionPlacement = placement;
    setNeedsLayout();
}

void DetailsTextFieldTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    if (m_captionPlacement == CaptionPlacement::Beside) {
        // The value starts where a DetailsTableViewCell's does, so the form's values line up.
        const QRectF bounds = contentView()->bounds();
        double x = DetailsTableViewCell::captionInset;
        m_detailLabel->setFrame(QRectF(x, 0, DetailsTableViewCell::captionWidth, bounds.height()));
        x += DetailsTableViewCell::captionWidth + DetailsTableViewCell::captionGap;
        if (!m_iconImageView->isHidden()) {
            m_iconImageView->setFrame(QRectF(x, (bounds.height() - 22) / 2, 22, 22));
            // Icon width 22 plus a gap of 6: the field starts at 128 without an icon and at 156
            // with one.
            x += 28;
        }
        // The field is inset by 4 at the top and bottom, so a row 44 high gives it 36. Both sizes
        // are held at 0 or more for tiny bounds.
        m_titleTextFiled->setFrame(QRectF(x, 4, std::max(0.0, bounds.width() - x - 10), std::max(0.0, bounds.height() - 8)));
        return;
    }
    // Insets of 15 left, 10 right and 4 above and below: bounds of 320 by 60 leave an area 295
    // wide and 52 high.
    QRectF area = contentView()->bounds().adjusted(kSideInset, 4, -10, -4);
    if (!m_iconImageView->isHidden()) {
        m_iconImageView->setFrame(QRectF(area.left(), area.center().y() - kIconSize / 2, kIconSize, kIconSize));
        // setLeft() moves only the left edge, so the width shrinks as well: from 15 to 53, leaving
        // 257 of the 295.
        area.setLeft(area.left() + kIconSize + 10);
    }
    // The caption takes its fitted height, rounded up to a whole unit, and the field gets the
    // rest. A fitted height of 14.3 becomes 15, so in an area 52 high the field is 37 high.
    const double detailHeight = std::ceil(m_detailLabel->sizeThatFits(area.size()).height());
    m_detailLabel->setFrame(QRectF(area.left(), area.top(), area.width(), detailHeight));
    m_titleTextFiled->setFrame(QRectF(area.left(), area.top() + detailHeight, area.width(), area.height() - detailHeight));
}

bool DetailsTextFieldTableViewCell::textFieldShouldBeginEditing(platform::TextField *textField)
{
    return m_delegate ? m_delegate->detailsTextFieldTableViewCellTextFieldShouldBeginEditing(this, textField) : true;
}

void DetailsTextFieldTableViewCell::textFieldDidBeginEditing(platform::TextField *textField)
{
    if (m_delegate)
        m_delegate->detailsTextFieldTableViewCellTextFieldDidBeginEditing(this, textField);
}

// Turns the edited range into the complete resulting text, so the delegate can judge the value and
// not the keystroke. Replacing 2 characters at position 2 of "1990" with "85" asks about "1985".
bool DetailsTextFieldTableViewCell::textFieldShouldChangeCharacters(platform::TextField *textField, int start, int length,
                                                                    const QString &replacement)
{
    const QString text = textField->text();
    // The delegate is not consulted when the field is empty or the range does not lie within the
    // text; the change is then simply accepted. The range check also keeps replace() below within
    // the string.
    if (!m_delegate || text.isEmpty() || start < 0 || length < 0 || start + length > text.size())
        return true;
    // Works on a copy: the field's own text is left as it is while the delegate decides.
    QString changed = text;
    changed.replace(start, length, replacement);
    return m_delegate->detailsTextFieldTableViewCellShouldChangeTextTo(this, textField, changed);
}

bool DetailsTextFieldTableViewCell::textFieldShouldEndEditing(platform::TextField *textField)
{
    return m_delegate ? m_delegate->detailsTextFieldTableViewCellTextFieldShouldEndEditing(this, textField) : true;
}

// The return key gives up the keyboard focus; the cell's delegate has no callback for the key
// itself.
bool DetailsTextFieldTableViewCell::textFieldShouldReturn(platform::TextField *textField)
{
    textField->resignFirstResponder();
    return true;
}
