#pragma once

#include "personal/PersonalDateFormatter.h"
#include "personal/PersonalScreens.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QString>
#include <QVariantMap>
#include <QVariantList>
#include <functional>
#include <optional>

class ItemEditorWatchedTableViewCell;


// Edits one list of a title's personal data in a table that is always editing: its watched
// events ({"date", "name", optional "how" and "notes"}) or its categories ({"name"}). Entries
// it does not delete stay exactly as they came. Done hands the list back; the owner closes it.
class ItemsEditor : public FVBaseTableViewController, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void(const QVariantList &items)>;

    ItemsEditor(const QVariantList &items, const std::optional<QString> &titleId, ItemsEditorMode mode, Callback callback,
                QObject *parent = nullptr);

    ItemsEditorMode mode() const { return m_mode; }
    const QVariantList &items() const { return m_items; }
    std::optional<QString> titleId() const { return m_titleId; }
    QSizeF preferredContentSize() override;

    // Opens the add-watched screen or the category chooser.
    void addPressed();
    void addQuickWatchedPressed();
    void deletePressed(int row);
    void savePressed();
    // The chosen or typed category: empty does nothing, an exact duplicate is refused with an
    // alert, anything else is added. True when it was added (the chooser may then close).
    bool addCategory(const QString &name);
    // An entry from the add-watched screen.
    void addWatchedEvent(const QVariantMap &entry);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *tableView,
                                                                         const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    // Watched events grow with their notes; the other rows keep the table's height.
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    // The first line of a watched event: "name (how, date)" or "name (date)".
    QString watchedTitle(const QVariantMap &entry) const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    enum class RowKind { Entry, AddCategory, QuickAdd, AddEvent };
    RowKind rowKind(int row) const;
    platform::TableViewCell *plainCell(platform::TableView *tableView);
    void fillWatchedCell(ItemEditorWatchedTableViewCell *cell, int row) const;

    ItemsEditorMode m_mode;
    PersonalDateFormatter m_dateFrmt{PersonalDateFormatter::Style::Long};
    QVariantList m_items;
    std::optional<QString> m_titleId;
    Callback m_callback;
};
