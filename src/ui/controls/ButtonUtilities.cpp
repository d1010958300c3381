/*
 * Layout is forced inside the block, so the resulting geometry changes also happen without
 * animation.
 */
#include "ui/controls/ButtonUtilities.h"

void ButtonUtilities::setTitleNotAnimated(platform::Button *button, const QString &title, platform::Control::States state)
{
    platform::View::performWithoutAnimation([&] {
        button->setTitle(title, state);
        button->layoutIfNeeded();
    });
}
