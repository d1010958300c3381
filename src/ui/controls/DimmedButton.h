#pragma once

#include "platform/views/Button.h"

// A button whose title, plain or attributed, takes its tint colour (half transparent when
// disabled), so it dims and brightens with the tint.
class DimmedButton : public platform::Button {
    Q_OBJECT
public:
    using platform::Button::Button;

protected:
    void tintColorDidChange() override;
};
