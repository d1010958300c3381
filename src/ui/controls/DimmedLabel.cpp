/*
 * Copies the tint to the text colour whenever the tint changes.
 */
#include "ui/controls/DimmedLabel.h"

void DimmedLabel::tintColorDidChange()
{
    platform::Label::tintColorDidChange();
    setTextColor(tintColor());
}
