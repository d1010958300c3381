/*
 * Builds the header once in its constructor: the colours are read from the theme manager there, so
 * an existing header keeps them until a caller sets others.
 */
#include "ui/controls/FVHeaderView.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

FVHeaderView::FVHeaderView(const QRectF &frame, double xOrigin, QWidget *parent) : platform::View(frame, parent)
{
    auto &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::HeaderViewBackgroundColor));
    auto *label = new platform::Label;
    // The label keeps the full width and only its position moves: with a width of 320 and xOrigin
    // 20 it spans 20 to 340, so the text centres at 180, not 160.
    label->setFrame(bounds().translated(xOrigin, 0));
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(NamedFonts::labelSmallFont());
    label->setTextColor(themes.colorForKey(ThemeKey::MainTintColor));
    addSubview(label);
    m_label = label;
}
