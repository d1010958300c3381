/*
 * Draws a rounded badge by filling its bounds with the theme's red under a centred white label
 * that is kept as large as the badge.
 */
#include "ui/controls/OutView.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "ui/theme/ThemeKeys.h"

#include <QPainter>

OutView::OutView(const QRectF &frame, QWidget *parent) : platform::View(frame, parent)
{
    setCornerRadius(5);
    // Without clipping, the fill would show square corners.
    setClipsToBounds(true);
    m_label = new platform::Label(platform::localized(QStringLiteral("OUT")));
    m_label->setFont(platform::Label::systemFont(platform::Device::isPad() ? 10 : 8, true));
    m_label->setTextAlignment(Qt::AlignCenter);
    m_label->setTextColor(Qt::white);
    addSubview(m_label);
    m_label->setFrame(bounds());
}

void OutView::layoutSubviews()
{
    m_label->setFrame(bounds());
}

void OutView::draw(QPainter &painter, const QRectF &rect)
{
    // The colour is looked up at each draw, so a theme change shows at the next repaint. The fill
    // goes before the base's drawing so as not to cover it.
    painter.fillRect(bounds(), FVThemeManager::sharedManager().colorForKey(ThemeKey::MainRedColor));
    platform::View::draw(painter, rect);
}
