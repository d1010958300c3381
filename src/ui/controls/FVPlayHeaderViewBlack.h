#pragma once

#include "platform/views/Label.h"
#include "platform/views/ReusableView.h"

#include <QPointer>

// Section header of the play menu: always the black theme's colours, with a one-pixel line
// along the bottom edge.
class FVPlayHeaderViewBlack : public platform::ReusableView {
    Q_OBJECT
public:
    explicit FVPlayHeaderViewBlack(const QRectF &frame = {}, QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::View *bottomLine() const { return m_line; }
    void setupThemeColors();

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_line;
};
