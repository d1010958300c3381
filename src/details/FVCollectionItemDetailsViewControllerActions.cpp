// The details screen's sheets and actions as its callers and tests reach them; the work is in
// its sheets and actions parts.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsActions.h"
#include "details/DetailsReporting.h"
#include "details/DetailsSheets.h"

FVActionSheetViewController *FVCollectionItemDetailsViewController::currentActionSheet() const
{
    return m_sheets->currentSheet();
}

void FVCollectionItemDetailsViewController::showProgressWithText(const QString &text)
{
    m_sheets->showProgress(text);
}

void FVCollectionItemDetailsViewController::hideProgress()
{
    m_sheets->hideProgress();
}

void FVCollectionItemDetailsViewController::removeCurrentSheets()
{
    m_sheets->removeCurrentSheets();
}

void FVCollectionItemDetailsViewController::deleteButtonDidPress(platform::BarButtonItem *)
{
    removeCurrentSheets();
    m_reporting->deleteCollectionItemIfNeeded();
}

void FVCollectionItemDetailsViewController::handleCoverTapAction()
{
    m_actions->handleCoverTap();
}

void FVCollectionItemDetailsViewController::showCoverView()
{
    m_actions->showCoverView();
}
