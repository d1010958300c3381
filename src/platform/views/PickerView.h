#pragma once

#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QHash>
#include <QList>

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView *picker) = 0;
    virtual int numberOfRowsInComponent(PickerView *picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // Width of a wheel; the wheels share the picker's width equally when this answers 0.
    virtual double widthForComponent(PickerView *, int /*component*/) { return 0; }
    virtual double rowHeightForComponent(PickerView *, int /*component*/) { return 32; }
    // The view of a row. `reusingView` is a row view that went out of sight in this wheel, or
    // null; return it (filled anew) or a new view. The picker owns what it gets.
    virtual View *viewForRow(PickerView *picker, int row, int component, View *reusingView) = 0;
    // A wheel the user turned came to rest on `row`.
    virtual void didSelectRow(PickerView *, int /*row*/, int /*component*/) {}
};

// Wheels of rows side by side; the row under the middle line is the selected one. A wheel keeps
// views only for the rows in sight and hands the ones that leave back to the delegate for reuse,
// so a wheel of 32767 rows costs about a screen of row views.
class PickerView : public View, private ScrollViewDelegate {
    Q_OBJECT
public:
    explicit PickerView(const QRectF &frame = {}, QWidget *parent = nullptr);
    ~PickerView() override;

    PickerViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource *dataSource);
    PickerViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate *delegate);

    int numberOfComponents() const { return static_cast<int>(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    // Asks the data source again and redraws every row in sight; selections stay where they are.
    void reloadAllComponents();
    void reloadComponent(int component);
    // Turns a wheel to `row` without telling the delegate.
    void selectRow(int row, int component, bool animated);
    // The row under the middle line; -1 for a wheel that does not exist or has no rows.
    int selectedRowInComponent(int component) const;
    // The view of a row in sight, or null.
    View *viewForRow(int row, int component) const;
    // Row views that exist in a wheel, in sight or waiting for reuse.
    int rowViewCount(int component) const;
    // The wheel's scroll view, through which input reaches it.
    ScrollView *wheel(int component) const;

    QSizeF intrinsicContentSize() const override { return {320, 216}; }
    void layoutSubviews() override;

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    class Wheel;
    friend class Wheel;
    void rebuildWheels();
    void layoutWheels();
    void tile(int component);
    void wheelCameToRest(int component);
    int componentOf(ScrollView *scrollView) const;
    double rowHeight(int component) const;

    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) override;

    PickerViewDataSource *m_dataSource = nullptr;
    PickerViewDelegate *m_delegate = nullptr;
    QList<Wheel *> m_wheels;
};

} // namespace platform
