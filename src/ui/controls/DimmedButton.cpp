/*
 * Passes each tint change on to the title colours of the normal and disabled states.
 */
#include "ui/controls/DimmedButton.h"

void DimmedButton::tintColorDidChange()
{
    platform::Button::tintColorDidChange();
    const QColor tint = tintColor();
    QColor disabled = tint;
    disabled.setAlphaF(0.5f);
    setTitleColor(tint, Normal);
    setTitleColor(disabled, Disabled);
    // Attributed titles carry their own colours: recolour the ones the states have.
    for (const auto &[state, color] : {std::pair{Normal, tint}, std::pair{Disabled, disabled}}) {
        // Skipping states without an attributed title of their own avoids giving them one.
        if (!hasAttributedTitle(state))
            continue;
        platform::AttributedString title = *attributedTitleForState(state);
        title.setColor(color);
        setAttributedTitle(title, state);
    }
}
