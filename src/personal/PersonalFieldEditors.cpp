/*
 * Opens the screen that edits one field of a row and passes the outcome back through the host's
 * callbacks. showEditor picks the screen by field type; each show function fetches the row's
 * container, stops if it lacks the value type the screen edits, seeds the screen with the common
 * value and ends in push. Results arrive later, so the callbacks check a QPointer to the editor
 * screen before they reach m_host through this; this object must live as long as that screen.
 * Text, dates and categories that come back empty are stored as an empty slot, while an empty
 * currency or on/off choice stores nothing.
 */
#include "personal/PersonalFieldEditors.h"

#include "groups/GroupChooserScreen.h"
#include "personal/ItemsEditor.h"
#include "model/PersonalFieldValues.h"
#include "personal/RatingViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/controls/TextEditor.h"

#include "contribution/model/PlistValues.h"
#include "personal/PersonalDataEditorSheets.h"
#include "personal/PersonalLookups.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/Toolbox.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

using FieldCase = PersonalDataFieldType::Case;

namespace {

// The sort is stable, so entries that compare equal keep their earlier order: with case ignored,
// "dvd" and "DVD" stay as they came in. movieTypeChoices relies on this.
void sortLocalized(QStringList &list, bool caseInsensitive)
{
    std::stable_sort(list.begin(), list.end(), [caseInsensitive](const QString &a, const QString &b) {
        return caseInsensitive ? QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0
                               : QString::localeAwareCompare(a, b) < 0;
    });
}

QStringList localizedValues(const QList<PlistValuesModel> &models)
{
    QStringList values;
    for (const PlistValuesModel &model : models)
        values.append(model.localizedValue());
    return values;
}

} // namespace

// Takes the editor over from the caller. Without a navigation controller it is deleted here, so a
// caller must finish setting it up before the call and not touch the pointer afterwards.
void PersonalFieldEditors::push(platform::ViewController *editor, PersonalDataFieldType fieldType)
{
    // The screen is used unchecked here, so it must exist when an editor is opened; the QPointer
    // guards cover only the results that come later.
    platform::NavigationController *navigation = m_host.screen->navigationController();
    if (!navigation) {
        delete editor;
        return;
    }
    editor->navigationItem()->setTitle(fieldType.title());
    navigation->pushViewController(editor, true);
}

// The chosen group's service name becomes the field's value, and its localized name goes along as
// a separate argument. The service name is also what preselects the group when the chooser is
// opened again, so the two must not be swapped.
void PersonalFieldEditors::showGroupsEditor(const PersonalDataEditorRowModelPtr &row)
{
    const auto container = typedContainer<QString>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    GroupChooserOptions options;
    if (const auto common = container->commonPersonalDataFieldModel())
        options.chosenServiceName = common->value;
    // The chooser answers later, when the editor screen may be gone. The QPointer turns null with
    // the screen, whereas the captured this gives no sign of it.
    QPointer<platform::ViewController> self(m_host.screen);
    platform::ViewController *groups = makeGroupChooser(options, [this, self, container, type](const GroupChoice &group) {
        if (!self)
            return;
        m_host.store(container, makeFieldModel(type, std::optional<QString>(group.serviceName), group.nameLocalized));
    });
    push(groups, type);
}

// Unlike the other editors, this one does not call store: the rating goes to the host's
// ratingChosen without container or type, so the host has to know which row it belongs to. The
// container is needed here only for the type check and the starting value.
void PersonalFieldEditors::showRatingEditor(const PersonalDataEditorRowModelPtr &row)
{
    const auto container = typedContainer<QVariant>(m_host.modelsContainer(row));
    if (!container)
        return;
    auto *editor = new RatingViewController(true);
    if (const auto common = container->commonPersonalDataFieldModel())
        editor->ratingView()->setRating(common->value.toDouble());
    editor->ratingView()->setIsEditable(true);
    editor->ratingView()->setIsPersonal(true);
    QPointer<platform::ViewController> self(m_host.screen);
    editor->setAction([this, self](double rating) {
        if (self)
            m_host.ratingChosen(rating);
    });
    push(editor, row->personalDataFieldType());
}

// Serves the location, type, purchase place and condition rows. The list is taken by value because
// the current text is removed from it: with Shelf, Box and Attic on offer and Box as the common
// value, the text field shows Box and the list offers Shelf and Attic.
void PersonalFieldEditors::showChooserWithTextField(const PersonalDataEditorRowModelPtr &row, QStringList fixedValues,
                                                                const QString &placeholder)
{
    const auto container = typedContainer<QString>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    QPointer<platform::ViewController> self(m_host.screen);
    auto *chooser = new ChooserWithTextField([this, self, container, type](const QString &text, bool) {
        if (!self)
            return;
        // Empty text is stored as an empty slot, which clears the field, and not as a model that
        // holds an empty string. Text made of spaces is not empty in this sense and would be
        // stored.
        m_host.store(container, text.isEmpty() ? AnyPersonalDataFieldModelSlot() : makeFieldModel(type, std::optional<QString>(text)));
    });
    if (const auto common = container->commonPersonalDataFieldModel()) {
        chooser->setText(common->value);
        // removeOne takes out the first match only and does nothing when the current text is a
        // custom one that the list lacks.
        fixedValues.removeOne(common->value);
    }
    chooser->setPlaceholder(placeholder);
    chooser->setFixedValues(fixedValues);
    push(chooser, type);
}

// Without a common value the editor starts with no text. If it hands back empty text, even from
// such a start, an empty slot is stored for the whole container.
void PersonalFieldEditors::showTextEditor(const PersonalDataEditorRowModelPtr &row)
{
    const auto container = typedContainer<QString>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    const auto common = container->commonPersonalDataFieldModel();
    QPointer<platform::ViewController> self(m_host.screen);
    auto *editor = new TextEditor(common ? common->value : QString(), [this, self, container, type](const QString &text) {
        if (self)
            m_host.store(container, text.isEmpty() ? AnyPersonalDataFieldModelSlot() : makeFieldModel(type, std::optional<QString>(text)));
    });
    editor->setIsMultiline(true);
    editor->setIsNumeric(false);
    push(editor, type);
}

// The chooser can take a second date and reports three; for a single field the second is left
// unset and only the first one reported counts.
void PersonalFieldEditors::showDateChooser(const PersonalDataEditorRowModelPtr &row)
{
    const auto container = typedContainer<QDateTime>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    const auto common = container->commonPersonalDataFieldModel();
    QPointer<platform::ViewController> self(m_host.screen);
    auto *chooser = new FVDateChooserViewController(
        common ? OptionalDate(common->value) : OptionalDate(), OptionalDate(),
        [this, self, container, type](const OptionalDate &date, const OptionalDate &, const OptionalDate &) {
            if (!self)
                return;
            // The slot starts empty and is filled only if a date came back and the host could make
            // a model from it. A removed date and a date without a model therefore end the same
            // way: the field is cleared.
            AnyPersonalDataFieldModelSlot model;
            if (date)
                if (auto made = m_host.makeDateModel(type, date))
                    model = *made;
            m_host.store(container, model);
        });
    push(chooser, type);
}

// The common currency is passed as chosen even if the currencies list lacks it. didChooseCurrency
// may be empty; when set, it is called after the value has been stored, and only for a choice that
// was accepted.
void PersonalFieldEditors::showCurrencyChooser(const PersonalDataEditorRowModelPtr &row, const QStringList &currencies,
                                                           const std::function<void(const QString &)> &didChooseCurrency)
{
    const auto container = typedContainer<QString>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    QVariantList items;
    for (const QString &currency : currencies)
        items.append(currency);
    QVariantList chosen;
    if (const auto common = container->commonPersonalDataFieldModel())
        chosen.append(common->value);
    QPointer<platform::ViewController> self(m_host.screen);
    auto *chooser = new Chooser(items, QString(), QString(), chosen, false,
                                [this, self, container, type, didChooseCurrency](const QVariantList &choosed, bool) {
                                    // An empty choice, or an entry that is not a string, leaves
                                    // the field as it was, so a currency can be replaced here but
                                    // not cleared.
                                    if (!self || choosed.isEmpty() || choosed.first().typeId() != QMetaType::QString)
                                        return;
                                    const QString currency = choosed.first().toString();
                                    m_host.store(container, makeFieldModel(type, std::optional<QString>(currency)));
                                    if (didChooseCurrency)
                                        didChooseCurrency(currency);
                                });
    push(chooser, type);
}

// ItemsEditor works on maps with a "name" key, so the plain names are wrapped on the way in and
// unwrapped on the way out: Drama and War become {name: Drama} and {name: War}, and come back as a
// string list in the editor's order.
void PersonalFieldEditors::showCategoriesEditor(const PersonalDataEditorRowModelPtr &row)
{
    const auto container = typedContainer<QStringList>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    QVariantList entries;
    if (const auto common = container->commonPersonalDataFieldModel())
        for (const QString &name : common->value)
            entries.append(QVariantMap{{QStringLiteral("name"), name}});
    QPointer<platform::ViewController> self(m_host.screen);
    auto *editor = new ItemsEditor(entries, std::nullopt, ItemsEditorMode::ItemsEditorModeCategories,
                                   [this, self, container, type](const QVariantList &list) {
                                       if (!self)
                                           return;
                                       QStringList names;
                                       for (const QVariant &entry : list) {
                                           // One entry that is not a map drops the whole result,
                                           // so the field keeps its former categories and not a
                                           // partial list. A map without a name is merely skipped.
                                           if (entry.typeId() != QMetaType::QVariantMap)
                                               return;
                                           const QVariant name = entry.toMap().value(QStringLiteral("name"));
                                           if (name.isValid())
                                               names.append(name.toString());
                                       }
                                       // A list with no names left clears the field, so removing
                                       // the last category does not leave an empty list stored as
                                       // a value.
                                       m_host.store(container, names.isEmpty() ? AnyPersonalDataFieldModelSlot()
                                                                              : makeFieldModel(type, std::optional<QStringList>(names)));
                                   });
    push(editor, type);
}

// Each entry carries its label under "title", the key given to the chooser, and its bool under
// "value", which is read back from the choice. The preselected entry is one of the same two maps;
// without a common value neither is preselected.
void PersonalFieldEditors::showEnabledDisabledChooser(const PersonalDataEditorRowModelPtr &row)
{
    const auto container = typedContainer<bool>(m_host.modelsContainer(row));
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    const QVariantMap enabled{{QStringLiteral("title"), platform::localized(QStringLiteral("Enabled"))}, {QStringLiteral("value"), true}};
    const QVariantMap disabled{{QStringLiteral("title"), platform::localized(QStringLiteral("Disabled"))}, {QStringLiteral("value"), false}};
    QVariantList chosen;
    if (const auto common = container->commonPersonalDataFieldModel())
        chosen.append(common->value ? enabled : disabled);
    QPointer<platform::ViewController> self(m_host.screen);
    auto *chooser = new Chooser(QVariantList{enabled, disabled}, QStringLiteral("title"), QString(), chosen, false,
                                [this, self, container, type](const QVariantList &choosed, bool) {
                                    if (!self || choosed.isEmpty())
                                        return;
                                    const QVariant value = choosed.first().toMap().value(QStringLiteral("value"));
                                    // A map without "value" gives an invalid QVariant, whose
                                    // toBool is false and would be stored as Disabled. The type
                                    // check keeps such a result out.
                                    if (value.typeId() != QMetaType::Bool)
                                        return;
                                    m_host.store(container, makeFieldModel(type, std::optional<bool>(value.toBool())));
                                });
    push(chooser, type);
}

// Merges the built-in types with those the lookups return. The first sort matters although the
// list is sorted again: the second sort ignores case and is stable, so a built-in name stays ahead
// of a spelling that differs only in case. Built-in DVD and Blu-ray with a looked-up dvd give
// Blu-ray, DVD, dvd.
QStringList PersonalFieldEditors::movieTypeChoices()
{
    QStringList choices = localizedValues(PlistValues::defaultValues().movieTypesModels());
    sortLocalized(choices, false);
    for (const QVariant &entry : PersonalLookups::shared().movieItemTypes()) {
        const QVariant name = entry.toMap().value(QStringLiteral("name"));
        // The comparison is case-sensitive, so dvd is added beside DVD. It also covers names
        // appended in earlier rounds, so a type that the lookup returns twice is added once.
        if (name.typeId() == QMetaType::QString && !choices.contains(name.toString()))
            choices.append(name.toString());
    }
    sortLocalized(choices, true);
    return choices;
}

// The row's field type alone selects the case; the two flags matter only for the collection number
// and the dates, which may go to a sheet instead of a pushed screen.
void PersonalFieldEditors::showEditor(const PersonalDataEditorRowModelPtr &row, bool configurationMode, bool severalTitles,
                                      PersonalDataEditorSheets &sheets)
{
    const PersonalDataFieldType type = row->personalDataFieldType();
    switch (type.value()) {
    case FieldCase::group:
        showGroupsEditor(row);
        break;
    case FieldCase::collectionNumber:
        // For a single title outside configuration mode nothing is opened for the number.
        if (severalTitles || configurationMode)
            sheets.showCollectionNumberOptionActionSheet();
        break;
    case FieldCase::rating:
        showRatingEditor(row);
        break;
    case FieldCase::location:
        showChooserWithTextField(row, PersonalLookups::shared().locations(), platform::localized(QStringLiteral("(location)")));
        break;
    case FieldCase::type:
        showChooserWithTextField(row, movieTypeChoices(), platform::localized(QStringLiteral("(custom type)")));
        break;
    case FieldCase::purchasePlace: {
        QStringList places;
        for (const QVariant &entry : PersonalLookups::shared().purchasePlaces()) {
            const QVariantMap place = entry.toMap();
            // value() on a missing key would turn into an empty string and put a blank line in the
            // list, so places without a localized name are left out.
            if (place.contains(QStringLiteral("name_localized")))
                places.append(place.value(QStringLiteral("name_localized")).toString());
        }
        showChooserWithTextField(row, places, platform::localized(QStringLiteral("(purchase place)")));
        break;
    }
    case FieldCase::condition:
        showChooserWithTextField(row, localizedValues(PlistValues::defaultValues().conditionsModels()),
                                 platform::localized(QStringLiteral("(custom condition)")));
        break;
    case FieldCase::notes:
    case FieldCase::tags:
        showTextEditor(row);
        break;
    case FieldCase::purchaseDate:
    case FieldCase::valuePerDate:
        // The defaults take a date option and not a fixed day. Several titles make no difference
        // here, unlike for the collection number: they get the ordinary date chooser.
        if (configurationMode)
            sheets.showDateOptionActionSheet(row);
        else
            showDateChooser(row);
        break;
    case FieldCase::purchaseCurrency:
    case FieldCase::valuePerCurrency:
        // Either currency row, purchase or value, also makes the chosen currency the default one
        // in the settings.
        showCurrencyChooser(row, Toolbox::currenciesList(),
                            [](const QString &currency) { TitleDefaultsSettings::shared().setDefaultCurrency(currency); });
        break;
    case FieldCase::categories:
        showCategoriesEditor(row);
        break;
    case FieldCase::invisibleToFriends:
    case FieldCase::excludeFromOnlineCollection:
        showEnabledDisabledChooser(row);
        break;
    // The price rows open no screen. They are listed so that they do not fall through to the fatal
    // default below.
    case FieldCase::purchasePrice:
    case FieldCase::valuePerPrice:
        break;
    default:
        // qFatal ends the program, so a new field type needs a case above before a row of that
        // type may be passed in.
        qFatal("<PersonalDataEditorViewController> - showEditor(): no editor for the field %s", qPrintable(type.caseName()));
    }
}
