#pragma once

#include "platform/views/Image.h"

#include <QString>

// The episode rows' images: the resource image of the name when there is one, else a small
// drawing of it, so a row never shows an empty button.
namespace EpisodeIcons {

platform::Image named(const QString &name);

} // namespace EpisodeIcons
