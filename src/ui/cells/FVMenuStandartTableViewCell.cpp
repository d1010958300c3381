/*
 * Lays out a menu row from an icon, a title and a gear button that starts hidden. The constructor
 * adds the views before it applies colours, and layout looks at the button's hidden state to
 * decide how far the title may reach.
 */
#include "ui/cells/FVMenuStandartTableViewCell.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>

namespace {

constexpr double menuIconSide = 28;
constexpr double menuRowMargin = 15;
constexpr double menuSettingsSide = 44;

} // namespace

FVMenuStandartTableViewCell::FVMenuStandartTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
{
    auto *icon = new platform::ImageView;
    icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    contentView()->addSubview(icon);
    m_mainImageView = icon;
    auto *label = new platform::Label;
    label->setFont(NamedFonts::tableViewTitleFont());
    contentView()->addSubview(label);
    m_mainLabel = label;
    auto *settings = new platform::Button(platform::Button::Type::System);
    settings->setTitle(QStringLiteral("\u2699"));
    settings->setHidden(true);
    contentView()->addSubview(settings);
    m_settingsButton = settings;
    setupThemeColors();
}

void FVMenuStandartTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // Without the label the subviews are not built yet, so only the base colours are applied.
    if (!m_mainLabel)
        return;
    const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, applicationTheme());
    contentView()->setBackgroundColor(Qt::transparent);
    m_mainLabel->setTextColor(tint);
    m_mainImageView->setTintColor(tint);
}

void FVMenuStandartTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    m_mainImageView->setFrame(QRectF(menuRowMargin, (area.height() - menuIconSide) / 2, menuIconSide, menuIconSide));
    // Hidden, the button leaves the title a plain margin; shown, the title stops at its edge. In a
    // row 320 wide the title runs from 58 to 305, or to 276 beside the button. Code that shows or
    // hides the button needs a new layout for this to change.
    const double right = m_settingsButton->isHidden() ? area.width() - menuRowMargin : area.width() - menuSettingsSide;
    const double left = menuRowMargin + menuIconSide + menuRowMargin;
    m_mainLabel->setFrame(QRectF(left, 0, qMax(0.0, right - left), area.height()));
    m_settingsButton->setFrame(QRectF(area.width() - menuSettingsSide, (area.height() - menuSettingsSide) / 2, menuSettingsSide,
                                      menuSettingsSide));
}
