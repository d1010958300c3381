/*
 * Declares the entry screen for adding missing data to a title. It serves as data source and
 * delegate of its own table and takes part in segues both as their source and as the one
 * performing them, so taps, row contents and the preparation of the next screen all meet in one
 * object. The title, the generated rows and the last chosen model are the state these roles share.
 * The title has to be set before the view loads, because the rows are generated at that point.
 */
#pragma once

#include "contribution/model/ContributionMainModel.h"
#include "details/DetailsLinkedScreens.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

// "Add Missing Data": the kinds of data a title lacks or could improve, one row each, leading
// to the screen of the kind chosen. Some kinds are checked first. When a contribution of the
// title ends, the title is read again and its rows rebuilt.
class ContributionMainViewController : public FVBaseViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public platform::SegueSource,
                                       public SeguePerforming,
                                       public CollectionItemScreen {
    Q_OBJECT
public:
    explicit ContributionMainViewController(QObject *parent = nullptr);
    ~ContributionMainViewController() override;

    // The navigation the details screen presents, with this screen at its root.
    static platform::ViewController *makeNavigationController();

    const CollectionItemPtr &collectionItem() const { return m_collectionItem; }
    // Only stores the pointer. A title set after the view has loaded does not rebuild the rows by
    // itself; that happens when a sync operation concerning it stops.
    void setCollectionItem(const CollectionItemPtr &item) override { m_collectionItem = item; }
    const ContributionMainModelPtr &selectedContributionMainModel() const { return m_selectedContributionMainModel; }
    // Holds no value until the view has loaded. After that it holds a list, which may be empty.
    const std::optional<QList<ContributionMainModelPtr>> &tableContent() const { return m_tableContent; }
    platform::Label *noDataToContributeLabel() const { return m_noDataToContributeLabel; }
    platform::View *contributeItemPropertiesContainerView() const { return m_contributeItemPropertiesContainerView; }
    platform::BarButtonItem *cancelButton() const { return m_cancelButton; }

    void applicationThemeDidChange() override;
    // A tap on a row ends up here, so a direct call goes through the same checks. An index outside
    // the list does nothing.
    void openRow(int row);
    void contributeHelpButtonDidPress();
    void cancelButtonDidPress();
    // Empty on purpose of the pairing: observeSyncOperations takes a start and a stop handler
    // together, and the rows change only on stop.
    void collectionItemSyncOperationDidStart(const platform::Notification &) {}
    void collectionItemSyncOperationDidStop(const platform::Notification &notification);

    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *, int section) override;
    // The header's long instruction, wrapped whole.
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void updateNoDataState();
    void deselectSelectedRow();
    void showAlert(const QString &message);
    void performRowSegue();
    void downloadFullBackCover();

    CollectionItemPtr m_collectionItem;
    // Null until a row is first opened. It is set before the checks, so it can also name a row
    // whose editor was refused.
    ContributionMainModelPtr m_selectedContributionMainModel;
    std::optional<QList<ContributionMainModelPtr>> m_tableContent;
    // Guarded pointers, because the views can be destroyed before the screen; the getters then
    // return null.
    QPointer<platform::Label> m_noDataToContributeLabel;
    QPointer<platform::BarButtonItem> m_cancelButton;
    QPointer<platform::View> m_contributeItemPropertiesContainerView;
    QList<platform::NotificationToken> m_observers;
    // Expires with the screen: background work checks it before it starts.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
