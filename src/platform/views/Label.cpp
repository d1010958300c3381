/*
 * Draws styled text and reports its size, leaving measuring to TextMeasure and painting to a
 * TextDrawCache. Setters that affect the measured size go through changed(), while those that
 * affect only the drawing just ask for a repaint. Shrinking to fit happens at draw time, so the
 * reported sizes use the unshrunk font.
 */
#include "platform/views/Label.h"

#include "platform/views/TextMeasure.h"

#include <QPainter>

namespace platform {

QFont Label::systemFont(double pointSize, bool bold)
{
    QFont font;
    // The size is taken as whole pixels and kept at 1 or more, since Qt refuses a pixel size of
    // zero or less; 16.5 becomes 17.
    font.setPixelSize(qMax(1, qRound(pointSize)));
    font.setBold(bold);
    return font;
}

Label::Label(QWidget *parent) : View(parent), m_font(systemFont(17))
{
    setUserInteractionEnabled(false);
}

Label::Label(const QString &text, QWidget *parent) : Label(parent)
{
    m_text = AttributedString(text);
}

void Label::changed()
{
    m_drawn.invalidate();
    invalidateIntrinsicContentSize();
    update();
}

void Label::setText(const QString &text)
{
    m_text = AttributedString(text);
    changed();
}

void Label::setAttributedText(const AttributedString &text)
{
    m_text = text;
    changed();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    changed();
}

void Label::setTextColor(const QColor &color)
{
    // Colour does not alter the text's size, and draw() passes it on each time.
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = qMax(0, lines);
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts, double minimumScaleFactor)
{
    m_adjustsFont = adjusts;
    m_minimumScale = qBound(0.1, minimumScaleFactor, 1.0);
    update();
}

void Label::setPreferredMaxLayoutWidth(double width)
{
    m_preferredMaxWidth = qMax(0.0, width);
    changed();
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    // The height offered is ignored, and a width of zero or less measures the text unwrapped.
    return TextMeasure::size(m_text, m_font, size.width() > 0 ? size.width() : 0, m_lines);
}

QSizeF Label::intrinsicContentSize() const
{
    return TextMeasure::size(m_text, m_font, m_preferredMaxWidth, m_lines);
}

QFont Label::effectiveFont() const
{
    // Shrinking needs exactly one line and a real width; before the first layout the plain font is
    // returned.
    if (!m_adjustsFont || m_lines != 1 || bounds().width() <= 0)
        return m_font;
    return TextMeasure::fontFittingWidth(m_text, m_font, bounds().width(), m_minimumScale);
}

void Label::draw(QPainter &painter, const QRectF &rect)
{
    // A disabled label keeps its hue, but the fixed alpha of 110 replaces the colour's own.
    const QColor color = isEnabled() ? m_textColor : QColor(m_textColor.red(), m_textColor.green(), m_textColor.blue(), 110);
    m_drawn.draw(painter, rect, m_text, effectiveFont(), color, m_alignment, m_lines);
}

} // namespace platform
