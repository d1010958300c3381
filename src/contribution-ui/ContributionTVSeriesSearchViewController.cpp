/*
 * Drives the screen on which the user checks one series and sends its service id with the record.
 * The search object supplies the rows, the search bar and the checked item; its two callbacks both
 * lead to updateContributeButtonState(), which asks for the checked item afresh. Its views are
 * installed in loadView(), before the later steps lay them out, theme them and move the focus to
 * the text field. fillCollectionItem() ends the path by writing the id into the record.
 */
#include "contribution-ui/ContributionTVSeriesSearchViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/theme/ThemeKeys.h"

ContributionTVSeriesSearchViewController::ContributionTVSeriesSearchViewController(QObject *parent)
    : BaseContributionViewController(parent),
      m_search(std::make_unique<ContributionCollectionItemSearch>(ContributionCollectionItemSearch::Kind::series, this))
{
    // Capturing this is enough here: m_search belongs to this controller and is destroyed with it.
    m_search->setChecksDidChange([this] { updateContributeButtonState(); });
    m_search->setItemsDidChange([this] { updateContributeButtonState(); });
}

ContributionTVSeriesSearchViewController::~ContributionTVSeriesSearchViewController() = default;

void ContributionTVSeriesSearchViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Plain, root);
    setTableView(table);
    m_search->install(root, table);
    // Handed over last, when the table and the search's views are already in place.
    setView(root);
}

void ContributionTVSeriesSearchViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    // The cast gives null without a navigation controller or with one of another class; the bar is
    // then left as it is.
    if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
        navigation->removeShadowLine();
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
    // Called by hand so that the search is themed at load instead of waiting for a theme change.
    applicationThemeDidChange();
}

void ContributionTVSeriesSearchViewController::viewWillAppear(bool animated)
{
    BaseContributionViewController::viewWillAppear(animated);
    m_search->searchBar()->textField()->becomeFirstResponder();
    m_search->deselectSelectedRow(animated);
}

void ContributionTVSeriesSearchViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    m_search->layout(view()->bounds());
}

void ContributionTVSeriesSearchViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    m_search->applyTheme(this);
}

void ContributionTVSeriesSearchViewController::updateContributeButtonState()
{
    setContributeButtonEnabled(m_search->checkedItem() != nullptr);
}

void ContributionTVSeriesSearchViewController::fillCollectionItem()
{
    // The list must hold at least one key, because the first one is written below.
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    const CollectionItemPtr checked = m_search->checkedItem();
    // Nothing checked is a programming error here and stops the program: the button is enabled
    // only while an item is checked.
    if (!checked)
        qFatal("%s - fillCollectionItem(): serieItem not selected.", metaObject()->className());
    const QString id = checked->serviceId();
    // An empty id is stored as an invalid QVariant, so the field holds no value rather than an
    // empty text.
    collectionItem()->setDataValue(id.isEmpty() ? QVariant() : QVariant(id), keys.first());
}
