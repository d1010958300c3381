#include "contribution-ui/ContributionAudiotracksViewController.h"

#include "contribution-ui/ContributionAudiotrackTableViewCell.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

ContributionAudiotracksViewController::ContributionAudiotracksViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionAudiotracksViewController::~ContributionAudiotracksViewController() = default;

void ContributionAudiotracksViewController::loadView()
{
    platform::TableView *table = nullptr;
    setView(ContributionEditableList::makeRootWithTable(table, this, this, 64, [](platform::TableView *made) {
        ContributionEditableList::registerCellForBothThemes(made, [] { return new ContributionAudiotrackTableViewCell; });
    }));
    setTableView(table);
}

void ContributionAudiotracksViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    m_toolbar = ContributionEditableList::setupToolbarItems(this, [this] { addDidTap(); }, [this] { resetToDefaultsDidTap(); });
    applicationThemeDidChange();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionAudiotracksViewController::viewWillAppear(bool animated)
{
    BaseContributionViewController::viewWillAppear(animated);
    ContributionEditableList::willAppear(this, tableView(), animated);
    updateResetButton();
}

void ContributionAudiotracksViewController::viewWillDisappear(bool animated)
{
    BaseContributionViewController::viewWillDisappear(animated);
    ContributionEditableList::setToolbarShown(this, false, animated);
}

void ContributionAudiotracksViewController::updateResetButton()
{
    if (m_toolbar.resetAllValues)
        m_toolbar.resetAllValues->setEnabled(!m_audiotrackModels.isEmpty());
}

void ContributionAudiotracksViewController::addDidTap()
{
    m_currentAudiotrack.reset();
    performSegueWithIdentifier(ContributionAddAudiotrackViewController::segueIdentifier, this);
}

void ContributionAudiotracksViewController::resetToDefaultsDidTap()
{
    m_audiotrackModels.clear();
    updateResetButton();
    tableView()->reloadData();
}

void ContributionAudiotracksViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    if (segue->identifier() != ContributionAddAudiotrackViewController::segueIdentifier)
        return;
    auto *screen = dynamic_cast<ContributionAddAudiotrackViewController *>(segue->destinationViewController());
    if (!screen)
        return;
    screen->setDelegate(this);
    screen->setUpdatedAudiotrack(m_currentAudiotrack);
    screen->fillFieldModelsFromUpdatedAudiotrack();
}

void ContributionAudiotracksViewController::addAudiotrackViewController(ContributionAddAudiotrackViewController *,
                                                                        const ContributionAudiotrackModelPtr &track)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    m_audiotrackModels.append(track);
    tableView()->reloadData();
    updateResetButton();
}

void ContributionAudiotracksViewController::addAudiotrackViewControllerDidUpdate(ContributionAddAudiotrackViewController *)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    tableView()->reloadData();
    updateResetButton();
}

platform::TableViewCell *ContributionAudiotracksViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                     const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<ContributionAudiotrackTableViewCell *>(tableView->dequeueReusableCell(identifier, indexPath));
    if (!cell)
        qFatal("Can not init cell with cellIdentifier:  %s", qPrintable(identifier));
    cell->configure(*m_audiotrackModels.at(indexPath.row()));
    return cell;
}

void ContributionAudiotracksViewController::commitEditingStyle(platform::TableView *tableView,
                                                               platform::TableViewCell::EditingStyle style,
                                                               const platform::IndexPath &indexPath)
{
    if (style == platform::TableViewCell::EditingStyle::Delete)
        ContributionEditableList::deleteRow(this, tableView, m_audiotrackModels, indexPath);
    updateResetButton();
}

void ContributionAudiotracksViewController::moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from,
                                                               const platform::IndexPath &to)
{
    ContributionEditableList::moveItem(m_audiotrackModels, from, to);
}

void ContributionAudiotracksViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_audiotrackModels.size())
        return;
    m_currentAudiotrack = m_audiotrackModels.at(indexPath.row());
    performSegueWithIdentifier(ContributionAddAudiotrackViewController::segueIdentifier, this);
}

void ContributionAudiotracksViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList tracks;
    for (const ContributionAudiotrackModelPtr &track : m_audiotrackModels) {
        QVariantMap entry{{QStringLiteral("language"), track->language()}, {QStringLiteral("type"), track->type()}};
        if (track->channels())
            entry.insert(QStringLiteral("channels"), *track->channels());
        tracks.append(entry);
    }
    collectionItem()->setDataValue(tracks, keys.first());
}
