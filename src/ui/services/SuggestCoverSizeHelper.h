#pragma once

#include <QSizeF>
#include <functional>

namespace platform {
class ViewController;
}

// Cover sizes the display settings need: the smallest downloaded size that draws a cover
// without upscaling, the offer to download bigger covers, and the first run's choice of
// covers per row, titles-flow rows and download size from the screen.
class SuggestCoverSizeHelper {
public:
    // Completion argument: whether the user cancelled.
    using Completion = std::function<void(bool cancelled)>;

    // 1, 2 or 3 for a cover drawn at `coverSize` points; only the height counts.
    static qint64 getBestMatchItemCoverSizeWithCoverSize(const QSizeF &coverSize);
    // Calls completion(false) at once when the downloaded covers serve the size; else asks.
    static void testCoverSizeWithCoverSize(const QSizeF &coverSize, platform::ViewController *presentingController,
                                           Completion completion);
    static void suggestUserDownloadCovers(qint64 coverSize, platform::ViewController *presentingController,
                                          Completion completion);
    static qint64 getBestMatchCoversFlowRowsCountWithCoverSize(qint64 coverSize, qint64 minCount, qint64 maxCount);
    // Chooses the wall's covers per row, the flow's rows and the cover size once per device kind.
    static void calculateCoversRowsCountsIfNeededWithRightOffset(double rightOffset);
    // Counts chosen for a tablet make tiny covers on a phone and the other way round: each
    // device kind keeps its own covers per row and flow rows. On a change of kind the shown
    // counts are put aside for the kind that made them and the new kind's come back (none
    // the first time, so they are chosen afresh).
    static void keepCountsPerDevice();
};
