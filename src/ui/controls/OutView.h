#pragma once

#include "platform/views/View.h"

namespace platform {
class Label;
}

// The red "OUT" badge on the covers of lent titles.
class OutView : public platform::View {
    Q_OBJECT
public:
    explicit OutView(const QRectF &frame = {}, QWidget *parent = nullptr);

    platform::Label *label() const { return m_label; }

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    platform::Label *m_label = nullptr;
};
