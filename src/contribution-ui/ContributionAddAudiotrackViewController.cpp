/*
 * Runs the form that creates or edits an audio track. A tap stores the row's model as the current
 * field and opens the chooser; choiceForPickedRow supplies its items and pickedRowDidChoose writes
 * the result back to that same model. Picking a type also adds, removes or clears the Channels
 * row, because the channel layouts depend on the type. Done becomes available once every row
 * present has a value, and then either changes the edited track in place or hands a new one to the
 * delegate.
 */
#include "contribution-ui/ContributionAddAudiotrackViewController.h"

#include "contribution/model/ContributionLookups.h"
#include "contribution/model/ContributionRowModel.h"
#include "settings/ThemeSettings.h"
#include "ui/cells/DetailsCellOptions.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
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

// Accepts only a real string: a missing key yields an invalid QVariant, which becomes null here
// and not an empty string. chooserItems relies on this to skip incomplete entries.
std::optional<QString> textIn(const QVariantMap &entry, const char *key)
{
    const QVariant value = entry.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// An empty result can mean no type, no lookup installed, or a type without layouts. Callers treat
// all three alike, as nothing to choose from.
QStringList channelTexts(const std::optional<QString> &type)
{
    QStringList texts;
    if (!type || !ContributionLookups::shared().getAvailableChannels)
        return texts;
    // value_or returns the list by value, so the loop keeps it alive while iterating. A null
    // answer from the lookup is walked as an empty list.
    for (const QVariant &channel : ContributionLookups::shared().getAvailableChannels(*type).value_or(QVariantList()))
        texts.append(channel.toString());
    return texts;
}

} // namespace

// All three rows start without a value, and Channels is present although no type is known yet. It
// goes only when a type without layouts is filled in or picked.
ContributionAddAudiotrackViewController::ContributionAddAudiotrackViewController(QObject *parent)
    : ContributionChooserFormViewController(parent),
      m_audiotrackFieldsModels{std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::language),
                               std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::type),
                               std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::channels)}
{
    setTitle(platform::localized(QStringLiteral("Audio Track")));
}

ContributionAddAudiotrackViewController::~ContributionAddAudiotrackViewController() = default;

void ContributionAddAudiotrackViewController::loadView()
{
    loadTable(DetailsTableViewCell::height, [](platform::TableView *made) {
        made->registerCell(DetailsTableViewCell::reuseIdentifier, [] { return new DetailsTableViewCell; });
    });
}

void ContributionAddAudiotrackViewController::viewWillAppear(bool animated)
{
    ContributionChooserFormViewController::viewWillAppear(animated);
    // Values may have been filled in before the view appeared, so the button state is worked out
    // again on each appearance.
    updateDoneButton();
}

// Searches by kind and not by position, since the list can shrink and grow. The result is null
// when the row has been removed, which callers must check.
ContributionAddAudiotrackFieldModelPtr ContributionAddAudiotrackViewController::field(FieldType type) const
{
    for (const ContributionAddAudiotrackFieldModelPtr &model : m_audiotrackFieldsModels)
        if (model->type() == type)
            return model;
    return nullptr;
}

// Does nothing for a new track. It can only remove the Channels row; putting one back is the work
// of audiotrackTypeDidChange.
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

// Each item carries a shown title and a stored value. The value has the same form as the one kept
// in the field model, which lets choiceForPickedRow compare the two directly.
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
            // An entry lacking any of the three strings is left out. The unlocalized name is the
            // stored value, so the choice doesn't depend on the interface language.
            if (name && title && icon)
                items.append(ContributionRowModel::make(*title, *name, *icon));
        }
        break;
    case FieldType::type:
        for (const QVariant &value : lookups.getAllAudiotrackTypes ? lookups.getAllAudiotrackTypes() : QVariantList()) {
            const QVariantMap entry = value.toMap();
            const auto name = textIn(entry, "name");
            const auto title = textIn(entry, "name_localized");
            // Types need only a name and a title, as their rows carry no icon.
            if (name && title)
                items.append(ContributionRowModel::make(*title, *name));
        }
        break;
    case FieldType::channels: {
        const ContributionAddAudiotrackFieldModelPtr typeRow = field(FieldType::type);
        // Channel layouts depend on the type currently in the form, not on the one in the edited
        // track. The same text serves as title and value.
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
    // Only a language row with a value asks for the placeholder icon, matching the condition under
    // which the model gives an icon name.
    options.showPlaceholderIcon = model->type() == FieldType::language && model->value().has_value();
    cell->configure(*model, options);
    cell->setApplicationTheme(ThemeSettings::shared().applicationTheme());
    return cell;
}

void ContributionAddAudiotrackViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                                     const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Checked before the at() call below, which requires an index inside the list.
    if (indexPath.row() < 0 || indexPath.row() >= m_audiotrackFieldsModels.size())
        return;
    // Must be set before the segue, because choiceForPickedRow and pickedRowDidChoose both work on
    // this model.
    m_currentFieldModel = m_audiotrackFieldsModels.at(indexPath.row());
    if (m_currentFieldModel->type() == FieldType::channels) {
        const ContributionAddAudiotrackFieldModelPtr typeRow = field(FieldType::type);
        // Without a type there are no layouts to offer, so the chooser isn't opened for Channels.
        if (!typeRow || !typeRow->value())
            return;
    }
    performSegueWithIdentifier(ContributionChooserViewController::segueIdentifier, this);
}

std::optional<ContributionChooserFormViewController::Choice> ContributionAddAudiotrackViewController::choiceForPickedRow() const
{
    if (!m_currentFieldModel)
        return std::nullopt;
    const std::optional<QString> current = m_currentFieldModel->value();
    // The current value is captured by copy, so the test doesn't depend on the row model later
    // changing. With no current value it matches no item.
    return Choice{chooserItems(m_currentFieldModel->type()), [current](const QVariant &value) {
                      return current && value.typeId() == QMetaType::QString && value.toString() == *current;
                  }};
}

void ContributionAddAudiotrackViewController::pickedRowDidChoose(const QVariant &value)
{
    if (m_currentFieldModel) {
        // Anything but a string clears the field, which in turn disables Done.
        m_currentFieldModel->setValue(value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString())
                                                                           : std::nullopt);
        // Runs after the new type is stored and before the Done button is refreshed, since it can
        // change which rows exist and which of them have values.
        if (m_currentFieldModel->type() == FieldType::type)
            audiotrackTypeDidChange(m_currentFieldModel->value());
    }
    updateDoneButton();
}

// Keeps the Channels row in step with the type. The shared lookup decides: no layouts removes the
// row, some layouts bring it back empty or keep it.
void ContributionAddAudiotrackViewController::audiotrackTypeDidChange(const std::optional<QString> &type)
{
    const ContributionAddAudiotrackFieldModelPtr channelsRow = field(FieldType::channels);
    const auto appendChannelsRow = [this] {
        m_audiotrackFieldsModels.append(std::make_shared<ContributionAddAudiotrackFieldModel>(FieldType::channels));
    };
    // A cleared type says nothing about layouts, so the row stays or returns, and a value already
    // in it is kept.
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
        // Appending restores the original order, because Channels is the last row and the only one
        // ever removed.
        appendChannelsRow();
    } else if (channelsRow->value() && !channels.contains(*channelsRow->value())) {
        // A layout the new type doesn't offer is dropped. If "5.1" was chosen and the new type
        // lists only "2.0", the row becomes empty and Done waits for a new pick; had "5.1" been
        // listed too, it would stay.
        channelsRow->setValue(std::nullopt);
    }
}

void ContributionAddAudiotrackViewController::updateDoneButton()
{
    if (!doneBarButtonItem())
        return;
    // The test covers just the rows present: language and type are enough once Channels is gone,
    // but with three rows and two values the button is disabled.
    doneBarButtonItem()->setEnabled(std::all_of(m_audiotrackFieldsModels.cbegin(), m_audiotrackFieldsModels.cend(),
                                                [](const ContributionAddAudiotrackFieldModelPtr &model) { return model->value().has_value(); }));
}

void ContributionAddAudiotrackViewController::doneButtonDidPress()
{
    const ContributionAddAudiotrackFieldModelPtr languageRow = field(FieldType::language);
    const ContributionAddAudiotrackFieldModelPtr typeRow = field(FieldType::type);
    // Language and type are dereferenced below, so both rows must exist and hold a value.
    if (!languageRow || !languageRow->value() || !typeRow || !typeRow->value())
        return;
    const ContributionAddAudiotrackFieldModelPtr channelsRow = field(FieldType::channels);
    // Null when the type has no Channels row, and this also overwrites layouts an edited track had
    // before.
    const std::optional<QString> channels = channelsRow ? channelsRow->value() : std::nullopt;
    if (m_updatedAudiotrack) {
        // The edited object is shared with whoever supplied it, so these setters change the
        // holder's track as well. All three run before the delegate is told.
        m_updatedAudiotrack->setLanguage(*languageRow->value());
        m_updatedAudiotrack->setChannels(channels);
        m_updatedAudiotrack->setType(*typeRow->value());
        if (ContributionAddAudiotrackViewControllerDelegate *receiver = delegate())
            receiver->addAudiotrackViewControllerDidUpdate(this);
        return;
    }
    // The new track is kept nowhere in this screen; without a delegate it is released when the
    // method returns.
    auto track = std::make_shared<ContributionAudiotrackModel>(*languageRow->value(), *typeRow->value(), channels);
    if (ContributionAddAudiotrackViewControllerDelegate *receiver = delegate())
        receiver->addAudiotrackViewController(this, track);
}
