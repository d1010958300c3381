#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class FiltersChooser;

// Chooses what part of the collection the collection screen shows: the parental row, no filter
// or a quick one, the checked titles, and the saved filters, which it creates, edits, deletes
// and reorders. Every change to the saved filters is flagged for upload and handed to the
// synchroniser. The owner's callback closes the screen once a choice has taken effect.
class FiltersController : public FVBaseTableViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    // Shows the parental passcode entry from a screen at a rectangle of its view; a correct
    // passcode deactivates the lock for this run.
    using ParentalPincodeChecker = std::function<void(platform::ViewController *from, const QRectF &rect)>;

    static const QString parentalSection;
    static const QString topSection;
    static const QString checkedSection;
    static const QString filtersSection;
    static const QString checkedKey; // "_checked" of the active filter dictionary

    explicit FiltersController(Callback callback, QObject *parent = nullptr);

    Callback callback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    QStringList sections() const { return m_sections; }
    QStringList topRows() const { return m_topRows; }
    QStringList checkedRows() const { return m_checkedRows; }
    QVariantList filters() const { return m_filters; }

    static void setParentalPincodeChecker(ParentalPincodeChecker checker);

    void loadContent();
    void selectFilter(int index);
    void clearFilters();
    void performCallback();
    void uploadPreferences();
    static QVariantList savedFilters();
    void saveFilters();
    bool selectedFilterExist() const;
    int selectedFilterIndex() const; // -1 when none
    void updateSelectedFilterIndex(int index);
    void removeSelectedFilter();
    void parentalPressed();
    void newFilterPressed();
    void filterPressed(const platform::IndexPath &indexPath);
    void setEditing(bool editing, bool animated);
    bool isEditing() const;
    // The section index of a key, -1 when the section is not shown.
    int sectionIndex(const QString &key) const { return static_cast<int>(m_sections.indexOf(key)); }

    int numberOfSections(platform::TableView *) override { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    bool canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;
    void moveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &from,
                            const platform::IndexPath &to) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *,
                                                                        const platform::IndexPath &indexPath) override;
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *,
                                                                 const platform::IndexPath &source,
                                                                 const platform::IndexPath &proposed) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    static std::optional<QVariantMap> activeFilters();
    static void setActiveFilters(const QVariantMap &filters);
    // The active filter dictionary with a saved filter's items over the current "_checked".
    static QVariantMap applied(const QVariantMap &filter);
    bool isFilterRow(const platform::IndexPath &indexPath) const;
    // Applies one change to the saved filters as stored now, so filters a synchronisation
    // merged while the screen was open are kept, then saves and shows the result.
    void changeSavedFilters(const std::function<void(QVariantList &stored)> &change);
    int indexOfUuid(const QString &uuid) const;
    void showEditor(FiltersChooser *editor);
    void updateEditButton();

    QStringList m_sections;
    QStringList m_topRows;
    QStringList m_checkedRows;
    Callback m_callback;
    QVariantList m_filters;
    platform::NotificationToken m_parentalToken;
};
