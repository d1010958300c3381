/*
 * Builds a plain view filled by an empty scroll view and paints it with the theme's background.
 * The scroll view comes into being in loadView, so mainView asks for the view before handing it
 * out, and the inset update goes through mainView.
 */
#include "collection-ui/EmptyBrowseViewController.h"

#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "ui/FVThemeManager.h"

void EmptyBrowseViewController::loadView()
{
    auto *view = new platform::View;
    m_scrollView = new platform::ScrollView(view);
    m_scrollView->setFrame(view->bounds());
    m_scrollView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    setView(view);
}

void EmptyBrowseViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Paints the first background, since a theme change that comes before the view is loaded is
    // skipped.
    applicationThemeDidChange();
}

void EmptyBrowseViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    m_scrollView->setFrame(view()->bounds());
}

void EmptyBrowseViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (isViewLoaded())
        view()->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainBackgroundColor"), applicationTheme()));
}

void EmptyBrowseViewController::updateContentInset(const QMarginsF &insets)
{
    if (mainView())
        mainView()->setContentInset(insets);
}

platform::ScrollView *EmptyBrowseViewController::mainView()
{
    // Called for its effect: loading the view creates the scroll view, and until then the pointer
    // is null.
    view();
    return m_scrollView;
}

QPointF EmptyBrowseViewController::addToCollectionViewOrigin()
{
    // Left edge, at the view's lower end in its parent's coordinates: a view at y 64 and 500 high
    // gives (0, 564).
    return QPointF(0, view()->frame().bottom());
}
