/*
 * Runs a movie search screen around a ContributionCollectionItemSearch, which brings the search
 * bar and holds the results and the check mark. The constructor makes the search, loadView()
 * installs it with the table, and the later view callbacks pass layout, theme and deselection on
 * to it. A change of the check enables or disables Done, and Done hands a copy of the checked
 * movie to the delegate.
 */
#include "contribution-ui/ContributionChildMovieSearchViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/theme/ThemeKeys.h"

ContributionChildMovieSearchViewController::ContributionChildMovieSearchViewController(QObject *parent)
    : FVBaseViewController(parent),
      m_search(std::make_unique<ContributionCollectionItemSearch>(ContributionCollectionItemSearch::Kind::movies, this))
{
    // Only a check changes Done: a new list or a cleared search leaves it as it was.
    m_search->setChecksDidChange([this] {
        // The search exists from the constructor on, but the button is made in viewDidLoad(), so a
        // check change before then has nothing to update.
        if (m_doneBarButtonItem)
            m_doneBarButtonItem->setEnabled(m_search->checkedItem() != nullptr);
    });
}

ContributionChildMovieSearchViewController::~ContributionChildMovieSearchViewController() = default;

void ContributionChildMovieSearchViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Plain, root);
    setTableView(table);
    m_search->install(root, table);
    setView(root);
}

void ContributionChildMovieSearchViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
        navigation->removeShadowLine();
    m_doneBarButtonItem = new platform::BarButtonItem(platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
                                                      [this](platform::BarButtonItem *) { doneDidTap(); }, this);
    // Nothing is checked yet; the first check change enables it.
    m_doneBarButtonItem->setEnabled(false);
    navigationItem()->setRightBarButtonItems({m_doneBarButtonItem});
    applicationThemeDidChange();
}

void ContributionChildMovieSearchViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // Coming back from a result's details does not raise the keyboard again.
    if (m_isFirstAppear) {
        m_search->searchBar()->textField()->becomeFirstResponder();
        m_isFirstAppear = false;
    }
    m_search->deselectSelectedRow(animated);
}

void ContributionChildMovieSearchViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    m_search->layout(view()->bounds());
}

void ContributionChildMovieSearchViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    m_search->applyTheme(this);
}

void ContributionChildMovieSearchViewController::doneDidTap()
{
    const CollectionItemPtr checked = m_search->checkedItem();
    // Without a checked item or a delegate the tap has no effect.
    if (!checked || !m_delegate)
        return;
    // The copy keeps the delegate's movie apart from the result list. An item that is not a
    // MovieItem fails the cast and nothing is reported. The screen does not close itself; that is
    // left to the delegate.
    if (auto movie = std::dynamic_pointer_cast<MovieItem>(checked->copy()))
        m_delegate->didSelectMovieItem(movie);
}
