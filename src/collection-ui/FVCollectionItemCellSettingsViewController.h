#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/FVMoviesTableView.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>


// "List customization": per record kind, what the two small lines of a list row show. A live
// preview of one row per kind heads the table; each row opens a choice list, and a pick is
// stored at once and announced so the lists redraw.
class FVCollectionItemCellSettingsViewController : public FVBaseTableViewController,
                                                   public platform::TableViewDataSource,
                                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString resourceName = QStringLiteral("FVCollectionItemCellSettings");
    static constexpr double previewHeight = 210;

    explicit FVCollectionItemCellSettingsViewController(QObject *parent = nullptr);

    const QVariantList &items() const { return m_items; }
    const QVariantMap &options() const { return m_options; }
    const QVariantMap &defaults() const { return m_defaults; }
    const QVariantMap &separators() const { return m_separators; }
    FVMoviesTableView *moviesTableView() const { return m_moviesTableView; }

    // The value text of a settings row: the chosen option's or separator's name, else "None".
    QString valueTextForRow(const QVariantMap &row) const;
    // The entries the choice list of `row` offers, in order, and the one now chosen (invalid
    // for none).
    QVariantList choicesForRow(const QVariantMap &row, QVariant *chosen = nullptr) const;
    // The preview lines of a kind from its six keys (upper first, second, separator, lower ...).
    QString previewLine(const QString &first, const QString &second, const QString &separator) const;

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    QVariantMap rowAt(const platform::IndexPath &indexPath) const;
    platform::TableViewCell *previewCell(const platform::IndexPath &indexPath);
    void storeChoice(const QVariantMap &row, const QVariant &picked, const platform::IndexPath &selected);

    QVariantList m_items;
    QVariantMap m_options;
    QVariantMap m_defaults;
    QVariantMap m_separators;
    QPointer<FVMoviesTableView> m_moviesTableView;
};
