#pragma once

#include "platform/views/AttributedString.h"
#include "platform/views/TextMeasure.h"
#include "platform/views/View.h"

#include <QFont>

namespace platform {

// Read-only text: plain or attributed, wrapped to numberOfLines (0 = as many as needed) and
// truncated at the end with "…".
class Label : public View {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text.text(); }
    void setText(const QString &text);
    AttributedString attributedText() const { return m_text; }
    void setAttributedText(const AttributedString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    // One-line labels may shrink their font down to this share of its size to fit.
    void setAdjustsFontSizeToFitWidth(bool adjusts, double minimumScaleFactor = 0.5);
    // The width intrinsicContentSize wraps at; 0 means no wrapping.
    void setPreferredMaxLayoutWidth(double width);
    // For the labels of scrolled cells: see TextDrawCache.
    void setKeepsDrawnText(bool keeps) { m_drawn.setKeepsDrawnText(keeps); }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;
    // The font used for drawing after any shrinking.
    QFont effectiveFont() const;

    static QFont systemFont(double pointSize, bool bold = false);

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    void changed();

    AttributedString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
    bool m_adjustsFont = false;
    double m_minimumScale = 0.5;
    double m_preferredMaxWidth = 0;
    TextDrawCache m_drawn;
};

} // namespace platform
