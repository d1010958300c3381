/*
 * Lays out an icon, a text field and a separator line in one row, with the line coloured from the
 * cell's theme. The constructor builds the views before it applies the colours, and layout is
 * worked out from the content view's bounds.
 */
#include "ui/cells/FVTextFieldTableViewCell.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/views/ImageView.h"
#include "platform/views/TextField.h"
#include "ui/theme/ThemeKeys.h"

FVTextFieldTableViewCell::FVTextFieldTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme,
                                                   QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_iconImageView = new platform::ImageView();
    m_textField = new platform::TextField();
    m_lineView = new platform::View();
    contentView()->addSubview(m_iconImageView);
    contentView()->addSubview(m_textField);
    contentView()->addSubview(m_lineView);
    setupThemeColors();
}

double FVTextFieldTableViewCell::lineHeight() const
{
    return 1.0 / platform::Device::scale();
}

void FVTextFieldTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The line does not exist until the constructor has made it, so an earlier call colours only
    // the base cell.
    if (m_lineView)
        m_lineView->setBackgroundColor(
            FVThemeManager::sharedManager().colorForKey(ThemeKey::LineSeparatorColor, applicationTheme()));
}

void FVTextFieldTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    m_iconImageView->setFrame(QRectF(15, (area.height() - 24) / 2, 24, 24));
    // Starts 10 points after the icon's end at 39 and keeps 15 free on the right: a 320 point row
    // gives a field from 49 to 305, while the line runs on to the edge.
    m_textField->setFrame(QRectF(49, 0, qMax(0.0, area.width() - 64), area.height()));
    m_lineView->setFrame(QRectF(49, area.height() - lineHeight(), qMax(0.0, area.width() - 49), lineHeight()));
}
