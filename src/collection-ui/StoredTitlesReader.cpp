/*
 * Copies the given list records, fills each copy from the database and hands the filled copies to
 * a callback. Short lists are handled in one go on the caller's thread; longer ones go to a
 * background queue, which posts its counts and the final answer to the main queue. Both paths use
 * the same per-title step and the same alert, shown before the callback runs.
 */
#include "collection-ui/StoredTitlesReader.h"

#include "database/RecordPersistence.h"
#include "model/SerieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/View.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Each count shown replaces the box: often enough to see it move, rarely enough to cost nothing.
constexpr qsizetype progressSteps = 50;

// Fills one copy and files it in `result`: under `copies` when it was read and accepted, under
// `leftOut` when the read failed.
bool readOne(const CollectionItemPtr &copy, const StoredTitlesReader::Prepare &prepare, StoredTitlesReader::Result &result)
{
    // A title removed meanwhile is left out too: its copy would upload only what the list shows.
    if (const platform::Status loaded = RecordPersistence::loadStored(*copy); !loaded.ok()) {
        platform::logLine(QStringLiteral("Title %1 left out of the change, not read from the database: %2")
                              .arg(copy->serviceId(), loaded.error().localizedDescription()));
        // The read failed, so the title is the one copied from the list record; the service id
        // stands in when that is empty.
        const QString title = copy->conclusiveTitle();
        result.leftOut.append(title.isEmpty() ? copy->serviceId() : title);
        return false;
    }
    // A copy refused by `prepare` is dropped silently: it does not appear in `leftOut`, so the
    // alert does not name it. `prepare` runs on whichever thread does the reading, the caller's
    // for a short list.
    if (prepare && !prepare(copy))
        return false;
    result.copies.append(copy);
    return true;
}

void tellLeftOut(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return;
    // The joined titles are filled in last, so a "%1" inside a title is not mistaken for a
    // placeholder.
    CustomAlertController::makeWithTitle(
        platform::localized(QStringLiteral("Titles Left Out")),
        platform::localized(QStringLiteral("%1 of the checked titles could not be read from the database and were left "
                                           "out: %2"))
            .arg(leftOut.size())
            .arg(leftOut.join(QStringLiteral(", "))))
        ->show();
}

} // namespace

QString StoredTitlesReader::progressText(qsizetype read, qsizetype total)
{
    return platform::localized(QStringLiteral("Reading titles... %1 of %2")).arg(read).arg(total);
}

void StoredTitlesReader::read(const CollectionItemList &items, bool withSeries, platform::View *progressOver, Done done,
                              Prepare prepare)
{
    // Copied here: the list's records are the main thread's (their check marks change on it).
    CollectionItemList copies;
    copies.reserve(items.size());
    // Null entries are skipped, and series too unless asked for; neither counts towards the limit
    // or the total.
    for (const CollectionItemPtr &item : items)
        if (item && (withSeries || !std::dynamic_pointer_cast<SerieItem>(item)))
            copies.append(item->copy());

    // With 25 copies or fewer, none included, `done` runs before this method returns; with 26 it
    // runs later.
    if (copies.size() <= readAtOnceLimit) {
        Result result;
        for (const CollectionItemPtr &copy : copies)
            readOne(copy, prepare, result);
        tellLeftOut(result.leftOut);
        done(result);
        return;
    }

    // Taken before the capture below moves `copies` away and leaves it empty.
    const qsizetype total = copies.size();
    QPointer<platform::View> view(progressOver);
    if (view)
        ProgressView::showInView(view, progressText(0, total), progressTag);
    platform::DispatchQueue::global().async([copies = std::move(copies), prepare = std::move(prepare),
                                             done = std::move(done), view, total]() mutable {
        auto result = std::make_shared<Result>();
        // 26 titles give a step of 1 and a count after each title; 1000 give a step of 20 and 49
        // counts, as the last title posts none.
        const qsizetype step = std::max<qsizetype>(1, total / progressSteps);
        for (qsizetype i = 0; i < total; ++i) {
            readOne(copies[i], prepare, *result);
            // The copy now belongs to the answer (or to nobody).
            copies[i].reset();
            if ((i + 1) % step == 0 && i + 1 < total)
                platform::DispatchQueue::main().async([view, read = i + 1, total] {
                    // Redraws only while the box is still there, so a late count does not bring
                    // back one already removed.
                    if (view && view->viewWithTag(progressTag))
                        ProgressView::showInView(view, progressText(read, total), progressTag);
                });
        }
        platform::DispatchQueue::main().async([view, result, done = std::move(done)] {
            if (view)
                ProgressView::removeFromView(view, progressTag);
            tellLeftOut(result->leftOut);
            done(*result);
        });
    });
}
