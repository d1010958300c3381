#pragma once

#include "model/CollectionItem.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

// The personalization settings: how titles get their personal data when added (disabled, group
// only, through the editor) and, per record kind, the editor of the defaults new titles receive.
class FVPersonalizationSettingsViewController : public FVBaseTableViewController,
                                                public platform::TableViewDataSource,
                                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit FVPersonalizationSettingsViewController(QObject *parent = nullptr);

    // Two section dictionaries ("sectionType", "rows", "footer" or "header"): the three choices,
    // then the three kinds whose defaults the editor sets.
    const QVariantList &tableContent() const { return m_tableContent; }
    static QVariantList generateTableContent();
    void reloadTableContentAnimated(bool animated);
    qint64 previousPersonalizationType() const { return m_previousPersonalizationType; }

    // Prepares the defaults editor of one record kind before it is pushed.
    void setupPersonalDataEditorViewController(PersonalDataEditorViewController *editor, CollectionItemType collectionItemType);
    // The defaults were stored: the editor closes.
    void defaultsEditorDidFinish();

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    QString titleForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    QVariantMap rowAt(const platform::IndexPath &indexPath) const;

    QVariantList m_tableContent;
    qint64 m_previousPersonalizationType = 0;
};
