/*
 * Maps the height of a drawn cover to a download size of 1, 2 or 3 and derives the display counts
 * from it. The same mapping decides whether to offer a bigger download, how many flow rows fit a
 * size, and how many covers go in a wall row. The counts live in WallSettings and the download
 * size in SyncSettings, where a count of 0 means "not chosen yet".
 * calculateCoversRowsCountsIfNeededWithRightOffset first lets keepCountsPerDevice swap the counts,
 * then fills them in if either is 0.
 */
#include "ui/services/SuggestCoverSizeHelper.h"

#include "settings/SyncSettings.h"
#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/WallSettings.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/CustomAlertController.h"

#include <QString>
#include <QVariantMap>
#include <algorithm>

qint64 SuggestCoverSizeHelper::getBestMatchItemCoverSizeWithCoverSize(const QSizeF &coverSize)
{
    const double scale = platform::Device::scale();
    const double height = coverSize.height();
    // The limits are in pixels and the height in points, hence the division. At scale 2 they are
    // 140 and 240 points: a height of 140 gives 1, 141 gives 2 and 241 gives 3.
    if (height <= 280 / scale)
        return 1;
    if (height <= 480 / scale)
        return 2;
    return 3;
}

void SuggestCoverSizeHelper::testCoverSizeWithCoverSize(const QSizeF &coverSize,
                                                        platform::ViewController *presentingController,
                                                        Completion completion)
{
    const qint64 best = getBestMatchItemCoverSizeWithCoverSize(coverSize);
    // A stored size equal to or above the needed one passes, so the question only comes up when
    // covers would be enlarged.
    if (SyncSettings::shared().synchronizationCoverSize() < best) {
        suggestUserDownloadCovers(best, presentingController, std::move(completion));
        return;
    }
    if (completion)
        completion(false);
}

void SuggestCoverSizeHelper::suggestUserDownloadCovers(qint64 coverSize, platform::ViewController *,
                                                       Completion completion)
{
    const QString message = platform::withArguments(
        platform::localized(QStringLiteral("The display setting you have selected requires to download %@ covers to "
                                           "avoid upscaling. Would you like to download these now?")),
        {ResourceLookups::nameForCoverSize(coverSize, false)});
    // Both actions hold their own copy of the completion, since either may be the one chosen.
    // Download stores the new size, calls for the reload and reports false without looking at a
    // result; Cancel reports true and leaves the stored size alone.
    AlertAction download{platform::localized(QStringLiteral("Download")), AlertAction::Style::Default,
                         [coverSize, completion](const AlertAction &) {
                             SyncSettings::shared().setSynchronizationCoverSize(coverSize);
                             FVNetworkManager::sharedManager().collectionJobs().reloadCollectionCovers();
                             if (completion)
                                 completion(false);
                         }};
    AlertAction cancel{platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel,
                       [completion](const AlertAction &) {
                           if (completion)
                               completion(true);
                       }};
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Reload covers?")), message,
                                         QList<AlertAction>{download, cancel})
        ->show();
}

qint64 SuggestCoverSizeHelper::getBestMatchCoversFlowRowsCountWithCoverSize(qint64 coverSize, qint64 minCount,
                                                                            qint64 maxCount)
{
    // An empty or single-value range needs no measuring.
    if (minCount >= maxCount)
        return minCount;
    // Takes the smallest row count whose covers need no more than coverSize. maxCount itself is
    // not measured but is the fallback: for 1 and 5, rows 1 to 4 are tried and 5 is returned if
    // none fits.
    for (qint64 rows = minCount; rows < maxCount; ++rows) {
        if (getBestMatchItemCoverSizeWithCoverSize(FVCoverFlowViewFlowLayout::itemSizeForRowsCount(rows)) <= coverSize)
            return rows;
    }
    return maxCount;
}

void SuggestCoverSizeHelper::keepCountsPerDevice()
{
    static const QString deviceKey = QStringLiteral("CoverCountsDevice");
    static const QString perRowKey = QStringLiteral("perRow");
    static const QString perRowDefaultKey = QStringLiteral("perRowDefault");
    static const QString flowRowsKey = QStringLiteral("flowRows");
    const auto countsKey = [](const QString &device) -> QString { return QStringLiteral("CoverCounts-") + device; };
    platform::SettingsStore &store = platform::SettingsStore::standard();
    WallSettings &settings = WallSettings::shared();
    const QString device = platform::Device::isPad() ? QStringLiteral("pad") : QStringLiteral("phone");
    const QString previous = store.value(deviceKey).toString();
    if (previous == device)
        return;
    // Written before the next early return, so that even a first run leaves a device kind for
    // later runs to compare with.
    store.setValue(deviceKey, device);
    // Nothing recorded yet: the counts stored are this device's own.
    if (previous.isEmpty())
        return;
    // Going from phone to pad, the present counts are saved under "CoverCounts-phone" and those
    // under "CoverCounts-pad" are read next. Saving must come first, because the setters below
    // overwrite the present counts.
    store.setValue(countsKey(previous), QVariantMap{{perRowKey, settings.flatWallCoversPerRowCount()},
                                                    {perRowDefaultKey, settings.flatWallCoversPerRowCountDefault()},
                                                    {flowRowsKey, settings.coverFlowVerticalRowsCount()}});
    const QVariantMap own = store.value(countsKey(device)).toMap();
    // A missing count becomes 0, which makes calculateCoversRowsCountsIfNeededWithRightOffset
    // choose again. The flow rows are left as they are when none were saved, and that same
    // calculation then replaces them.
    settings.setFlatWallCoversPerRowCount(own.value(perRowKey, 0).toLongLong());
    settings.setFlatWallCoversPerRowCountDefault(own.value(perRowDefaultKey, 0).toLongLong());
    if (own.contains(flowRowsKey))
        settings.setCoverFlowVerticalRowsCount(own.value(flowRowsKey).toLongLong());
}

void SuggestCoverSizeHelper::calculateCoversRowsCountsIfNeededWithRightOffset(double rightOffset)
{
    // Must run before the test below, as it may set the counts to 0 for a device kind seen for the
    // first time.
    keepCountsPerDevice();
    WallSettings &settings = WallSettings::shared();
    // Both counts must be set to skip the work; a single 0 has both chosen again.
    if (settings.flatWallCoversPerRowCount() != 0 && settings.flatWallCoversPerRowCountDefault() != 0)
        return;
    const bool pad = platform::Device::isPad();
    const qint64 start = pad ? 5 : 3;
    const double margin = settings.flatWallCoverMargin();
    const QSizeF screen = platform::Device::screenSize();
    // The pad is measured along its longer side whichever way it is held, so the count doesn't
    // depend on the orientation at this moment.
    const double width = pad ? std::max(screen.width(), screen.height()) : screen.width();
    qint64 count = start;
    qint64 coverSize = 1;
    bool found = false;
    // Tries the fewest covers first and stops at the first count that doesn't need size 3. On a
    // pad, if 5 and 6 give 3 and 7 gives 2, the result is 7 covers at size 2. If nothing up to 15
    // fits, the starting count and size 1 stay.
    for (qint64 candidate = start; candidate <= 15 && !found; ++candidate) {
        const qint64 best = getBestMatchItemCoverSizeWithCoverSize(
            FVWallViewFlowLayout::wallCoverSizeWithCount(candidate, margin, rightOffset, width));
        if (best == 1 || best == 2) {
            platform::logf("Calculated covers count: %@; cover size type: %@", candidate, best);
            count = candidate;
            coverSize = best;
            found = true;
        } else if (best == 3) {
            platform::logf("Full size detected for covers count: %@, increasing covers count...", candidate);
        } else {
            platform::logf("Unexpected cover size type: %@", best);
        }
    }
    settings.setFlatWallCoversPerRowCount(count);
    settings.setFlatWallCoversPerRowCountDefault(count);
    // Uses the size found for the wall as the limit, so that the flow's covers are matched to the
    // same download.
    settings.setCoverFlowVerticalRowsCount(getBestMatchCoversFlowRowsCountWithCoverSize(coverSize, 1, 5));
    SyncSettings::shared().setSynchronizationCoverSize(coverSize);
    SyncSettings::shared().setSynchronizationCoverSizeDefault(coverSize);
}
