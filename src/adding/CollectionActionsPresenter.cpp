/*
 * Keeps a screen and its interactor together and checks the interactor at construction, so users
 * of interactor() need no null check.
 */
#include "adding/CollectionActionsPresenter.h"

#include <QtGlobal>

CollectionActionsPresenter::CollectionActionsPresenter(FVBaseViewController *viewController,
                                                       std::shared_ptr<CollectionActionsInteractor> interactor)
    : m_viewController(viewController), m_interactor(std::move(interactor))
{
    // Tests the member, because the parameter has been moved from.
    if (!m_interactor)
        qFatal("CollectionActionsPresenter: the interactor is nil");
}
