#pragma once

#include "platform/views/Button.h"

class ButtonUtilities {
public:
    // Changes the title with animations off and lays the button out at once, so it does not fade.
    static void setTitleNotAnimated(platform::Button *button, const QString &title,
                                    platform::Control::States state = platform::Control::Normal);
};
