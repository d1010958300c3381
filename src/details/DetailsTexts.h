#pragma once

#include "platform/foundation/Localization.h"

#include <QString>

// A text of the details screen's actions in the user's language.
inline QString detailsText(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}
