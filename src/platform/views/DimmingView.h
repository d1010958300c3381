#pragma once

#include "platform/views/View.h"

#include <functional>

namespace platform {

// Covers the window behind a presented screen; catches the taps that land outside it.
class DimmingView : public View {
    Q_OBJECT
public:
    explicit DimmingView(QWidget *parent = nullptr);
    void setTapHandler(std::function<void()> handler) { m_onTap = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

} // namespace platform
