#pragma once

#include "contribution/model/ContributionMainModel.h"
#include "model/CollectionItem.h"
#include "ui/containers/FVBaseViewController.h"

#include <QObject>

// The base of the contribution screens: the title being contributed to and the row it was
// opened for. A screen presented modally shows a Cancel button.
class BaseContributionViewController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit BaseContributionViewController(QObject *parent = nullptr) : FVBaseViewController(parent) {}

    const CollectionItemPtr &collectionItem() const { return m_collectionItem; }
    void setCollectionItem(const CollectionItemPtr &item) { m_collectionItem = item; }
    const ContributionMainModelPtr &contributionMainModel() const { return m_contributionMainModel; }
    void setContributionMainModel(const ContributionMainModelPtr &model) { m_contributionMainModel = model; }
    bool showCancelButton() const { return m_showCancelButton; }
    void setShowCancelButton(bool show) { m_showCancelButton = show; }

private:
    CollectionItemPtr m_collectionItem;
    ContributionMainModelPtr m_contributionMainModel;
    bool m_showCancelButton = false;
};
