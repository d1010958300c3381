#pragma once

#include "platform/views/Label.h"

// A label whose text takes its tint colour, so it dims and brightens with the tint.
class DimmedLabel : public platform::Label {
    Q_OBJECT
public:
    using platform::Label::Label;

protected:
    void tintColorDidChange() override;
};
