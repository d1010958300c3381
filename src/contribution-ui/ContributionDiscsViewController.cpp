#include "contribution-ui/ContributionDiscsViewController.h"

#include "contribution-ui/ContributionDiscTableViewCell.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "model/DiscItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>

namespace {
const QString nameKey = QStringLiteral("name");
const QString doubleSidedKey = QStringLiteral("double_sided");
const QString bonusDiscKey = QStringLiteral("bonus_disc");
const QString digitalCopyKey = QStringLiteral("digital_copy");

bool boolIn(const QVariantMap &entry, const QString &key)
{
    const QVariant value = entry.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}
} // namespace

ContributionDiscsViewController::ContributionDiscsViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionDiscsViewController::~ContributionDiscsViewController() = default;

void ContributionDiscsViewController::loadView()
{
    platform::TableView *table = nullptr;
    setView(ContributionEditableList::makeRootWithTable(table, this, this, 64, [](platform::TableView *made) {
        ContributionEditableList::registerCellForBothThemes(made, [] { return new ContributionDiscTableViewCell; });
    }));
    setTableView(table);
}

void ContributionDiscsViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    loadDiscs();
    m_toolbar = ContributionEditableList::setupToolbarItems(this, [this] { addDidTap(); }, [this] { resetToDefaultsDidTap(); });
    applicationThemeDidChange();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionDiscsViewController::loadDiscs()
{
    m_discModels.clear();
    const auto disc = std::dynamic_pointer_cast<DiscItem>(collectionItem());
    if (!disc)
        return;
    for (const QVariant &value : disc->discsInfo()) {
        const QVariantMap entry = value.toMap();
        auto model = std::make_shared<ContributionDiscModel>();
        const QVariant name = entry.value(nameKey);
        model->setName(name.typeId() == QMetaType::QString ? name.toString() : QString(QLatin1String("")));
        model->setIsBonus(boolIn(entry, bonusDiscKey));
        model->setIsDigitalCopy(boolIn(entry, digitalCopyKey));
        model->setIsDoubleSided(boolIn(entry, doubleSidedKey));
        m_discModels.append(model);
    }
}

void ContributionDiscsViewController::viewWillAppear(bool animated)
{
    BaseContributionViewController::viewWillAppear(animated);
    ContributionEditableList::willAppear(this, tableView(), animated);
    updateResetButton();
}

void ContributionDiscsViewController::viewWillDisappear(bool animated)
{
    BaseContributionViewController::viewWillDisappear(animated);
    ContributionEditableList::setToolbarShown(this, false, animated);
}

void ContributionDiscsViewController::updateResetButton()
{
    if (m_toolbar.resetAllValues)
        m_toolbar.resetAllValues->setEnabled(!m_discModels.isEmpty());
}

void ContributionDiscsViewController::addDidTap()
{
    m_currentDisc.reset();
    performSegueWithIdentifier(ContributionAddDiscViewController::segueIdentifier, this);
}

void ContributionDiscsViewController::resetToDefaultsDidTap()
{
    m_discModels.clear();
    updateResetButton();
    tableView()->reloadData();
}

void ContributionDiscsViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    if (segue->identifier() != ContributionAddDiscViewController::segueIdentifier)
        return;
    auto *screen = dynamic_cast<ContributionAddDiscViewController *>(segue->destinationViewController());
    if (!screen)
        return;
    screen->setDelegate(this);
    if (m_currentDisc)
        screen->setContributionDiscModel(m_currentDisc);
    screen->setNumberOfDiscs(int(m_discModels.size()));
}

void ContributionDiscsViewController::contributionAddDiscViewController(ContributionAddDiscViewController *,
                                                                        const ContributionDiscModelPtr &disc)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    const bool listed = std::any_of(m_discModels.cbegin(), m_discModels.cend(),
                                    [&disc](const ContributionDiscModelPtr &each) { return *each == *disc; });
    if (!listed)
        m_discModels.append(disc);
    tableView()->reloadData();
    updateResetButton();
}

platform::TableViewCell *ContributionDiscsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                               const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<ContributionDiscTableViewCell *>(tableView->dequeueReusableCell(identifier, indexPath));
    if (!cell)
        qFatal("Can not init cell with cellIdentifier: %s", qPrintable(identifier));
    cell->configure(*m_discModels.at(indexPath.row()));
    return cell;
}

void ContributionDiscsViewController::commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                                                         const platform::IndexPath &indexPath)
{
    if (style == platform::TableViewCell::EditingStyle::Delete)
        ContributionEditableList::deleteRow(this, tableView, m_discModels, indexPath);
    updateResetButton();
}

void ContributionDiscsViewController::moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from,
                                                         const platform::IndexPath &to)
{
    ContributionEditableList::moveItem(m_discModels, from, to);
}

void ContributionDiscsViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_discModels.size())
        return;
    m_currentDisc = m_discModels.at(indexPath.row());
    performSegueWithIdentifier(ContributionAddDiscViewController::segueIdentifier, this);
}

void ContributionDiscsViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList discs;
    for (const ContributionDiscModelPtr &disc : m_discModels)
        discs.append(QVariantMap{{nameKey, disc->name()},
                                 {doubleSidedKey, disc->isDoubleSided()},
                                 {bonusDiscKey, disc->isBonus()},
                                 {digitalCopyKey, disc->isDigitalCopy()}});
    collectionItem()->setDataValue(discs, keys.first());
}
