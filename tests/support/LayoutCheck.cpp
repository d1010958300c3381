/*
 * Walks a view tree as it is drawn and collects layout faults as readable lines, which become one
 * GoogleTest assertion. layoutIsSound() brings the layout up to date, then a Checker holds the top
 * views against the window and descends through the shown ones. Cells of tables and collections
 * are compared with the place of their row or item; labels, images and controls with content are
 * checked for size and, where it matters, for clipping. Rule violations go through report(), which
 * drops the exempted ones, so the single checks need not know about exemptions.
 */
#include "LayoutCheck.h"

#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/Control.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextMeasure.h"
#include "platform/views/View.h"

#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace filvano::test {

namespace {

using platform::View;

// Frames are rounded to pixels edge by edge; a pixel either way is not a fault.
constexpr double kTolerance = 1.0;
// Limits the lines printed, not the count: of 45 problems 40 are listed, followed by "... and 5
// more".
constexpr int kMostListed = 40;

// The switch has no default, so a compiler can warn when a new rule lacks a name here.
const char *ruleName(LayoutRule rule)
{
    switch (rule) {
    case LayoutRule::CellPlace:
        return "cell not at its row's place";
    case LayoutRule::StrayCell:
        return "stray cell";
    case LayoutRule::CellOverlap:
        return "cells overlap";
    case LayoutRule::OutsideParent:
        return "outside its parent";
    case LayoutRule::ClippedText:
        return "clipped text";
    case LayoutRule::ZeroSize:
        return "zero size";
    case LayoutRule::OutsideWindow:
        return "outside the window";
    }
    return "?";
}

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each edge may stick out by up to one pixel: with an outer right edge of 100, an inner one at 101
// passes and one at 101.5 does not.
bool contains(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() - kTolerance && inner.top() >= outer.top() - kTolerance
           && inner.right() <= outer.right() + kTolerance && inner.bottom() <= outer.bottom() + kTolerance;
}

// Compares edges and not sizes, so the widths of two matching rects may differ by up to two
// pixels, one at each side.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) <= kTolerance && std::abs(a.top() - b.top()) <= kTolerance
           && std::abs(a.right() - b.right()) <= kTolerance && std::abs(a.bottom() - b.bottom()) <= kTolerance;
}

// The shared area must be more than one pixel both ways, so cells that touch or share a rounding
// seam pass: a 200 x 1 strip is no overlap, a 200 x 2 strip is.
bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF both = a.intersected(b);
    return both.width() > kTolerance && both.height() > kTolerance;
}

// Serves a single check: run() first, then result(). It keeps references to the root and the
// exemptions, so both must outlive it, and a second run() would add the same problems again.
class Checker {
public:
    Checker(View &root, const QList<LayoutExemption> &exemptions) : m_root(root), m_exemptions(exemptions) {}

    void run()
    {
        // Added directly and not through report(), so no exemption can silence a missing reason.
        for (const LayoutExemption &exemption : m_exemptions) {
            if (!exemption.reason || !*exemption.reason)
                m_problems << QStringLiteral("a layout exemption gives no reason");
        }
        const QRectF window = drawnRect(&m_root);
        // Only the root's direct subviews are held to the window as a whole. Deeper views are
        // checked during the walk, against the parents that clip them.
        for (View *top : m_root.subviews()) {
            if (shown(top) && !contains(window, drawnRect(top)))
                report(LayoutRule::OutsideWindow, top, "window " + describe(window));
        }
        walk(&m_root);
    }

    ::testing::AssertionResult result() const
    {
        if (m_problems.isEmpty())
            return ::testing::AssertionSuccess();
        QStringList listed = m_problems.mid(0, kMostListed);
        if (m_problems.size() > kMostListed)
            listed << QStringLiteral("... and %1 more").arg(m_problems.size() - kMostListed);
        return ::testing::AssertionFailure() << m_problems.size() << " layout violation(s):\n  "
                                             << listed.join(QStringLiteral("\n  ")).toStdString();
    }

private:
    // Looks at the view itself and not at its ancestors. That is enough during the walk, which
    // does not enter a subview that is not shown.
    static bool shown(const View *view)
    {
        return !view->isHidden() && view->presentationAlpha() >= 0.01;
    }

    // Where the view is drawn, in the root's coordinates.
    QRectF drawnRect(const QWidget *widget) const
    {
        // mapTo() follows the parent chain up to the root, so the widget must lie under it or be
        // the root itself, which gives the origin (0,0).
        return QRectF(QRect(widget->mapTo(&m_root, QPoint(0, 0)), widget->size()));
    }

    // Lists the chain of parents, outermost first and without the root, for example
    // platform::TableView"list" > platform::Label. An object name follows its class name in
    // quotes.
    QString path(const QWidget *widget) const
    {
        QStringList names;
        for (const QWidget *w = widget; w && w != &m_root; w = w->parentWidget()) {
            QString name = QString::fromLatin1(w->metaObject()->className());
            if (!w->objectName().isEmpty())
                name += u'"' + w->objectName() + u'"';
            names.prepend(name);
        }
        return names.join(QStringLiteral(" > "));
    }

    // The rule must match, and then either the very view or its class. inherits() accepts derived
    // classes too, so naming a base class exempts them as well. An exemption with neither view nor
    // class matches nothing.
    bool exempt(LayoutRule rule, const QObject *view) const
    {
        return std::any_of(m_exemptions.cbegin(), m_exemptions.cend(), [&](const LayoutExemption &e) {
            return e.rule == rule && ((e.view && e.view == view) || (e.className && view->inherits(e.className)));
        });
    }

    // The place after "drawn at" is in the root's coordinates, while the details from the cell
    // checks use those of the table or collection, so the numbers in one line may differ.
    void report(LayoutRule rule, const QWidget *view, const QString &detail)
    {
        if (exempt(rule, view))
            return;
        // One arg() call with four strings replaces them in a single pass. Chained calls would
        // take a "%1" inside a label's text for a placeholder.
        m_problems << QStringLiteral("%1: %2 drawn at %3: %4")
                          .arg(QString::fromLatin1(ruleName(rule)), path(view), describe(drawnRect(view)), detail);
    }

    // Checks a container's cells, then the view itself, then its shown subviews. Skipping a hidden
    // subview skips all below it, which cannot be seen either.
    void walk(View *view)
    {
        if (auto *table = qobject_cast<platform::TableView *>(view))
            checkTable(table);
        if (auto *collection = qobject_cast<platform::CollectionView *>(view))
            checkCollection(collection);
        checkContent(view);
        for (View *sub : view->subviews()) {
            if (shown(sub))
                walk(sub);
        }
    }

    // Views with nothing to show may have any size, so they are left out of the content checks.
    // Buttons are tested before controls in general: a button with neither title nor image is
    // empty, while other controls count as content in any case.
    static bool hasContent(const View *view)
    {
        if (const auto *label = qobject_cast<const platform::Label *>(view))
            return !label->text().isEmpty();
        if (const auto *image = qobject_cast<const platform::ImageView *>(view))
            return !image->image().isNull();
        if (const auto *button = qobject_cast<const platform::Button *>(view))
            return !button->currentTitle().isEmpty() || !button->currentImage().isNull();
        return qobject_cast<const platform::Control *>(view) != nullptr;
    }

    // Whether the view must show whole inside the views that clip it: controls and the
    // accessories of cells.
    static bool mustShowWhole(const View *view)
    {
        if (qobject_cast<const platform::Control *>(view))
            return hasContent(view);
        // Views other than controls, such as labels and images, must show whole only as the
        // accessory view placed directly in a table cell. For label text, checkLabel() has its own
        // clipping test.
        const View *parent = view->superview();
        const auto *cell = parent ? qobject_cast<const platform::TableViewCell *>(parent) : nullptr;
        return cell && cell->accessoryView() == view;
    }

    void checkContent(View *view)
    {
        if (view == &m_root || !hasContent(view))
            return;
        const QRectF drawn = drawnRect(view);
        // A view without area is reported once and left there, since the clipping and text checks
        // would only repeat the same cause.
        if (drawn.width() < 1 || drawn.height() < 1) {
            report(LayoutRule::ZeroSize, view, QStringLiteral("frame ") + describe(view->frame()));
            return;
        }
        if (mustShowWhole(view))
            checkInsideClippingParents(view, drawn, LayoutRule::OutsideParent, QString());
        if (auto *label = qobject_cast<platform::Label *>(view))
            checkLabel(label, drawn);
    }

    // Qt clips every view to its parent; a scroll view's content may lie outside on purpose.
    void checkInsideClippingParents(View *view, const QRectF &drawn, LayoutRule rule, const QString &what)
    {
        // Goes from the nearest parent outwards and stops at the first one that cuts the view, so
        // one call reports at most one fault.
        for (QWidget *parent = view->parentWidget(); parent && parent != &m_root; parent = parent->parentWidget()) {
            // Ends the whole check: neither the scroll view's own area nor any parent beyond it,
            // the window included, is tested.
            if (qobject_cast<platform::ScrollView *>(parent))
                return;
            const QRectF area = drawnRect(parent);
            if (!contains(area, drawn)) {
                report(rule, view, what + QStringLiteral("clipped by ") + path(parent) + u' ' + describe(area));
                return;
            }
        }
        // Reached only when no parent below the root clips the view and none is a scroll view.
        if (!contains(drawnRect(&m_root), drawn))
            report(rule, view, what + QStringLiteral("past the window's edge"));
    }

    // Looks in turn for text reduced to the ellipsis, for too little height and for a text block
    // cut by a parent, and stops at the first fault. Elided text passes the first test as long as
    // something besides the ellipsis is left.
    void checkLabel(platform::Label *label, const QRectF &drawn)
    {
        const QFont font = label->effectiveFont();
        const QSizeF area = label->bounds().size();
        const QStringList lines = platform::TextMeasure::lines(label->attributedText(), font, area.width(),
                                                               label->numberOfLines());
        const QString text = '"' + label->text().left(40) + '"';
        if (lines.isEmpty() || lines.join(QString()).trimmed() == QStringLiteral("…")) {
            report(LayoutRule::ClippedText, label, text + QStringLiteral(" shows nothing but the ellipsis"));
            return;
        }
        const QSizeF needed = platform::TextMeasure::size(label->attributedText(), font, area.width(),
                                                          label->numberOfLines());
        // A text that needs 40 points passes in a label 39 high, within the tolerance, and fails
        // in one 38 high.
        if (needed.height() > area.height() + kTolerance) {
            report(LayoutRule::ClippedText, label,
                   text + QStringLiteral(" needs %1 points of height, has %2").arg(needed.height()).arg(area.height()));
            return;
        }
        // The block as drawn: centred vertically, aligned horizontally.
        const double width = qMin(needed.width(), area.width());
        // The text block is tested instead of the label's frame, because a label may reach past
        // its parent where it is blank. For text 60 wide in a label 100 wide, x is 0 at the left,
        // 20 centred and 40 at the right.
        double x = 0;
        if (label->textAlignment() & Qt::AlignRight)
            x = area.width() - width;
        else if (label->textAlignment() & Qt::AlignHCenter)
            x = (area.width() - width) / 2;
        // The height may exceed the label's by the tolerance, so the block can start up to half a
        // pixel above the label.
        const QRectF block(drawn.left() + x, drawn.top() + (area.height() - needed.height()) / 2, width,
                           needed.height());
        checkInsideClippingParents(label, block, LayoutRule::ClippedText, text + u' ');
    }

    // Cells drawn where no row is, or over one another.
    void checkCellsOverlap(const QList<std::pair<View *, QRectF>> &cells)
    {
        // Compares each pair once and reports the later cell of the list. The word "over" in the
        // message therefore follows list order, not which cell is painted on top.
        for (int i = 0; i < cells.size(); ++i) {
            for (int j = i + 1; j < cells.size(); ++j) {
                if (overlaps(cells[i].second, cells[j].second))
                    report(LayoutRule::CellOverlap, cells[j].first,
                           QStringLiteral("over ") + path(cells[i].first) + u' ' + describe(cells[i].second));
            }
        }
    }

    // Compares where each visible cell is drawn now with the rect of its row, then looks for cells
    // the table does not count as visible. Both rects are used without mapping, so they must be in
    // the table's own coordinates.
    void checkTable(platform::TableView *table)
    {
        const QList<platform::TableViewCell *> cells = table->visibleCells();
        QList<std::pair<View *, QRectF>> drawn;
        for (platform::TableViewCell *cell : cells) {
            if (!shown(cell))
                continue;
            const platform::IndexPath path = table->indexPathForCell(cell);
            const QRectF expected = table->rectForRowAtIndexPath(path);
            if (!sameRect(cell->presentationFrame(), expected))
                report(LayoutRule::CellPlace, cell,
                       QStringLiteral("row %1 is at %2 in the table, drawn at %3")
                           .arg(path.toString(), describe(expected), describe(cell->presentationFrame())));
            // A misplaced cell is added too, so one that slid over its neighbour is reported for
            // its place and for the overlap.
            drawn.append({cell, cell->presentationFrame()});
        }
        // Searches the direct subviews for cells that are on view but missing from visibleCells().
        // Those hidden or outside the table's bounds are passed over, as nobody sees them.
        for (View *sub : table->subviews()) {
            auto *cell = qobject_cast<platform::TableViewCell *>(sub);
            if (!cell || !shown(cell) || cells.contains(cell) || !cell->presentationFrame().intersects(table->bounds()))
                continue;
            report(LayoutRule::StrayCell, cell, QStringLiteral("shown for no row, in the table at ")
                                                    + describe(cell->presentationFrame()));
            // Strays join the overlap check here. checkCollection() leaves them out, because its
            // overlap check needs an intended frame for each cell.
            drawn.append({cell, cell->presentationFrame()});
        }
        checkCellsOverlap(drawn);
    }

    void checkCollection(platform::CollectionView *collection)
    {
        const QList<platform::CollectionViewCell *> cells = collection->visibleCells();
        QList<std::pair<View *, QRectF>> drawn;
        QList<QRectF> intended;
        for (platform::CollectionViewCell *cell : cells) {
            if (!shown(cell))
                continue;
            const platform::IndexPath path = collection->indexPathForCell(cell);
            const auto attributes = collection->layoutAttributesForItemAtIndexPath(path);
            // Without attributes there is no place to compare with, so the cell is reported as a
            // stray and enters neither list.
            if (!attributes) {
                report(LayoutRule::StrayCell, cell, QStringLiteral("the layout has no item ") + path.toString());
                continue;
            }
            // The frame has a pixel of tolerance, but the transform must compare equal to the
            // layout's.
            if (!sameRect(cell->presentationFrame(), attributes->frame())
                || cell->presentationTransform() != attributes->transform())
                report(LayoutRule::CellPlace, cell,
                       QStringLiteral("item %1 is at %2 in the collection, drawn at %3")
                           .arg(path.toString(), describe(attributes->frame()), describe(cell->presentationFrame())));
            // Both lists grow together, so drawn[i] and intended[i] belong to the same cell. The
            // loop below depends on that.
            drawn.append({cell, cell->presentationFrame()});
            intended.append(attributes->frame());
        }
        for (View *sub : collection->subviews()) {
            auto *cell = qobject_cast<platform::CollectionViewCell *>(sub);
            if (!cell || !shown(cell) || cells.contains(cell)
                || !cell->presentationFrame().intersects(collection->bounds()))
                continue;
            report(LayoutRule::StrayCell, cell, QStringLiteral("shown for no item, in the collection at ")
                                                    + describe(cell->presentationFrame()));
        }
        // A layout may stack its items on purpose (a cover flow); only overlaps it did not ask for count.
        QList<std::pair<View *, QRectF>> separate;
        // A cell whose intended frame overlaps any other is left out altogether. With intended
        // spans 0-100, 80-180 and 200-300 in one row, the first two drop out and only the third
        // stays, so no pair is compared.
        for (int i = 0; i < drawn.size(); ++i) {
            const bool meantToOverlap = std::any_of(intended.cbegin(), intended.cend(), [&](const QRectF &other) {
                // Compares addresses and not values: an item must not match itself, but another
                // item with the very same frame is a real overlap.
                return &other != &intended[i] && overlaps(other, intended[i]);
            });
            if (!meantToOverlap)
                separate.append(drawn[i]);
        }
        checkCellsOverlap(separate);
    }

    View &m_root;
    const QList<LayoutExemption> &m_exemptions;
    QStringList m_problems;
};

} // namespace

::testing::AssertionResult layoutIsSound(platform::View &root, const QList<LayoutExemption> &exemptions)
{
    // Applies pending layout first; otherwise the walk would judge frames from before the latest
    // change.
    root.layoutIfNeeded();
    Checker checker(root, exemptions);
    checker.run();
    return checker.result();
}

} // namespace filvano::test
