/*
 * Sets both title colours again on each tint change; alpha 0.5 replaces the tint's own alpha.
 */
#include "ui/DimmedButton.h"

void DimmedButton::tintColorDidChange()
{
    platform::Button::tintColorDidChange();
    const QColor tint = tintColor();
    QColor disabled = tint;
    disabled.setAlphaF(0.5f);
    setTitleColor(tint, Normal);
    setTitleColor(disabled, Disabled);
}
