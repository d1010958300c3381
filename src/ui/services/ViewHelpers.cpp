/*
 * Holds the untemplated half of the view helpers: choosing a nib name for the device, guarding
 * batch updates, sizing a table header and stopping on a bad dequeue.
 */
#include "ui/services/ViewHelpers.h"

#include "platform/foundation/Device.h"
#include "platform/views/Window.h"

QString ViewHelpers::nibNameForType(const QString &typeName)
{
    if (!platform::Device::isPad())
        return typeName;
    const QString padName = typeName + QStringLiteral("_iPad");
    return platform::Registry::shared().hasView(padName) ? padName : typeName;
}

void ViewHelpers::performBatchUpdatesSafe(platform::CollectionView *collectionView, const std::function<void()> &updates,
                                          std::function<void(bool)> completion)
{
    // An empty updates function is replaced by one that does nothing, since calling an empty
    // std::function throws.
    if (platform::Window::windowOf(collectionView))
        collectionView->performBatchUpdates(updates ? updates : [] {}, std::move(completion));
    else
        collectionView->reloadData();
}

void ViewHelpers::layoutTableHeaderView(platform::TableView *tableView)
{
    platform::View *header = tableView->tableHeaderView();
    if (!header)
        return;
    const QRectF frame = header->frame();
    // Layout has to be done before the subviews' frames are read below, or they could still be
    // those of an earlier width.
    header->setNeedsLayout();
    header->layoutIfNeeded();
    // A header that measures itself says so; a plain one is as high as its content reaches.
    double height = header->sizeThatFits(QSizeF(frame.width(), 0)).height();
    // An unchanged height is taken to mean that the header doesn't measure itself. The lowest
    // visible subview then decides: bottoms at 40 and 64 give 64, and no visible subview gives 0.
    if (height == frame.height()) {
        double bottom = 0;
        for (platform::View *sub : header->subviews())
            if (!sub->isHidden())
                bottom = qMax(bottom, sub->frame().bottom());
        height = bottom;
    }
    header->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), height)));
    tableView->setTableHeaderView(header);
}

void ViewHelpers::failDequeue(const QString &identifier, const char *view)
{
    // Reuse identifiers are registered in code.
    qFatal("can't dequeue reusable %s with reuse identifier: %s.", view, qPrintable(identifier));
}
