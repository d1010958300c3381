#pragma once

#include "platform/views/Control.h"

namespace platform {

// A row of dots, one per page, the current one highlighted. A tap on the left or right half
// (or the left and right arrow key) moves one page back or on and reports ValueChanged.
class PageControl : public Control {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    // Negative counts as 0; the current page follows into the new range.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    // Clamped to the pages there are (0 when there are none).
    void setCurrentPage(int page);
    // With one page or none the control draws nothing and ignores taps.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const { return m_pageTint; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const QColor &color);

    // The room the dots for `pages` pages take.
    static QSizeF sizeForNumberOfPages(int pages);
    QSizeF intrinsicContentSize() const override { return sizeForNumberOfPages(m_pages); }
    QSizeF sizeThatFits(const QSizeF &) const override { return intrinsicContentSize(); }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool isSuppressed() const { return m_hidesForSinglePage && m_pages <= 1; }

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    QColor m_pageTint = QColor(0, 0, 0, 60);
    QColor m_currentTint = QColor(0, 0, 0);
    QPointF m_pressPoint;
};

} // namespace platform
