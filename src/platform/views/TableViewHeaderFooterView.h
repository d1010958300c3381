#pragma once

#include "platform/views/View.h"

namespace platform {

// The view a table shows for a section's header or footer text.
class TableViewHeaderFooterView : public View {
    Q_OBJECT
public:
    enum class Placement { PlainHeader, GroupedHeader, Footer };
    explicit TableViewHeaderFooterView(Placement placement, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // The height a grouped table's footer needs for `text` wrapped at `width`: the one-line
    // height at least, so a long footer is never cut off.
    static double groupedFooterHeight(const QString &text, double width);

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    Placement m_placement;
    QString m_text;
};

} // namespace platform
