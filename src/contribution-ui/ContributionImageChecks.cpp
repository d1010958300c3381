/*
 * Judges a picture by its pixel size alone and answers with a translated message when it fails, or
 * with none when it passes.
 */
#include "contribution-ui/ContributionImageChecks.h"

#include "platform/foundation/Localization.h"

#include <QLatin1String>

namespace ContributionImageChecks {

std::optional<QString> posterProblem(const QSize &size)
{
    if (size.height() < 500)
        return platform::localized(QLatin1String("The selected image must have a height of minimum 500 pixels."));
    // Compared in whole numbers, so 1.41 and 1.57 themselves pass without rounding doubt.
    const qint64 height100 = qint64(size.height()) * 100;
    // A width of zero or less is refused whatever the height. For 333 x 500, 50000 lies between
    // 333 * 141 = 46953 and 333 * 157 = 52281, so the poster passes.
    if (size.width() <= 0 || height100 < qint64(size.width()) * 141 || height100 > qint64(size.width()) * 157)
        return platform::localized(QLatin1String(
            "The selected image does not have a correct poster aspect ratio. Please see the Movie contribution guide for details."));
    return std::nullopt;
}

QList<QSize> backdropSizes()
{
    return {QSize(3840, 2160), QSize(1920, 1080), QSize(1280, 720)};
}

std::optional<QString> backdropProblem(const QSize &size)
{
    if (backdropSizes().contains(size))
        return std::nullopt;
    return platform::localized(QLatin1String("The provided image must be in 3840 x 2160, 1920 x 1080 or 1280 x 720 pixels."));
}

} // namespace ContributionImageChecks
