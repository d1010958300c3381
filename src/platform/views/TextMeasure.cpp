#include "platform/views/TextMeasure.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSet>
#include <QSize>
#include <QTextLayout>
#include <QThread>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>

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

struct KeptText {
    QImage image;
    QPointF offset; // of the bitmap's corner from the box's, in points
};

namespace {

// The smallest rectangle holding every pixel of the image's top-left width x height that is not
// fully transparent; empty when none is.
QRect inkedPixels(const QImage &image, int width, int height)
{
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < width && row[first] == 0)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while (row[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What a kept bitmap of text was drawn for.
struct KeptTextKey {
    QString text;
    QString font;
    QSizeF box;
    int lines = 0;
    QRgb color = 0;
    int alignment = 0;
    double ratio = 1;
    QPointF phase;

    bool operator==(const KeptTextKey &other) const
    {
        return text == other.text && font == other.font && box == other.box && lines == other.lines
            && color == other.color && alignment == other.alignment && ratio == other.ratio && phase == other.phase;
    }
};

size_t qHash(const KeptTextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.box.width(), key.box.height(), key.lines, key.color, key.alignment,
                      key.ratio, key.phase.x(), key.phase.y());
}

// The bitmaps of texts drawn more than once, shared by every view that keeps its drawn text, so
// a caption scrolled out and back in is copied, not drawn glyph by glyph. Used on the main
// thread only. A text gets its bitmap the second time it is drawn: a screen of new captions
// costs no more than drawing them.
class KeptTexts {
public:
    static KeptTexts &shared()
    {
        static auto *texts = new KeptTexts;
        return *texts;
    }

    const KeptText *find(const KeptTextKey &key) { return m_images.object(key); }
    // True the first time `key` is asked about.
    bool firstSight(const KeptTextKey &key)
    {
        if (m_seen.size() > kSeenLimit)
            m_seen.clear();
        const size_t hash = qHash(key);
        if (m_seen.contains(hash))
            return false;
        m_seen.insert(hash);
        return true;
    }
    const KeptText *insert(const KeptTextKey &key, KeptText text)
    {
        const auto kilobytes = qsizetype(text.image.sizeInBytes() / 1024 + 1);
        m_images.insert(key, new KeptText(std::move(text)), kilobytes);
        return m_images.object(key);
    }
    qsizetype kilobytes() const { return m_images.totalCost(); }

private:
    // The captions of a whole wall of 13,000 titles at 15 a row take about 30 MB: a cache that
    // holds less loses each one before a walk down the wall comes back to it, and every screen
    // shown again lays out and draws its captions anew.
    static constexpr qsizetype kKilobytes = 40 * 1024;
    static constexpr qsizetype kSeenLimit = 50000;

    KeptTexts() : m_images(kKilobytes) {}

    QCache<KeptTextKey, KeptText> m_images;
    QSet<size_t> m_seen;
};

} // namespace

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

qsizetype TextDrawCache::keptTextKilobytes()
{
    return KeptTexts::shared().kilobytes();
}

void TextDrawCache::setKeepsDrawnText(bool keeps)
{
    m_keepsDrawn = keeps;
}

void TextDrawCache::draw(QPainter &painter, const QRectF &rect, const AttributedString &text, const QFont &font,
                         const QColor &color, Qt::Alignment alignment, int lines)
{
    if (text.isEmpty())
        return;
    const auto layOutOnce = [&] {
        if (m_state && m_state->width == rect.width() && m_state->lines == lines && m_state->font == font)
            return;
        m_state = std::make_unique<State>();
        // Kept shaped, so each paint draws the glyphs instead of shaping the text again.
        m_state->layout.setCacheEnabled(true);
        m_state->laid = layOut(m_state->layout, text, font, rect.width(), lines);
        m_state->font = font;
        m_state->width = rect.width();
        m_state->lines = lines;
    };
    // Formatted runs, a scaling or turning painter and drawing off the main thread (the kept
    // bitmaps are the main thread's) draw glyphs.
    if (!m_keepsDrawn || !text.formats().isEmpty() || painter.worldTransform().type() > QTransform::TxTranslate
        || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        layOutOnce();
        drawLines(painter, rect, color, alignment);
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The box's corner in device pixels: the bitmap is drawn at whole pixels and carries the
    // fraction inside, so the glyphs land where drawing them would have put them.
    const QPointF device = painter.worldTransform().map(rect.topLeft()) * ratio;
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    if (m_fontKey.isNull() || !(m_keyedFont == font)) {
        m_keyedFont = font;
        m_fontKey = font.key();
    }
    const KeptTextKey key{text.text(), m_fontKey, rect.size(), lines, color.rgba(), int(alignment), ratio,
                          device - whole};
    KeptTexts &kept = KeptTexts::shared();
    const KeptText *found = kept.find(key);
    if (!found) {
        layOutOnce();
        if (kept.firstSight(key)) {
            drawLines(painter, rect, color, alignment);
            return;
        }
        found = kept.insert(key, drawnText(rect.size(), color, alignment, ratio, key.phase));
        if (!found) {
            drawLines(painter, rect, color, alignment);
            return;
        }
    }
    painter.drawImage(painter.worldTransform().inverted().map(whole / ratio) + found->offset, found->image);
}

void TextDrawCache::drawLines(QPainter &painter, const QRectF &rect, const QColor &color, Qt::Alignment alignment) const
{
    const Laid &laid = m_state->laid;
    painter.save();
    painter.setPen(color);
    painter.setFont(m_state->font);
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

KeptText TextDrawCache::drawnText(const QSizeF &box, const QColor &color, Qt::Alignment alignment, double ratio,
                                  const QPointF &phase) const
{
    // Glyphs reach a little past their lines (accents, italics, descenders of a cut block);
    // whole device pixels, so the bitmap's corner stays on one.
    const Laid &laid = m_state->laid;
    const double lineHeight = laid.lines.isEmpty() ? 0 : laid.lines.first().height();
    const double margin = std::ceil((2 + lineHeight / 4) * ratio) / ratio;
    const QRectF area(-margin, -margin, box.width() + 2 * margin, qMax(box.height(), laid.height) + 2 * margin);
    KeptText text;
    text.offset = area.topLeft();
    const QSize pixels(qCeil(area.width() * ratio) + 1, qCeil(area.height() * ratio) + 1);
    // Drawn in the corner of one bitmap kept for the purpose: a new bitmap per caption made a
    // paint engine of its own each time, about as dear as drawing the glyphs. Main thread only.
    static QImage scratch;
    if (scratch.width() < pixels.width() || scratch.height() < pixels.height())
        scratch = QImage(pixels.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return text;
    if (scratch.devicePixelRatio() != ratio)
        scratch.setDevicePixelRatio(ratio);
    for (int y = 0; y < pixels.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(scratch.scanLine(y)), pixels.width(), QRgb(0));
    {
        // Glyphs past the corner are left there, never read: only the corner is cleared and cut.
        QPainter painter(&scratch);
        painter.translate(phase / ratio - area.topLeft());
        drawLines(painter, QRectF(QPointF(), box), color, alignment);
    }
    // Cut to the glyphs: the box is mostly empty, and every copy blends the bitmap's whole area.
    const QRect inked = inkedPixels(scratch, pixels.width(), pixels.height());
    text.image = scratch.copy(inked.isEmpty() ? QRect(0, 0, 1, 1) : inked);
    text.image.setDevicePixelRatio(ratio);
    if (inked.isEmpty())
        text.image.fill(Qt::transparent);
    text.offset += QPointF(inked.topLeft()) / ratio;
    return text;
}

} // namespace platform
