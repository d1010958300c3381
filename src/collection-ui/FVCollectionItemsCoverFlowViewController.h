#pragma once

#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

class FVCollectionItemDetailsViewController;
class FVCoverFlowViewController;

// The tablet's cover-flow display mode: the titles flow as a band along the top and, below
// it, the details of the tapped title. It keeps the details on a title of the current list.
class FVCollectionItemsCoverFlowViewController : public FVBaseViewController,
                                                 public FVCollectionChildViewControllerPublicInterface {
    Q_OBJECT
public:
    explicit FVCollectionItemsCoverFlowViewController(QObject *parent = nullptr);
    ~FVCollectionItemsCoverFlowViewController() override;

    FVCoverFlowViewController *coverFlowViewController() const;
    FVCollectionItemDetailsViewController *detailsViewController() const;
    platform::View *detailsContainerView() const { return m_detailsContainerView; }
    platform::View *coverFlowContainerView() const { return m_coverFlowContainerView; }

    void reloadData() override;
    CollectionItemPtr currentCollectionItem() override { return nullptr; }
    platform::ScrollView *mainView() override { return nullptr; }
    QPointF addToCollectionViewOrigin() override;
    bool isSettingsModeActive() const override { return false; }
    void scrollToSectionIndex(qint64) override {}
    void scrollToCollectionItem(const CollectionItemPtr &) override {}
    // Only the left side counts: the flow keeps its first cover clear of the "+" button.
    void updateContentInset(const QMarginsF &insets) override;
    double indexViewWidth() const override { return m_indexViewWidth; }
    void setIndexViewWidth(double width) override { m_indexViewWidth = width; }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    double bandHeight();

    QPointer<FVCoverFlowViewController> m_coverFlow;
    QPointer<platform::ViewController> m_details;
    QPointer<platform::View> m_coverFlowContainerView;
    QPointer<platform::View> m_detailsContainerView;
    platform::NotificationToken m_itemsToken;
    double m_indexViewWidth = 0;
};
