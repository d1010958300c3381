#include "contribution-ui/ContributionAddAudiotrackViewController.h"

#include "contribution-ui/ContributionEditableList.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionLookups.h"
#include "contribution/model/ContributionRowModel.h"
#include "settings/ThemeSettings.h"
#include "ui/cells/DetailsCellOptions.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/services/ViewHelpers.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>

const QString ContributionAddAudiotrackViewController::segueIdentifier =
    QStringLiteral("ContributionAddAudiotrackViewControllerSegueIdentifier");

namespace {

std::optional<QString> textIn(const QVariantMap &entry, const char *key)
{
    const QVariant value = entry.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QStringList channelTexts(const std::optional<QString> &type)
{
    QStringList texts;
    if (!type || !ContributionLookups::shared().getAvailableChannels)
        return texts;
    for (const QVariant &channel : ContributionLookups::shared().getAvailableChannels(*type).value_or(QVariantList()))
        texts.append(channel.toString());
    return texts;
}

} // namespace

ContributionAddAudiotrackViewController::ContributionAddAudiotrackViewController(QObject *parent)
    : FVBaseViewController(parent),
      m_audiotrackFieldsModels{std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::language),
                               std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::type),
                               std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::channels)}
{
    setTitle(platform::localized(QStringLiteral("Audio Track")));
}

ContributionAddAudiotrackViewController::~ContributionAddAudiotrackViewController() = default;

void ContributionAddAudiotrackViewController::loadView()
{
    platform::TableView *table = nullptr;
    setView(ContributionEditableList::makeRootWithTable(table, this, this, DetailsTableViewCell::height, [](platform::TableView *made) {
        made->registerCell(DetailsTableViewCell::reuseIdentifier, [] { return new DetailsTableViewCell; });
    }));
    table->setRowHeight(DetailsTableViewCell::height);
    setTableView(table);
}

void ContributionAddAudiotrackViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_doneBarButtonItem = new platform::BarButtonItem(platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
                                                      [this](platform::BarButtonItem *) { doneButtonDidPress(); }, this);
    navigationItem()->setRightBarButtonItems({m_doneBarButtonItem});
    applicationThemeDidChange();
}

void ContributionAddAudiotrackViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    updateDoneButton();
}

ContributionAddAudiotrackFieldModelPtr ContributionAddAudiotrackViewController::field(FieldType type) const
{
    for (const ContributionAddAudiotrackFieldModelPtr &model : m_audiotrackFieldsModels)
        if (model->type() == type)
            return model;
    return nullptr;
}

void ContributionAddAudiotrackViewController::fillFieldModelsFromUpdatedAudiotrack()
{
    if (!m_updatedAudiotrack)
        return;
    for (const ContributionAddAudiotrackFieldModelPtr &model : m_audiotrackFieldsModels) {
        switch (model->type()) {
        case FieldType::language: model->setValue(m_updatedAudiotrack->language()); break;
        case FieldType::type: model->setValue(m_updatedAudiotrack->type()); break;
        case FieldType::channels: model->setValue(m_updatedAudiotrack->channels()); break;
        }
    }
    // A type without channel layouts shows no Channels row, so a track kept as it was can be
    // taken again with Done.
    if (channelTexts(m_updatedAudiotrack->type()).isEmpty())
        m_audiotrackFieldsModels.removeIf(
            [](const ContributionAddAudiotrackFieldModelPtr &model) { return model->type() == FieldType::channels; });
}

ContributionSelectRowModels ContributionAddAudiotrackViewController::chooserItems(FieldType type) const
{
    const ContributionLookups &lookups = ContributionLookups::shared();
    ContributionSelectRowModels items;
    switch (type) {
    case FieldType::language:
        for (const QVariant &value : lookups.getAllLanguagesWithCodes ? lookups.getAllLanguagesWithCodes() : QVariantList()) {
            const QVariantMap entry = value.toMap();
            const auto name = textIn(entry, "name");
            const auto title = textIn(entry, "name_localized");
            const auto icon = textIn(entry, "icon_name");
            if (name && title && icon)
                items.append(ContributionRowModel::make(*title, *name, *icon));
        }
        break;
    case FieldType::type:
        for (const QVariant &value : lookups.getAllAudiotrackTypes ? lookups.getAllAudiotrackTypes() : QVariantList()) {
            const QVariantMap entry = value.toMap();
            const auto name = textIn(entry, "name");
            const auto title = textIn(entry, "name_localized");
            if (name && title)
                items.append(ContributionRowModel::make(*title, *name));
        }
        break;
    case FieldType::channels: {
        const ContributionAddAudiotrackFieldModelPtr typeRow = field(FieldType::type);
        for (const QString &channel : channelTexts(typeRow ? typeRow->value() : std::nullopt))
            items.append(ContributionRowModel::make(channel, channel));
        break;
    }
    }
    return items;
}

platform::TableViewCell *ContributionAddAudiotrackViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                       const platform::IndexPath &indexPath)
{
    auto *cell = ViewHelpers::dequeueReusableCell<DetailsTableViewCell>(tableView, indexPath, DetailsTableViewCell::reuseIdentifier);
    const ContributionAddAudiotrackFieldModelPtr &model = m_audiotrackFieldsModels.at(indexPath.row());
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    DetailsTableViewCellOptions options;
    options.showPlaceholderIcon = model->type() == FieldType::language && model->value().has_value();
    cell->configure(*model, options);
    cell->setApplicationTheme(ThemeSettings::shared().applicationTheme());
    return cell;
}

void ContributionAddAudiotrackViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                                     const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row() < 0 || indexPath.row() >= m_audiotrackFieldsModels.size())
        return;
    m_currentFieldModel = m_audiotrackFieldsModels.at(indexPath.row());
    if (m_currentFieldModel->type() == FieldType::channels) {
        const ContributionAddAudiotrackFieldModelPtr typeRow = field(FieldType::type);
        if (!typeRow || !typeRow->value())
            return;
    }
    performSegueWithIdentifier(ContributionChooserViewController::segueIdentifier, this);
}

void ContributionAddAudiotrackViewController::performSegueWithIdentifier(const QString &identifier, QObject *sender)
{
    ContributionStoryboard::performSegue(*this, identifier, sender);
}

void ContributionAddAudiotrackViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    if (segue->identifier() != ContributionChooserViewController::segueIdentifier || !m_currentFieldModel)
        return;
    auto *chooser = dynamic_cast<ContributionChooserViewController *>(segue->destinationViewController());
    if (!chooser)
        return;
    const ContributionSelectRowModels items = chooserItems(m_currentFieldModel->type());
    chooser->setItems(items);
    chooser->setMultiselection(false);
    chooser->setShowIcons(false);
    chooser->setDelegate(this);
    ContributionSelectRowModels chosen;
    if (const std::optional<QString> &value = m_currentFieldModel->value())
        for (const ContributionSelectRowModelPtr &item : items)
            if (item->value().typeId() == QMetaType::QString && item->value().toString() == *value)
                chosen.append(item);
    chooser->setChoosedItems(chosen);
}

void ContributionAddAudiotrackViewController::contributionChooserViewController(ContributionChooserViewController *,
                                                                                const ContributionSelectRowModels &choosedItems)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    if (m_currentFieldModel) {
        const QVariant first = choosedItems.isEmpty() ? QVariant() : choosedItems.first()->value();
        m_currentFieldModel->setValue(first.typeId() == QMetaType::QString ? std::optional<QString>(first.toString())
                                                                           : std::nullopt);
        if (m_currentFieldModel->type() == FieldType::type)
            audiotrackTypeDidChange(m_currentFieldModel->value());
    }
    tableView()->reloadData();
    updateDoneButton();
}

void ContributionAddAudiotrackViewController::audiotrackTypeDidChange(const std::optional<QString> &type)
{
    const ContributionAddAudiotrackFieldModelPtr channelsRow = field(FieldType::channels);
    const auto appendChannelsRow = [this] {
        m_audiotrackFieldsModels.append(std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::channels));
    };
    if (!type) {
        if (!channelsRow)
            appendChannelsRow();
        return;
    }
    const QStringList channels = channelTexts(type);
    if (channels.isEmpty()) {
        m_audiotrackFieldsModels.removeIf(
            [](const ContributionAddAudiotrackFieldModelPtr &model) { return model->type() == FieldType::channels; });
    } else if (!channelsRow) {
        appendChannelsRow();
    } else if (channelsRow->value() && !channels.contains(*channelsRow->value())) {
        channelsRow->setValue(std::nullopt);
    }
}

void ContributionAddAudiotrackViewController::updateDoneButton()
{
    if (!m_doneBarButtonItem)
        return;
    m_doneBarButtonItem->setEnabled(std::all_of(m_audiotrackFieldsModels.cbegin(), m_audiotrackFieldsModels.cend(),
                                                [](const ContributionAddAudiotrackFieldModelPtr &model) { return model->value().has_value(); }));
}

void ContributionAddAudiotrackViewController::doneButtonDidPress()
{
    const ContributionAddAudiotrackFieldModelPtr languageRow = field(FieldType::language);
    const ContributionAddAudiotrackFieldModelPtr typeRow = field(FieldType::type);
    if (!languageRow || !languageRow->value() || !typeRow || !typeRow->value())
        return;
    const ContributionAddAudiotrackFieldModelPtr channelsRow = field(FieldType::channels);
    const std::optional<QString> channels = channelsRow ? channelsRow->value() : std::nullopt;
    if (m_updatedAudiotrack) {
        m_updatedAudiotrack->setLanguage(*languageRow->value());
        m_updatedAudiotrack->setChannels(channels);
        m_updatedAudiotrack->setType(*typeRow->value());
        if (ContributionAddAudiotrackViewControllerDelegate *receiver = delegate())
            receiver->addAudiotrackViewControllerDidUpdate(this);
        return;
    }
    auto track = std::make_shared<ContributionAudiotrackModel>(*languageRow->value(), *typeRow->value(), channels);
    if (ContributionAddAudiotrackViewControllerDelegate *receiver = delegate())
        receiver->addAudiotrackViewController(this, track);
}
