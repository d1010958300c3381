/*
 * Declares a screen that is the data source and delegate both of its table and of the two wheels
 * inside one of the table's rows. The choice lives in two indices into the value list and two
 * flags, and the wheels, the row taps and the setters all write to these same fields. The setters
 * only store: they neither check the value nor redraw. The result reaches the owner through the
 * delegate interface, together with the tag given at construction, so one delegate can serve
 * several choosers.
 */
#pragma once

#include "platform/views/PickerView.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Needed in advance because the delegate's method takes a pointer to the class that is declared
// after it.
class FVRangeChooserViewController;

// The chooser keeps a plain pointer to its delegate, so the delegate must outlive it or be
// withdrawn with setDelegate(nullptr).
class FVRangeChooserViewControllerDelegate {
public:
    virtual ~FVRangeChooserViewControllerDelegate() = default;
    // Null `from`, `to` and `notSpecifiedItem` stand for none.
    virtual void rangeChooser(FVRangeChooserViewController *picker, const QVariant &from, const QVariant &to,
                              const QVariant &notSpecifiedItem, bool any, const QVariant &tag) = 0;
};

// A range out of an ordered list of values on two wheels (from, to), or "Any", or "Not
// Specified" when a value stands for a missing one. Done reports to the delegate, which closes
// the picker.
class FVRangeChooserViewController : public FVBaseTableViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::PickerViewDataSource,
                                     public platform::PickerViewDelegate {
    Q_OBJECT
public:
    static const QString anyRow;
    static const QString valueRow;
    static const QString pickerRow;
    static const QString notSpecifiedRow;
    // Used both as the height of the row and as that of the wheels in it, so the two always match.
    static constexpr double pickerHeight = 216;

    // The ends are looked up among the values by equality. An invalid notSpecifiedItem means that
    // the "Not Specified" row is left out.
    FVRangeChooserViewController(const QVariant &from, const QVariant &to, const QVariant &notSpecifiedItem,
                                 bool anyChoosed, const QVariantList &values, const QString &displayKey,
                                 FVRangeChooserViewControllerDelegate *delegate, const QVariant &tag,
                                 QObject *parent = nullptr);

    QVariantList values() const { return m_values; }
    QString displayKey() const { return m_displayKey; }
    int fromIndex() const { return m_fromIndex; }
    // Leaves the flags alone: while "Any" is set, Done still reports that and not the new index.
    void setFromIndex(int index) { m_fromIndex = index; }
    int toIndex() const { return m_toIndex; }
    void setToIndex(int index) { m_toIndex = index; }
    bool anyChoosed() const { return m_anyChoosed; }
    // Does not clear the other flag. If both are set, Done reports "Any".
    void setAnyChoosed(bool choosed) { m_anyChoosed = choosed; }
    bool notSpecifiedChoosed() const { return m_notSpecifiedChoosed; }
    void setNotSpecifiedChoosed(bool choosed) { m_notSpecifiedChoosed = choosed; }
    QVariant notSpecifiedItem() const { return m_notSpecifiedItem; }
    FVRangeChooserViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVRangeChooserViewControllerDelegate *delegate) { m_delegate = delegate; }
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }
    QList<QStringList> sections() const { return m_sections; }
    // Null until the wheels' row has first been drawn, and again if the wheels are destroyed.
    platform::PickerView *pickerView() const { return m_picker; }

    // Makes at most one call to the delegate, and none if there is no delegate.
    void donePressed();
    // The text of the value row: "From x to y".
    QString rangeText() const;

    int numberOfSections(platform::TableView *) override { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView,
                                                  const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell,
                         const platform::IndexPath &indexPath) override;

    // Component 0 is the from wheel and component 1 the to wheel.
    int numberOfComponentsInPickerView(platform::PickerView *) override { return 2; }
    int numberOfRowsInComponent(platform::PickerView *, int) override { return static_cast<int>(m_values.size()); }
    double widthForComponent(platform::PickerView *, int) override;
    platform::View *viewForRow(platform::PickerView *picker, int row, int component,
                               platform::View *reusingView) override;
    void didSelectRow(platform::PickerView *picker, int row, int component) override;

protected:
    void viewDidLoad() override;

private:
    QString displayText(int index) const;
    QString rowAt(const platform::IndexPath &indexPath) const;
    void reloadAllSections();

    QVariantList m_values;
    QString m_displayKey;
    int m_fromIndex = 0;
    // Matches what the constructor computes for an empty list, where the last index is -1.
    int m_toIndex = -1;
    // If neither this flag nor the next is set, the two indices are the choice.
    bool m_anyChoosed = false;
    bool m_notSpecifiedChoosed = false;
    QVariant m_notSpecifiedItem;
    FVRangeChooserViewControllerDelegate *m_delegate;
    QVariant m_tag;
    // Filled in viewDidLoad; until then the table has no sections.
    QList<QStringList> m_sections;
    // The wheels belong to the cell they sit in and may be deleted with it; this pointer then
    // turns null by itself.
    QPointer<platform::PickerView> m_picker;
};
