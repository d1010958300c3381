#pragma once

#include "model/CollectionItem.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QList>
#include <QVariantMap>
#include <memory>

// The personalization settings: how titles get their personal data when added (disabled, group
// only, through the editor) and, per record kind, the editor of the defaults new titles receive.
class FVPersonalizationSettingsViewController : public FVBaseTableViewController,
                                                public platform::TableViewDataSource,
                                                public platform::TableViewDelegate,
                                                public PersonalDataEditorViewControllerDelegate {
    Q_OBJECT
public:
    explicit FVPersonalizationSettingsViewController(QObject *parent = nullptr);

    // Rows carrying "personalizationType", then rows carrying "collectionItemType".
    const QList<QList<QVariantMap>> &sections() const { return m_sections; }

    // Prepares the defaults editor of one record kind before it is pushed.
    void setupPersonalDataEditorViewController(PersonalDataEditorViewController *editor, CollectionItemType collectionItemType);
    void personalDataEditorViewControllerDidFinishEditingItems(PersonalDataEditorViewController *editor, const CollectionItemList &items,
                                                               const QList<PersonalDataFieldType> &fieldTypes) override;

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QList<QList<QVariantMap>> m_sections;
    // The editor holds its owner weakly: a handle that lives exactly as long as this screen.
    std::shared_ptr<PersonalDataEditorViewControllerDelegate> m_asDelegate;
};
