/*
 * Draws a count as a rounded badge and leaves the view blank when there is nothing to count. The
 * text is the only state: numberValue() parses it on demand and draw() measures it anew each time,
 * so no stored number or size can go stale.
 */
#include "ui/controls/CountIndicatorView.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace {

// Rounds up the way the rows' single-precision layouts do.
double roundUp(double value)
{
    // 18.00000001 becomes 18 as a float and stays 18, where rounding up the double would give 19.
    return std::ceil(static_cast<float>(value));
}

QSizeF roundedUp(const QSizeF &size)
{
    return QSizeF(roundUp(size.width()), roundUp(size.height()));
}

} // namespace

CountIndicatorView::CountIndicatorView(QWidget *parent)
    : CountIndicatorView(QRectF(0, 0, minimumWidth, badgeHeight), parent)
{
}

CountIndicatorView::CountIndicatorView(const QRectF &frame, QWidget *parent) : platform::View(frame, parent)
{
    setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin | FlexibleBottomMargin);
    setBackgroundColor(Qt::transparent);
}

qint64 CountIndicatorView::numberValue() const
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(m_text);
    // "12 new" gives 12 and "new 12" gives 0. A number too large for 64 bits also gives 0, as
    // toLongLong() does on overflow.
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

void CountIndicatorView::setNumberValue(qint64 value)
{
    m_text = QString::number(value);
    setNeedsDisplay();
}

QFont CountIndicatorView::badgeFont()
{
    return platform::Label::systemFont(13, true);
}

QRectF CountIndicatorView::badgeRect(const QRectF &rect, const QSizeF &textSize)
{
    const QSizeF text = roundedUp(textSize);
    const double width = std::max(text.width() + 10, minimumWidth);
    // Uses only the size of `rect`: for 100 by 44 and a text 15 wide, the width is 28, x is 72 and
    // y is 13.
    return QRectF(roundUp(rect.width() - width), roundUp((rect.height() - badgeHeight) / 2), width, badgeHeight);
}

void CountIndicatorView::draw(QPainter &painter, const QRectF &rect)
{
    platform::View::draw(painter, rect);
    // Text without a leading number counts as 0 and draws no badge.
    if (m_text.isEmpty() || numberValue() == 0)
        return;
    const QFont font = badgeFont();
    const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, m_text);
    const QSizeF text = roundedUp(textSize);
    // Placed from the bounds, not from `rect`, so a partial redraw puts the badge in the same
    // spot.
    const QRectF badge = badgeRect(bounds(), textSize);
    auto &themes = FVThemeManager::sharedManager();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themes.colorForKey(ThemeKey::CountIndicatorViewBadgeBackgroundColor));
    // A radius above half the height draws as a pill.
    painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
    painter.setFont(font);
    painter.setPen(themes.colorForKey(ThemeKey::CountIndicatorViewBadgeTextColor));
    const QRectF textRect(roundUp((badge.width() - text.width()) / 2 + badge.x()),
                          badge.y() + roundUp((badgeHeight - text.height()) / 2), text.width(), text.height());
    painter.drawText(textRect, Qt::AlignCenter, m_text);
    painter.restore();
}
