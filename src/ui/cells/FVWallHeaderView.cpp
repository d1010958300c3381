/*
 * Draws a centred label on a themed background for wall sections. The two subclasses differ only
 * in the theme they pass to buildWithTheme, and layoutSubviews keeps the label fitted to the
 * header.
 */
#include "ui/cells/FVWallHeaderView.h"

#include "platform/views/Label.h"
#include "settings/ThemeSettings.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

// Meant to run once, from a subclass constructor, since each call adds a new label. The width is
// held at zero or more because the header may still be narrower than the two 2 point margins.
void FVWallHeaderView::buildWithTheme(const QString &theme)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::HeaderViewBackgroundColor, theme));
    auto *label = new platform::Label(this);
    label->setFrame(QRectF(2, 0, qMax(0.0, bounds().width() - 4), bounds().height()));
    label->setAutoresizingMask(platform::View::FlexibleWidth);
    label->setTextColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
    label->setFont(NamedFonts::wallHeaderLabelFont());
    label->setTextAlignment(Qt::AlignCenter);
    m_label = label;
}

void FVWallHeaderView::layoutSubviews()
{
    platform::ReusableView::layoutSubviews();
    // The header's height follows the setting; the label always fills it.
    if (m_label)
        m_label->setFrame(QRectF(2, 0, qMax(0.0, bounds().width() - 4), bounds().height()));
}

FVWallFlatWhiteHeaderView::FVWallFlatWhiteHeaderView(QWidget *parent) : FVWallHeaderView(parent)
{
    buildWithTheme(ThemeSettings::whiteTheme);
}

FVWallFlatBlackHeaderView::FVWallFlatBlackHeaderView(QWidget *parent) : FVWallHeaderView(parent)
{
    buildWithTheme(ThemeSettings::blackTheme);
}
