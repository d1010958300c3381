#pragma once

#include "platform/views/Button.h"

// A button whose title takes its tint colour (half transparent when disabled).
class DimmedButton : public platform::Button {
    Q_OBJECT
public:
    using platform::Button::Button;

protected:
    void tintColorDidChange() override;
};
