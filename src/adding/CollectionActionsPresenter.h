#pragma once

#include "ui/services/CollectionActionsInteractor.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <memory>

// Pairs an adding screen with its interactor. The screen is held weakly.
class CollectionActionsPresenter {
public:
    // A screen must make its interactor first: a missing one stops the program.
    CollectionActionsPresenter(FVBaseViewController *viewController, std::shared_ptr<CollectionActionsInteractor> interactor);

    FVBaseViewController *viewController() const { return m_viewController.data(); }
    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }

private:
    QPointer<FVBaseViewController> m_viewController;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
};
