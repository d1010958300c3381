#pragma once

#include "platform/views/AttributedString.h"

#include <QFont>
#include <QRectF>
#include <memory>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QPainter;

namespace platform {

struct KeptText;

// Lays text out the way labels show it: wrapped at word boundaries within a width, at most
// `lines` lines (0 = any number), the last shown line ending in "…" when text is left over.
class TextMeasure {
public:
    static QSizeF size(const AttributedString &text, const QFont &font, double maxWidth, int lines = 0);
    // The lines as shown, the last truncated when needed.
    static QStringList lines(const AttributedString &text, const QFont &font, double maxWidth, int lines = 0);
    // Draws into `rect`; the block is centred vertically, each line aligned horizontally.
    static void draw(QPainter &painter, const QRectF &rect, const AttributedString &text, const QFont &font,
                     const QColor &color, Qt::Alignment alignment, int lines = 0);
    // `font`, shrunk a pixel at a time until the text fits `width` on one line, but not below
    // `minimumScale` of its size (the smallest is returned when even that is too wide).
    static QFont fontFittingWidth(const AttributedString &text, const QFont &font, double width, double minimumScale);
};

// The laid-out text of one view, kept between paints: laid out again only when the font, the
// width or the line limit differ from the last paint, or after invalidate() for new text.
// One that keeps its drawn text copies a bitmap of it, shared by every such view and made the
// second time the same text is drawn in the same font, box, colour and pixel phase (a caption
// scrolled on, or back into view); formatted text and a painter that scales or turns draw glyphs.
class TextDrawCache {
public:
    TextDrawCache();
    ~TextDrawCache();
    void invalidate();
    void setKeepsDrawnText(bool keeps);
    bool keepsDrawnText() const { return m_keepsDrawn; }
    // What the bitmaps shared by every view that keeps its drawn text take.
    static qsizetype keptTextKilobytes();
    // As TextMeasure::draw.
    void draw(QPainter &painter, const QRectF &rect, const AttributedString &text, const QFont &font,
              const QColor &color, Qt::Alignment alignment, int lines);

private:
    struct State;
    void drawLines(QPainter &painter, const QRectF &rect, const QColor &color, Qt::Alignment alignment) const;
    KeptText drawnText(const QSizeF &box, const QColor &color, Qt::Alignment alignment, double ratio,
                       const QPointF &phase) const;

    std::unique_ptr<State> m_state;
    bool m_keepsDrawn = false;
    // QFont::key() builds a string: made once per font, not at every paint.
    QFont m_keyedFont;
    QString m_fontKey;
};

} // namespace platform
