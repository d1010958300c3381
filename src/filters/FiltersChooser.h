/*
 * Holds a working copy of one filter while the user edits it. The filter handed in stays in
 * m_filter, and changes go to m_filterItems, so leaving without Done passes nothing on. The screen
 * is the data source of its own table and the delegate of the choosers it opens; their answers
 * arrive through the overridden delegate methods or through callbacks set when a chooser is
 * created.
 */
#pragma once

#include "filters/FVRangeChooserViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/controls/Chooser.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// Edits one filter: an optional name and one row per filterable field from "FilterTemplate".
// Each row opens its chooser and stores the answer as the key's value list; Done hands the
// whole filter dictionary to the callback, whose owner closes the editor.
class FiltersChooser : public FVBaseTableViewController,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public platform::TextFieldDelegate,
                       public ChooserDelegate,
                       public FVRangeChooserViewControllerDelegate,
                       public FVDateChooserViewControllerDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void(const QVariantMap &filter)>;
    // Row id of the name field within sections(); the other ids are the template's types.
    static const QString filterNameRow;

    // `filter` is the saved filter to edit, or none for a new or quick filter.
    FiltersChooser(const std::optional<QVariantMap> &filter, bool needName, Callback callback,
                   QObject *parent = nullptr);
    ~FiltersChooser() override;

    const std::optional<QVariantMap> &filter() const { return m_filter; }
    QVariantMap filterItems() const { return m_filterItems; }
    bool needName() const { return m_needName; }
    platform::TextField *textField() const { return m_textField; }
    QList<QStringList> sections() const { return m_sections; }
    // Not const, because the first call loads the list and stores it. The reference points into
    // the editor and must not outlive it.
    const QVariantList &filterTemplate();
    // Null until viewDidLoad has created the button.
    platform::BarButtonItem *doneButton() const { return m_doneButton; }

    QString placeholder();
    void donePressed();
    void filterItemPressed(const QString &key);
    void updateUI();
    QString filterDescriptionForTemplate(const QVariantMap &entry, const QVariantList &objects, bool isForCell);

    void chooser(Chooser *chooser, const QVariantList &choosedItems, bool any, const QVariant &tag) override;
    void rangeChooser(FVRangeChooserViewController *picker, const QVariant &from, const QVariant &to,
                      const QVariant &notSpecifiedItem, bool any, const QVariant &tag) override;
    // Carries no tag, unlike the two methods above, so the key comes from m_dateKey.
    void dateChooser(FVDateChooserViewController *chooser, const OptionalDate &choosedDate1,
                     const OptionalDate &andDate2, const OptionalDate &notSpecifiedDate) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;

    int numberOfSections(platform::TableView *) override { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;
    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;

private:
    QString automaticName();
    // Stores or removes a key's value list, then refreshes and closes the chooser on top.
    void storeResult(const QString &key, const std::optional<QVariantList> &values);

    // Not changed after construction. It supplies the old name, the uuid and the flags that
    // donePressed carries over.
    std::optional<QVariantMap> m_filter;
    // Maps a filter key to its value list. Removing a condition removes its key, and Done is
    // disabled while the map is empty.
    QVariantMap m_filterItems;
    bool m_needName;
    // Shared by the name cell and donePressed, and disposed of by the destructor.
    QPointer<platform::TextField> m_textField;
    // Row ids by section: the name section if wanted, then the template's types in their order.
    // Empty before viewDidLoad.
    QList<QStringList> m_sections;
    // Unset means not loaded yet, as opposed to loaded and empty.
    std::optional<QVariantList> m_filterTemplate;
    Callback m_callback;
    QPointer<platform::BarButtonItem> m_doneButton;
    // Key of the date row opened last, set before its chooser is created.
    QString m_dateKey;
};
