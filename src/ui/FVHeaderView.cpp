/*
 * Shows one centred label over a themed background; the colours are read once, at construction.
 */
#include "ui/FVHeaderView.h"

#include "platform/views/Label.h"
#include "ui/FVThemeManager.h"
#include "ui/NamedFonts.h"

FVHeaderView::FVHeaderView(const QRectF &frame, double xOrigin, QWidget *parent) : platform::View(frame, parent)
{
    auto &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(QStringLiteral("kFVHeaderViewBackgroundColor")));
    auto *label = new platform::Label;
    // Shifts the label without narrowing it: with xOrigin 10 in a view 320 wide it spans 10 to
    // 330, so the centred text moves right by 10.
    label->setFrame(bounds().translated(xOrigin, 0));
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(NamedFonts::labelSmallFont());
    label->setTextColor(themes.colorForKey(QStringLiteral("kFVMainTintColor")));
    addSubview(label);
    m_label = label;
}
