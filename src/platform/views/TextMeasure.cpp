#include "platform/views/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace platform {

namespace {

constexpr double kUnlimited = 1e7;

struct Laid {
    QList<QTextLine> lines;
    QString elidedLast; // set when the last shown line was cut
    double elidedWidth = 0;
    double width = 0;
    double height = 0;
};

QString prepared(const QString &text)
{
    QString copy = text;
    copy.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return copy;
}

Laid layOut(QTextLayout &layout, const AttributedString &text, const QFont &font, double maxWidth, int maxLines)
{
    const double width = maxWidth > 0 ? maxWidth : kUnlimited;
    layout.setText(prepared(text.text()));
    layout.setFont(font);
    layout.setFormats(text.formats());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Laid laid;
    double y = 0;
    layout.beginLayout();
    // One line past the limit tells that text is left over; the rest need no laying out.
    while (maxLines <= 0 || laid.lines.size() <= maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        laid.lines.append(line);
    }
    layout.endLayout();
    if (maxLines > 0 && laid.lines.size() > maxLines) {
        laid.lines.resize(maxLines);
        const QTextLine &last = laid.lines.last();
        const QString rest = layout.text().mid(last.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
        // Text is left over, so the last line always shows the ellipsis.
        const QFontMetricsF metrics(font);
        const QString ellipsis(QChar(0x2026));
        QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
        if (!shown.endsWith(ellipsis)) {
            while (!shown.isEmpty() && metrics.horizontalAdvance(shown + ellipsis) > width)
                shown.chop(1);
            shown = shown.trimmed() + ellipsis;
        }
        laid.elidedLast = shown;
        laid.elidedWidth = metrics.horizontalAdvance(shown);
    }
    for (int i = 0; i < laid.lines.size(); ++i) {
        const bool cut = i == laid.lines.size() - 1 && !laid.elidedLast.isEmpty();
        const double w = cut ? laid.elidedWidth : laid.lines[i].naturalTextWidth();
        laid.width = qMax(laid.width, w);
        laid.height += laid.lines[i].height();
    }
    if (maxWidth > 0)
        laid.width = qMin(laid.width, maxWidth);
    return laid;
}

} // namespace

QSizeF TextMeasure::size(const AttributedString &text, const QFont &font, double maxWidth, int lines)
{
    if (text.isEmpty())
        return {0, 0};
    QTextLayout layout;
    const Laid laid = layOut(layout, text, font, maxWidth, lines);
    return QSizeF(qCeil(laid.width), qCeil(laid.height));
}

QStringList TextMeasure::lines(const AttributedString &text, const QFont &font, double maxWidth, int lines)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    QTextLayout layout;
    const Laid laid = layOut(layout, text, font, maxWidth, lines);
    for (int i = 0; i < laid.lines.size(); ++i) {
        if (i == laid.lines.size() - 1 && !laid.elidedLast.isEmpty()) {
            result << laid.elidedLast;
            break;
        }
        const QTextLine &line = laid.lines[i];
        result << layout.text().mid(line.textStart(), line.textLength()).trimmed();
    }
    return result;
}

void TextMeasure::draw(QPainter &painter, const QRectF &rect, const AttributedString &text, const QFont &font,
                       const QColor &color, Qt::Alignment alignment, int lines)
{
    TextDrawCache().draw(painter, rect, text, font, color, alignment, lines);
}

struct TextDrawCache::State {
    QTextLayout layout;
    Laid laid;
    QFont font;
    double width = 0;
    int lines = 0;
};

QFont TextMeasure::fontFittingWidth(const AttributedString &text, const QFont &font, double width, double minimumScale)
{
    QFont fitted = font;
    const int full = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF());
    const int smallest = qMax(1, qRound(full * minimumScale));
    for (int size = full; size >= smallest; --size) {
        fitted.setPixelSize(size);
        if (TextMeasure::size(text, fitted, 0, 1).width() <= width)
            return fitted;
    }
    fitted.setPixelSize(smallest);
    return fitted;
}

TextDrawCache::TextDrawCache() = default;
TextDrawCache::~TextDrawCache() = default;

void TextDrawCache::invalidate()
{
    m_state.reset();
}

void TextDrawCache::draw(QPainter &painter, const QRectF &rect, const AttributedString &text, const QFont &font,
                         const QColor &color, Qt::Alignment alignment, int lines)
{
    if (text.isEmpty())
        return;
    if (!m_state || m_state->width != rect.width() || m_state->lines != lines || m_state->font != font) {
        m_state = std::make_unique<State>();
        // Kept shaped, so each paint draws the glyphs instead of shaping the text again.
        m_state->layout.setCacheEnabled(true);
        m_state->laid = layOut(m_state->layout, text, font, rect.width(), lines);
        m_state->font = font;
        m_state->width = rect.width();
        m_state->lines = lines;
    }
    const Laid &laid = m_state->laid;
    painter.save();
    painter.setPen(color);
    painter.setFont(font);
    double y = rect.top() + qMax(0.0, (rect.height() - laid.height) / 2);
    for (int i = 0; i < laid.lines.size(); ++i) {
        const QTextLine &line = laid.lines[i];
        const bool cut = i == laid.lines.size() - 1 && !laid.elidedLast.isEmpty();
        const double w = cut ? laid.elidedWidth : line.naturalTextWidth();
        double x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x += (rect.width() - w) / 2;
        else if (alignment & Qt::AlignRight)
            x += rect.width() - w;
        if (cut)
            painter.drawText(QPointF(x, y + line.ascent()), laid.elidedLast);
        else
            line.draw(&painter, QPointF(x - line.x(), y - line.y()));
        y += line.height();
    }
    painter.restore();
}

} // namespace platform
