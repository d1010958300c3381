/*
 * Builds one row of the title form and places its parts. The constructor creates both a details
 * label and a text field next to the title, then hides the one the row's kind doesn't use. The
 * icon and the search button exist only once they are asked for, and layoutSubviews fits whatever
 * is there into the width left beside the title column. It works from the current bounds and image
 * sizes each time, so nothing measured is kept between layouts.
 */
#include "adding/CreateTitleCell.h"

#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

CreateTitleCell::CreateTitleCell(const QString &title, bool selector, const QString &theme)
    : FVBaseTableViewCell(CellStyle::Default, QString(), theme)
    , m_titleLabel(new platform::Label(contentView()))
    , m_detailsLabel(new platform::Label(contentView()))
    , m_textField(new platform::TextField(contentView()))
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    m_titleLabel->setText(title);
    m_titleLabel->setFont(NamedFonts::labelSmallFont());
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
    m_titleLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleLabel->setNumberOfLines(2);
    m_detailsLabel->setFont(NamedFonts::labelFont());
    m_textField->setFont(NamedFonts::textFieldFont());
    m_textField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    m_textField->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    m_textField->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    m_textField->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    // A selector row shows its value in the label and leads to an editor, while the others are
    // edited in place and don't highlight when tapped. Both views are created either way, so
    // neither accessor returns null.
    if (selector) {
        setAccessoryType(AccessoryType::DisclosureIndicator);
        m_textField->setHidden(true);
    } else {
        setSelectionStyle(SelectionStyle::None);
        m_detailsLabel->setHidden(true);
    }
}

double CreateTitleCell::titleWidth()
{
    return platform::Device::isPad() ? 100 : 85;
}

void CreateTitleCell::setIcon(const platform::Image &icon)
{
    // Made at the first icon and reused after that, so a new icon replaces the old one instead of
    // covering it.
    if (!m_iconView)
        m_iconView = new platform::ImageView(contentView());
    m_iconView->setImage(icon);
    setNeedsLayout();
}

platform::Button *CreateTitleCell::addSearchButton()
{
    // Each call makes another button and only the latest is laid out, so call this once per cell.
    m_searchButton = new platform::Button(platform::Button::Type::Custom, contentView());
    m_searchButton->setImage(platform::Image::named(QStringLiteral("ImportIcon")));
    return m_searchButton;
}

void CreateTitleCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    const double height = content.height();
    m_titleLabel->setFrame(QRectF(15, 0, titleWidth(), height));
    // Margin, title column and gap: 15 + 85 + 10 = 110 on a phone, 125 on a pad.
    const double valueLeft = 15 + titleWidth() + 10;
    double valueRight = content.width() - 10;
    if (m_searchButton) {
        // At most the row's height, the image's own proportions kept.
        QSizeF size = m_searchButton->currentImage().size();
        // An image without a size gets a square of the row's height, so the button still has an
        // area to press.
        if (size.isEmpty())
            size = QSizeF(height, height);
        // A 60 x 60 image in a 44 point row becomes 44 x 44; one lower than the row keeps its
        // size.
        size.scale(QSizeF(size.width(), qMin(size.height(), height)), Qt::KeepAspectRatio);
        const double right = content.width() - 15;
        m_searchButton->setFrame(QRectF(right - size.width(), (height - size.height()) / 2, size.width(), size.height()));
        valueRight = right - size.width() - 10;
    }
    // A cell without a width yet would give a negative value width, hence the floor of zero.
    const QRectF value(valueLeft, 0, qMax(0.0, valueRight - valueLeft), height);
    QRectF details = value;
    if (m_iconView) {
        // At most the row's height, its proportions kept, 6 points before the text.
        QSizeF size = m_iconView->image().size();
        if (size.height() > height)
            size.scale(QSizeF(size.width(), height), Qt::KeepAspectRatio);
        m_iconView->setFrame(QRectF(valueLeft, (height - size.height()) / 2, size.width(), size.height()));
        // Moves only the left edge, so the label gets narrower and still ends at the same right
        // edge. The text field keeps the full value area.
        details.setLeft(valueLeft + size.width() + 6);
    }
    m_detailsLabel->setFrame(details);
    m_textField->setFrame(value);
}
