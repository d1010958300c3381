#pragma once

#include "platform/views/View.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

// The drawn count badge of the group rows: a pill right-aligned and vertically centred,
// at least 28 points wide. setText() only stores; setNumberValue() also redraws.
class CountIndicatorView : public platform::View {
    Q_OBJECT
public:
    static constexpr double badgeHeight = 18;
    static constexpr double minimumWidth = 28;

    explicit CountIndicatorView(QWidget *parent = nullptr);
    explicit CountIndicatorView(const QRectF &frame, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // The number the text starts with (leading blanks and a sign allowed), 0 when none.
    qint64 numberValue() const;
    void setNumberValue(qint64 value);

    static QFont badgeFont();
    // Where the badge goes in `rect` for a text measuring `textSize`.
    static QRectF badgeRect(const QRectF &rect, const QSizeF &textSize);

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    QString m_text;
};
