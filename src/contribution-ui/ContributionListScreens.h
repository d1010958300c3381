#pragma once

#include <QString>

namespace platform {
class Registry;
}

// The discs, audio tracks and subtitles editors with the add-disc and add-audio-track screens
// they push.
void registerContributionListScreens(platform::Registry &registry, const QString &storyboard);
