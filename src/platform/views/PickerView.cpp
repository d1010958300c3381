/*
 * Shows columns of rows as scrolling wheels whose middle row is the selected one. Each scroll
 * leads to tile(), which keeps views only for the rows in sight and recycles the others through
 * the wheel's pool. When a user's turn ends, settleOnRow() either scrolls on to the nearest row
 * or, if the wheel is already on one, lets wheelCameToRest() tell the delegate; after such a
 * scroll the end of the animation does that. The userTurn flag separates these turns from
 * selections made by code, which are not reported.
 */
#include "platform/views/PickerView.h"

#include "platform/views/EventClock.h"
#include "platform/views/TapGestureRecognizer.h"

#include <utility>
#include <QPainter>
#include <cmath>

namespace platform {

namespace {
constexpr double wheelGap = 5;
// A wheel turned by the mouse wheel snaps to a row once the wheel has been still this long.
constexpr int wheelRestMs = 150;
} // namespace

class PickerView::Wheel : public ScrollView {
public:
    Wheel(PickerView *picker, int component)
        : ScrollView(picker), m_picker(picker), m_component(component),
          m_restTimer(new ClockTimer([this] { snapAfterWheel(); }, this))
    {
        setDecelerationRate(0.99);
        setScrollsToTop(false);
        setShowsVerticalScrollIndicator(false);
        setAlwaysBounceVertical(true);
        // A tap turns the wheel to the row under it. The row already selected needs no scroll, so
        // no animation would end and the report is made at once. Taps on the blank space beyond
        // the rows do nothing.
        addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer *tap) {
            const int row = rowAt(tap->locationInView(this).y());
            if (row < 0)
                return;
            userTurn = true;
            heading = -1;
            if (row == selectedRow())
                m_picker->wheelCameToRest(m_component);
            else
                setContentOffset(offsetForRow(row), true);
        }));
    }
    // Pooled views are not subviews of the wheel, so it has to delete them itself.
    ~Wheel() override { qDeleteAll(pool); }

    double rowHeight = 32;
    int rows = 0;
    // Set when the user turns the wheel, cleared by selectRow() or by the report; it decides
    // whether coming to rest reaches the delegate.
    bool userTurn = false;
    // The row an animated selectRow moves to: the selection changes at once, as the caller
    // asked, while the wheel is still turning there.
    int heading = -1;
    // The row views now on the wheel, by row index; the pool keeps detached ones for reuse.
    QHash<int, View *> live;
    QList<View *> pool;

    // The space above the middle row, rounded down: a wheel 216 high with rows of 32 gives 92. Row
    // 0 therefore rests at offset -92 and row 3 at 96 - 92 = 4.
    double insetTop() const { return std::floor((bounds().height() - rowHeight) / 2); }
    QPointF offsetForRow(int row) const { return {0, row * rowHeight - insetTop()}; }
    int rowAt(double contentY) const
    {
        const int row = static_cast<int>(std::floor(contentY / rowHeight));
        return row >= 0 && row < rows ? row : -1;
    }
    // A heading wins over the offset and is limited in case there are fewer rows by now. Otherwise
    // the row nearest the middle counts: with an inset of 92 and rows of 32, offset 20 gives 112 /
    // 32 = 3.5, rounded to 4. Without rows the answer is -1.
    int selectedRow() const
    {
        if (rows <= 0)
            return -1;
        if (heading >= 0)
            return qMin(heading, rows - 1);
        const int row = static_cast<int>(std::lround((contentOffset().y() + insetTop()) / rowHeight));
        return qBound(0, row, rows - 1);
    }
    QPointF snapped(const QPointF &offset) const
    {
        if (rows <= 0)
            return offset;
        const int row = qBound(0, static_cast<int>(std::lround((offset.y() + insetTop()) / rowHeight)), rows - 1);
        return offsetForRow(row);
    }
    // Snaps a wheel that a drag left between rows; a wheel already on a row is at rest.
    void settleOnRow()
    {
        const QPointF target = snapped(contentOffset());
        if (target == contentOffset())
            m_picker->wheelCameToRest(m_component);
        else
            setContentOffset(target, true);
    }

protected:
    void contentOffsetDidChange() override { m_picker->tile(m_component); }
    // Moves the end of a fling to a whole row, so the wheel coasts onto it and needs no second
    // scroll.
    QPointF proposedTargetContentOffset(const QPointF &proposed, const QPointF &velocity) const override
    {
        return snapped(ScrollView::proposedTargetContentOffset(proposed, velocity));
    }
    void didScrollWithWheel() override
    {
        userTurn = true;
        heading = -1;
        // Each wheel event starts the wait again, so the snap follows the last one.
        m_restTimer->start(wheelRestMs);
    }

private:
    void snapAfterWheel()
    {
        // A drag or fling in progress settles the wheel when it ends, so the timer keeps out of
        // its way.
        if (!isDragging() && !isDecelerating())
            settleOnRow();
    }

    PickerView *m_picker;
    int m_component;
    ClockTimer *m_restTimer;
};

PickerView::PickerView(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate *delegate)
{
    m_delegate = delegate;
    reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_wheels.size() ? m_wheels.at(component)->rows : 0;
}

ScrollView *PickerView::wheel(int component) const
{
    return component >= 0 && component < m_wheels.size() ? m_wheels.at(component) : nullptr;
}

double PickerView::rowHeight(int component) const
{
    const double height = m_delegate ? m_delegate->rowHeightForComponent(const_cast<PickerView *>(this), component) : 32;
    // Row arithmetic divides by this height, so 0 and negative answers are replaced.
    return height > 0 ? height : 32;
}

void PickerView::rebuildWheels()
{
    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
    // Wheels are added and removed only at the end of the list, so the component number each was
    // given stays equal to its index.
    while (m_wheels.size() > count)
        delete m_wheels.takeLast();
    while (m_wheels.size() < count) {
        auto *wheel = new Wheel(this, static_cast<int>(m_wheels.size()));
        wheel->setDelegate(this);
        addSubview(wheel);
        m_wheels.append(wheel);
    }
}

void PickerView::reloadAllComponents()
{
    rebuildWheels();
    // The widths may have changed with the delegate's answers.
    layoutWheels();
    for (int component = 0; component < m_wheels.size(); ++component)
        reloadComponent(component);
}

void PickerView::reloadComponent(int component)
{
    Wheel *wheel = static_cast<Wheel *>(this->wheel(component));
    if (!wheel)
        return;
    // Read before the row count and height change, because the selection is worked out from both.
    const int selected = wheel->selectedRow();
    const int rows = m_dataSource ? qMax(0, m_dataSource->numberOfRowsInComponent(this, component)) : 0;
    const double height = rowHeight(component);
    if (rows != wheel->rows || height != wheel->rowHeight) {
        wheel->rows = rows;
        wheel->rowHeight = height;
        for (View *view : std::as_const(wheel->live)) {
            view->removeFromSuperview();
            wheel->pool.append(view);
        }
        wheel->live.clear();
        // layoutWheels() reads the old offset with the new height and can land on another row, so
        // the row read earlier is put back afterwards. In a wheel 216 high at row 3, going from
        // rows of 32 to rows of 40 gives (4 + 88) / 40 = 2.3, which is row 2.
        layoutWheels();
        if (selected >= 0)
            wheel->setContentOffset(wheel->offsetForRow(qMin(selected, rows - 1)));
    }
    // Every row in sight is filled anew, each in the view it already has.
    if (m_delegate) {
        for (auto it = wheel->live.begin(); it != wheel->live.end(); ++it) {
            // The delegate gets the row's present view to refill; if it returns another, that one
            // takes the place and the old one goes to the pool.
            View *view = m_delegate->viewForRow(this, it.key(), component, it.value());
            if (view != it.value()) {
                it.value()->removeFromSuperview();
                wheel->pool.append(it.value());
                wheel->addSubview(view);
                it.value() = view;
            }
            view->setFrame(QRectF(0, it.key() * wheel->rowHeight, wheel->bounds().width(), wheel->rowHeight));
        }
    }
    tile(component);
}

void PickerView::selectRow(int row, int component, bool animated)
{
    Wheel *wheel = static_cast<Wheel *>(this->wheel(component));
    if (!wheel || row < 0 || row >= wheel->rows)
        return;
    wheel->userTurn = false;
    const QPointF target = wheel->offsetForRow(row);
    // Set before the scroll starts, so selectedRow() gives the new row from the first step on.
    wheel->heading = animated ? row : -1;
    wheel->setContentOffset(target, animated);
    // With the offset already at the target there is no turn left to wait for, so the heading is
    // dropped here and the offset counts again.
    if (wheel->contentOffset() == target)
        wheel->heading = -1;
}

int PickerView::selectedRowInComponent(int component) const
{
    const Wheel *wheel = static_cast<Wheel *>(this->wheel(component));
    return wheel ? wheel->selectedRow() : -1;
}

View *PickerView::viewForRow(int row, int component) const
{
    const Wheel *wheel = static_cast<Wheel *>(this->wheel(component));
    return wheel ? wheel->live.value(row) : nullptr;
}

int PickerView::rowViewCount(int component) const
{
    const Wheel *wheel = static_cast<Wheel *>(this->wheel(component));
    // Includes the pooled views, so this can be more than the number of rows in sight.
    return wheel ? static_cast<int>(wheel->live.size() + wheel->pool.size()) : 0;
}

void PickerView::layoutSubviews()
{
    layoutWheels();
}

void PickerView::layoutWheels()
{
    if (m_wheels.isEmpty())
        return;
    QList<double> widths;
    double total = 0;
    for (int component = 0; component < m_wheels.size(); ++component) {
        const double width = m_delegate ? m_delegate->widthForComponent(this, component) : 0;
        widths << width;
        total += width;
    }
    const double gaps = wheelGap * double(m_wheels.size() - 1);
    // Without usable widths the wheels share the room equally: 320 wide with two wheels and one
    // gap of 5 gives 157.5 each.
    if (total <= 0) {
        const double share = (bounds().width() - gaps) / double(m_wheels.size());
        for (double &width : widths)
            width = share;
        total = share * double(m_wheels.size());
    }
    // Centres the wheels as a group: widths of 100 and 80 in 320 leave 135, so they start at 67
    // and 172.
    double x = std::floor((bounds().width() - total - gaps) / 2);
    for (int component = 0; component < m_wheels.size(); ++component) {
        Wheel *wheel = m_wheels.at(component);
        // Taken before the frame changes, because the inset used to find the row depends on the
        // wheel's height.
        const int selected = wheel->selectedRow();
        const QRectF frame(x, 0, widths.at(component), bounds().height());
        x += widths.at(component) + wheelGap;
        // A wheel that already fits is left alone, so a plain layout pass does not stop one that
        // is turning.
        if (wheel->frame() == frame && wheel->contentSize().height() == wheel->rows * wheel->rowHeight)
            continue;
        wheel->setFrame(frame);
        wheel->setContentSize(QSizeF(frame.width(), wheel->rows * wheel->rowHeight));
        const double inset = wheel->insetTop();
        // The insets let the first and the last row reach the middle. What rounding leaves over
        // goes to the bottom: a height of 217 with rows of 32 gives 92 above and 93 below.
        wheel->setContentInset(QMarginsF(0, inset, 0, frame.height() - wheel->rowHeight - inset));
        for (auto it = wheel->live.begin(); it != wheel->live.end(); ++it)
            it.value()->setFrame(QRectF(0, it.key() * wheel->rowHeight, frame.width(), wheel->rowHeight));
        wheel->setContentOffset(wheel->offsetForRow(qMax(0, selected)));
        // Called directly so that the rows are filled even if the offset did not change.
        tile(component);
    }
}

void PickerView::tile(int component)
{
    Wheel *wheel = static_cast<Wheel *>(this->wheel(component));
    if (!wheel)
        return;
    const double top = wheel->contentOffset().y();
    const double bottom = top + wheel->bounds().height();
    const double height = wheel->rowHeight;
    // The rows that touch the visible part: offset 4 in a wheel 216 high with rows of 32 ends at
    // 220, which gives rows 0 to 6. A row that starts exactly at the bottom edge is left out.
    // Without rows, last is -1 and nothing is filled.
    const int first = qMax(0, static_cast<int>(std::floor(top / height)));
    const int last = qMin(wheel->rows - 1, static_cast<int>(std::ceil(bottom / height)) - 1);
    // Rows out of sight are retired first, so their views are in the pool when the new rows ask
    // for one.
    for (auto it = wheel->live.begin(); it != wheel->live.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->removeFromSuperview();
            wheel->pool.append(it.value());
            it = wheel->live.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_delegate || wheel->bounds().height() <= 0)
        return;
    for (int row = first; row <= last; ++row) {
        if (wheel->live.contains(row))
            continue;
        View *reusable = wheel->pool.isEmpty() ? nullptr : wheel->pool.takeLast();
        View *view = m_delegate->viewForRow(this, row, component, reusable);
        // A view the delegate did not use goes back to the pool, also when it returned none; a row
        // without a view is asked for again at the next tiling.
        if (reusable && view != reusable)
            wheel->pool.append(reusable);
        if (!view)
            continue;
        wheel->addSubview(view);
        view->setFrame(QRectF(0, row * height, wheel->bounds().width(), height));
        wheel->live.insert(row, view);
    }
}

int PickerView::componentOf(ScrollView *scrollView) const
{
    for (int component = 0; component < m_wheels.size(); ++component)
        if (m_wheels.at(component) == scrollView)
            return component;
    return -1;
}

void PickerView::wheelCameToRest(int component)
{
    Wheel *wheel = m_wheels.value(component);
    // The flag is cleared before the delegate is called, so one turn is reported once and the
    // delegate may itself call selectRow().
    if (!wheel || !std::exchange(wheel->userTurn, false))
        return;
    if (m_delegate && wheel->rows > 0)
        m_delegate->didSelectRow(this, wheel->selectedRow(), component);
}

void PickerView::scrollViewWillBeginDragging(ScrollView *scrollView)
{
    const int component = componentOf(scrollView);
    // The finger takes over from an animated selection, so from here the offset decides which row
    // is selected.
    if (component >= 0)
        m_wheels.at(component)->heading = -1;
}

void PickerView::scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate)
{
    const int component = componentOf(scrollView);
    if (component < 0)
        return;
    m_wheels.at(component)->userTurn = true;
    // A wheel that still coasts is settled by scrollViewDidEndDecelerating() instead.
    if (!willDecelerate)
        m_wheels.at(component)->settleOnRow();
}

void PickerView::scrollViewDidEndDecelerating(ScrollView *scrollView)
{
    const int component = componentOf(scrollView);
    if (component >= 0)
        m_wheels.at(component)->settleOnRow();
}

void PickerView::scrollViewDidEndScrollingAnimation(ScrollView *scrollView)
{
    const int component = componentOf(scrollView);
    if (component < 0)
        return;
    // The wheel has arrived, so the selection is read from the offset again. An animated
    // selectRow() ends here too, but its cleared userTurn keeps it from being reported.
    m_wheels.at(component)->heading = -1;
    wheelCameToRest(component);
}

void PickerView::draw(QPainter &painter, const QRectF &rect)
{
    View::draw(painter, rect);
    if (m_wheels.isEmpty())
        return;
    // The selection band: a line above and below the middle row.
    const double height = m_wheels.first()->rowHeight;
    const double top = std::floor((bounds().height() - height) / 2);
    painter.setPen(QPen(QColor(128, 128, 128, 110), 1));
    painter.drawLine(QPointF(0, top + 0.5), QPointF(bounds().width(), top + 0.5));
    painter.drawLine(QPointF(0, top + height - 0.5), QPointF(bounds().width(), top + height - 0.5));
}

} // namespace platform
