/*
 * Runs the personal data editor screen: it builds the rows from the item containers, switches
 * between editing values and configuring defaults, and hands the result to the owner's callback.
 * The owner sets items, options and key first; viewDidLoad then builds the rows through the
 * content provider, which holds the row models. Pushed editors, sheets and typed rows live in
 * three helpers that reach back through callbacks set in the constructor. The table's editing
 * state is the mode, so it has to be switched before the bar buttons are rebuilt. Changes to rows
 * end with updateBarButtonItemsState, which keeps Done and Add in step.
 */
#include "personal/PersonalDataEditorViewController.h"

#include "personal/PersonalDataEditorSheets.h"
#include "personal/PersonalDataEditorTextFields.h"
#include "personal/PersonalFieldEditors.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/KeyboardHandler.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <utility>

using FieldCase = PersonalDataFieldType::Case;

// The order counts: viewDidLoad uses this list when no field list is stored, and the reset in
// configuration mode rebuilds the rows from it.
PersonalDataFieldsSubset PersonalDataFieldsSubset::all()
{
    return PersonalDataFieldsSubset({FieldCase::group, FieldCase::collectionNumber, FieldCase::rating, FieldCase::location,
                                     FieldCase::type, FieldCase::categories, FieldCase::tags, FieldCase::notes,
                                     FieldCase::invisibleToFriends, FieldCase::excludeFromOnlineCollection, FieldCase::purchaseDate,
                                     FieldCase::purchasePrice, FieldCase::purchaseCurrency, FieldCase::purchasePlace,
                                     FieldCase::valuePerDate, FieldCase::valuePerPrice, FieldCase::valuePerCurrency,
                                     FieldCase::condition});
}

// Keeps the same relative order as all(), so these fields follow each other alike in both subsets.
PersonalDataFieldsSubset PersonalDataFieldsSubset::purchasedAndValuePer()
{
    return PersonalDataFieldsSubset({FieldCase::purchaseDate, FieldCase::purchasePrice, FieldCase::purchaseCurrency,
                                     FieldCase::purchasePlace, FieldCase::valuePerDate, FieldCase::valuePerPrice,
                                     FieldCase::valuePerCurrency, FieldCase::condition});
}

PersonalDataEditorViewController *PersonalDataEditorViewController::make()
{
    auto *screen = platform::Registry::shared().make<PersonalDataEditorViewController>(identifier, QStringLiteral("Main"));
    if (!screen)
        qFatal("Controller is nil.");
    return screen;
}

// The callbacks capture this, which holds because the screen owns the three helpers and they are
// destroyed with it. They look up members when called, not when created, so the helpers may refer
// to each other whatever the order in which they are made.
PersonalDataEditorViewController::PersonalDataEditorViewController(QObject *parent)
    : FVBaseViewController(parent), m_personalDataEditorContentProvider(std::make_unique<PersonalDataEditorContentProvider>())
{
    // In a tablet popover the screen is as tall as its table, but never shorter than this.
    setShouldComputePreferredContentSize(true);
    setMinPreferredContentSizeHeight(480);
    PersonalFieldEditors::Host host;
    host.screen = this;
    host.modelsContainer = [this](const PersonalDataEditorRowModelPtr &row) { return modelsContainer(row); };
    host.store = [this](const PersonalDataEditorFieldModelsContainerPtr &container, const AnyPersonalDataFieldModelSlot &model) {
        store(container, model);
    };
    host.makeDateModel = [this](PersonalDataFieldType type, const std::optional<QDateTime> &date) {
        return m_personalDataEditorContentProvider->makeFieldModel(type, date);
    };
    host.ratingChosen = [this](double rating) { ratingViewControllerDidSelectRating(rating); };
    m_fieldEditors = std::make_unique<PersonalFieldEditors>(std::move(host));

    PersonalDataEditorSheets::Host sheets;
    sheets.screen = this;
    sheets.firstRowOf = [this](PersonalDataFieldType type) { return firstRowOf(type); };
    sheets.row = [this](const platform::IndexPath &path) { return m_personalDataEditorContentProvider->personalDataEditorModel(path); };
    sheets.optionContainer = [this](const PersonalDataEditorRowModelPtr &row) { return optionContainer(row); };
    sheets.optionChanged = [this] {
        tableView()->reloadData();
        updateBarButtonItemsState();
    };
    sheets.showDateChooser = [this](const PersonalDataEditorRowModelPtr &row) { m_fieldEditors->showDateChooser(row); };
    m_sheets = std::make_unique<PersonalDataEditorSheets>(std::move(sheets));

    PersonalDataEditorTextFields::Host fields;
    // Fetched on each call, because the table does not exist yet in the constructor; loadView
    // creates it.
    fields.tableView = [this] { return tableView(); };
    // The return type is spelled out because a lambda would otherwise return by value, and the
    // text fields must work on the screen's own provider.
    fields.content = [this]() -> PersonalDataEditorContentProvider & { return *m_personalDataEditorContentProvider; };
    fields.modelsContainer = [this](const PersonalDataEditorRowModelPtr &row) { return modelsContainer(row); };
    fields.confirmEditingVarious = [this](const platform::IndexPath &path) { return showEditVariousFieldConfirmation(path); };
    fields.updateBarButtonItemsState = [this] { updateBarButtonItemsState(); };
    m_textFields = std::make_unique<PersonalDataEditorTextFields>(std::move(fields));
}

FVActionSheetViewController *PersonalDataEditorViewController::currentActionSheet() const
{
    return m_sheets->currentActionSheet();
}

// Defined here because the header only forward-declares the helper classes, and unique_ptr needs
// the complete types to delete them. The exchange leaves the member empty, so the list's
// references are released with the worker's closure and not with the screen. Records that the
// owner still holds stay alive.
PersonalDataEditorViewController::~PersonalDataEditorViewController()
{
    // A batch edit holds thousands of full records: freeing them here stalled the window as the
    // editor closed. A worker drops the last references instead.
    if (!m_itemContainers.isEmpty())
        platform::DispatchQueue::global().async([containers = std::exchange(m_itemContainers, {})] {});
}

// Before the view is loaded the options are only stored, and viewDidLoad applies them. Later calls
// must bring the table and the bars up to date themselves.
void PersonalDataEditorViewController::setOptions(PersonalDataEditorViewControllerOptions options)
{
    m_options = options;
    if (!isViewLoaded())
        return;
    // Has to come before setupBarButtonItems, which chooses its buttons by isDefault() and so by
    // the table's editing state.
    if (m_options.contains(PersonalDataEditorViewControllerOptions::configurationOnly))
        tableView()->setEditing(true, false);
    setupBarButtonItems();
    updateBarButtonItemsState();
}

// Call it before the view loads: viewDidLoad builds the rows from these containers, and this
// setter does not rebuild them. The items must not be null, since each is asked for its type.
void PersonalDataEditorViewController::setCollectionItems(const CollectionItemList &items)
{
    m_itemContainers.clear();
    for (const CollectionItemPtr &item : items)
        m_itemContainers.append({item->itemType(), item});
}

// For editing without records, such as the defaults of a kind. It replaces the same list as
// setCollectionItems, so the later of the two calls wins, and collectionItems() is empty
// afterwards.
void PersonalDataEditorViewController::setCollectionItemTypes(const QList<CollectionItemType> &types)
{
    m_itemContainers.clear();
    for (CollectionItemType type : types)
        m_itemContainers.append({type, nullptr});
}

// Containers without a record are skipped, so this list can be shorter than collectionItemTypes();
// do not pair the two by index.
CollectionItemList PersonalDataEditorViewController::collectionItems() const
{
    CollectionItemList items;
    for (const PersonalDataEditorItemContainer &container : m_itemContainers)
        if (container.item)
            items.append(container.item);
    return items;
}

// Gives one type per container with repeats kept: three records of one kind yield that kind three
// times.
QList<CollectionItemType> PersonalDataEditorViewController::collectionItemTypes() const
{
    QList<CollectionItemType> types;
    for (const PersonalDataEditorItemContainer &container : m_itemContainers)
        types.append(container.type);
    return types;
}

// The mode is read from the table and not from the options, so this is false before the view loads
// even when configurationOnly is set.
bool PersonalDataEditorViewController::isDefault() const
{
    return isViewLoaded() && tableView() && tableView()->isEditing();
}

void PersonalDataEditorViewController::loadView()
{
    auto *root = new platform::View;
    auto *table = new platform::TableView(platform::TableView::Style::Grouped);
    root->addSubview(table);
    setView(root);
    setTableView(table);
}

void PersonalDataEditorViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // The table gives up the height the keyboard covers: 800 high with 300 covered leaves 500. The
    // lower bound keeps the height from going negative when the keyboard is taller than the view,
    // as with 200 and 300.
    tableView()->setFrame(QRectF(0, 0, bounds.width(), qMax(0.0, bounds.height() - m_contentViewBottomConstant)));
}

void PersonalDataEditorViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    platform::TableView *table = tableView();
    // Configuration mode is the table's editing mode, and its rows must still be selectable there
    // so that their defaults can be edited.
    table->setAllowsSelectionDuringEditing(true);
    table->setDataSource(this);
    table->setDelegate(this);
    navigationItem()->setTitle(platform::localized(QStringLiteral("Personal Data")));

    // The popover may belong to this screen or to the navigation controller around it. In both
    // cases no keyboard handler is made, which is why the later uses check for null.
    const bool inPopover = popoverPresentationController()
        || (navigationController() && navigationController()->popoverPresentationController());
    if (!inPopover) {
        // The keyboard callback and the animation block can run after the screen is gone. The
        // QPointer turns null then, and both test it before touching a member.
        QPointer<PersonalDataEditorViewController> self(this);
        m_keyboardHandler = std::make_unique<KeyboardHandler>([self](double height, double duration) {
            if (!self)
                return;
            platform::View::animate(duration, 0, platform::View::AnimationCurve::Linear, [self, height] {
                if (!self)
                    return;
                // The new overlap is stored first, since the layout forced below reads it in
                // viewDidLayoutSubviews. Doing that layout inside the animation block makes the
                // table's new height part of the animation.
                self->m_contentViewBottomConstant = height;
                self->view()->setNeedsLayout();
                self->view()->layoutIfNeeded();
            });
        });
    }

    const std::optional<QList<PersonalDataFieldType>> stored = m_personalDataFieldTypesUserDefaultsKey
        ? PersonalDataFieldType::storedEditableFields(*m_personalDataFieldTypesUserDefaultsKey)
        : std::nullopt;
    // The subset is the fallback only when there is no key or nothing is stored under it. A stored
    // list that is empty is still used as it is.
    const QList<PersonalDataFieldType> fieldTypes = stored.value_or(m_personalDataFieldsSubset.fieldTypes());
    m_personalDataEditorContentProvider->updateSectionsModels(
        m_itemContainers, fieldTypes, m_options.contains(PersonalDataEditorViewControllerOptions::usesDefaultValues), false,
        m_personalDataFieldTypesUserDefaultsKey);
    // Reads the types back from the rows instead of copying fieldTypes, so the list matches what
    // the provider really built.
    refreshCurrentFieldTypes();
    if (m_options.contains(PersonalDataEditorViewControllerOptions::configurationOnly))
        table->setEditing(true, false);
    setupBarButtonItems();
    updateBarButtonItemsState();
    applicationThemeDidChange();
}

void PersonalDataEditorViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
}

void PersonalDataEditorViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The toolbar belongs to the navigation controller and is shared with its other screens, so it
    // is shown here and hidden again in viewWillDisappear.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(false, animated);
    if (m_keyboardHandler)
        m_keyboardHandler->setIsActive(true);
    // Coming back from a pushed editor, the row that opened it is still selected; clear it as the
    // screen returns.
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void PersonalDataEditorViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::personalDataEditor);
}

void PersonalDataEditorViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

void PersonalDataEditorViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    // Switched off only once the screen has gone, so keyboard changes during the transition are
    // still followed.
    if (m_keyboardHandler)
        m_keyboardHandler->setIsActive(false);
}

// Must run whenever rows are built or inserted. doneEditingButtonDidPress saves this list as the
// user's field choice, so a stale copy would store the wrong fields or the wrong order.
void PersonalDataEditorViewController::refreshCurrentFieldTypes()
{
    m_currentPersonalDataFieldTypes.clear();
    for (const PersonalDataEditorRowModelPtr &row : m_personalDataEditorContentProvider->allPersonalDataEditorModels())
        m_currentPersonalDataFieldTypes.append(row->personalDataFieldType());
}

// Builds both bars anew for the current mode, so call it after each switch of the table's editing
// state. Follow it with updateBarButtonItemsState, because the new buttons do not carry over the
// enabled state of the old ones.
void PersonalDataEditorViewController::setupBarButtonItems()
{
    using Item = platform::BarButtonItem;
    const auto item = [this](const QString &title, void (PersonalDataEditorViewController::*action)()) {
        return new Item(platform::localized(title), Item::Style::Done, [this, action](Item *) { (this->*action)(); }, this);
    };
    const bool configuring = isDefault();
    const bool addsAndRemoves = m_options.contains(PersonalDataEditorViewControllerOptions::allowsAddingAndRemoving);
    // Each mode creates at most one of these two, so both are reset first; otherwise
    // updateBarButtonItemsState would go on handling a button that is no longer in a bar.
    m_doneBarButtonItem = nullptr;
    m_addBarButtonItem = nullptr;

    QList<Item *> right;
    if (configuring) {
        // Not kept in m_doneBarButtonItem, so requiresEditedField never disables the Done of
        // configuration mode.
        right.append(item(QStringLiteral("Done"), &PersonalDataEditorViewController::doneEditingButtonDidPress));
    } else {
        m_doneBarButtonItem = item(QStringLiteral("Done"), &PersonalDataEditorViewController::doneButtonDidPress);
        right.append(m_doneBarButtonItem);
        // The configuration is saved under the key, so without a key there is no button to enter
        // it.
        if (m_personalDataFieldTypesUserDefaultsKey)
            right.append(new Item(platform::Image::named(QStringLiteral("SettingsIcon")), Item::Style::Done,
                                  [this](Item *) { editButtonDidPress(); }, this));
    }
    navigationItem()->setRightBarButtonItems(right);

    QList<Item *> bottom;
    const auto space = [this] { return new Item(Item::SystemItem::FlexibleSpace, {}, this); };
    if (configuring) {
        if (addsAndRemoves) {
            m_addBarButtonItem = item(QStringLiteral("Add"), &PersonalDataEditorViewController::addButtonDidPress);
            bottom.append(m_addBarButtonItem);
        }
        bottom.append(space());
        bottom.append(item(QStringLiteral("Clear"), &PersonalDataEditorViewController::clearButtonDidPress));
        // Both modes show the same title, but the actions differ: here the reset restores the
        // field list along with the default values, while in normal mode it only fills in the
        // values.
        if (addsAndRemoves)
            bottom.append(item(QStringLiteral("Reset to Defaults"), &PersonalDataEditorViewController::defaultOrderButtonDidPress));
    } else {
        bottom.append(item(QStringLiteral("Clear"), &PersonalDataEditorViewController::clearButtonDidPress));
        bottom.append(space());
        bottom.append(item(QStringLiteral("Reset to Defaults"), &PersonalDataEditorViewController::defaultValuesButtonDidPress));
    }
    setToolbarItems(bottom, false);
}

void PersonalDataEditorViewController::updateBarButtonItemsState()
{
    // Without requiresEditedField Done is always enabled. With it, at least one field must have
    // been edited, which keeps a batch edit from being finished with no change.
    if (m_doneBarButtonItem)
        m_doneBarButtonItem->setEnabled(!m_options.contains(PersonalDataEditorViewControllerOptions::requiresEditedField)
                                        || !m_personalDataEditorContentProvider->editedPersonalDataFieldTypes(isDefault()).isEmpty());
    // Asks for the same list as addButtonDidPress, so the button is enabled exactly when there is
    // something to offer.
    if (m_addBarButtonItem)
        m_addBarButtonItem->setEnabled(!m_personalDataEditorContentProvider
                                            ->addablePersonalDataFieldTypes(m_personalDataFieldsSubset.fieldTypes(), collectionItemTypes())
                                            .isEmpty());
}

// Writes the edited values into the records and reports them. A purchase date, price or place
// brings its currency along even if the user left that alone, and a value date, price or condition
// does the same for the value currency. Editing only purchasePrice thus reports purchasePrice and
// purchaseCurrency. An edited currency is not added twice, and editing only a currency adds
// nothing else.
void PersonalDataEditorViewController::doneButtonDidPress()
{
    QList<PersonalDataFieldType> edited = m_personalDataEditorContentProvider->editedPersonalDataFieldTypes(false);
    QList<PersonalDataFieldType> additional;
    const auto any = [&edited](std::initializer_list<FieldCase> cases) {
        return std::any_of(cases.begin(), cases.end(), [&edited](FieldCase c) { return edited.contains(PersonalDataFieldType(c)); });
    };
    if (any({FieldCase::purchaseDate, FieldCase::purchasePrice, FieldCase::purchasePlace})
        && !edited.contains(PersonalDataFieldType(FieldCase::purchaseCurrency)))
        additional.append(FieldCase::purchaseCurrency);
    if (any({FieldCase::valuePerDate, FieldCase::valuePerPrice, FieldCase::condition})
        && !edited.contains(PersonalDataFieldType(FieldCase::valuePerCurrency)))
        additional.append(FieldCase::valuePerCurrency);
    // Joined only after both checks, which read edited by reference. The additional fields also
    // stay in their own list, because fillCollectionItems takes them separately.
    edited.append(additional);
    // Has to run before the callback, so that the owner receives records that are already filled.
    m_personalDataEditorContentProvider->fillCollectionItems(
        collectionItems(), m_options.contains(PersonalDataEditorViewControllerOptions::forceNotEdited), additional);
    if (m_done)
        m_done(this, collectionItems(), edited);
}

void PersonalDataEditorViewController::editButtonDidPress()
{
    // The mode must change before the rest: the buttons and their state are chosen by isDefault(),
    // which reads it from the table.
    tableView()->setEditing(true, true);
    tableView()->reloadData();
    setupBarButtonItems();
    updateBarButtonItemsState();
}

// Both the defaults and the field list are stored under the key. An owner that opens the screen
// with configurationOnly must therefore set one, since without it Done neither saves nor reports.
void PersonalDataEditorViewController::doneEditingButtonDidPress()
{
    if (!m_personalDataFieldTypesUserDefaultsKey)
        return;
    const QString key = *m_personalDataFieldTypesUserDefaultsKey;
    m_personalDataEditorContentProvider->exportToDefaults(collectionItemTypes(), key);
    QList<int> raw;
    // Saved in row order, so the next viewDidLoad with this key can bring back the same fields in
    // the same order.
    for (const PersonalDataFieldType &type : std::as_const(m_currentPersonalDataFieldTypes))
        raw.append(type.rawValue());
    TitleDefaultsSettings::shared().savePersonalDataFieldTypes(raw, key);
    // With configurationOnly there is no normal mode to return to: the owner is told which
    // defaults were edited, and the table stays in editing. Otherwise the screen goes back to
    // editing values.
    if (m_options.contains(PersonalDataEditorViewControllerOptions::configurationOnly)) {
        if (m_done)
            m_done(this, collectionItems(), m_personalDataEditorContentProvider->editedPersonalDataFieldTypes(true));
        return;
    }
    tableView()->setEditing(false, true);
    tableView()->reloadData();
    setupBarButtonItems();
    updateBarButtonItemsState();
}

void PersonalDataEditorViewController::addButtonDidPress()
{
    QList<PersonalDataFieldType> addable =
        m_personalDataEditorContentProvider->addablePersonalDataFieldTypes(m_personalDataFieldsSubset.fieldTypes(), collectionItemTypes());
    if (addable.isEmpty())
        return;
    // Sorted by title in the user's language. This must happen before the titles are collected,
    // because the sheet answers with an index: choice 2 has to mean addable[2].
    std::stable_sort(addable.begin(), addable.end(), [](const PersonalDataFieldType &a, const PersonalDataFieldType &b) {
        return QString::localeAwareCompare(a.longTitle(), b.longTitle()) < 0;
    });
    QStringList titles;
    for (const PersonalDataFieldType &type : std::as_const(addable))
        titles.append(type.longTitle());
    // The list is captured by value, since the choice is made after this method has returned.
    m_sheets->show(platform::localized(QStringLiteral("Select field to add:")), titles, [this, addable](int index) {
        PersonalDataEditorContentProvider &content = *m_personalDataEditorContentProvider;
        PersonalDataEditorRowModelPtr row = content.createPersonalDataEditorModel(
            addable.at(index), m_itemContainers, m_options.contains(PersonalDataEditorViewControllerOptions::usesDefaultValues),
            m_personalDataFieldTypesUserDefaultsKey);
        platform::TableView *table = tableView();
        // The row goes into the provider and the table within one batch, so the table's counts
        // agree with its data source when the updates are applied.
        table->performBatchUpdates([&] {
            const platform::IndexPath path = content.insertPersonalDataEditorModel(row, std::nullopt);
            table->insertRowsAtIndexPaths({path});
            // Counted after the insertion: 1 means the row is the first of its section, so the
            // section is new to the table too. With 2 or more the section was already there.
            if (content.numberOfRows(path.section()) == 1)
                table->insertSections({path.section()});
            refreshCurrentFieldTypes();
        });
        updateBarButtonItemsState();
    });
}

void PersonalDataEditorViewController::clearButtonDidPress()
{
    // The mode decides what is cleared: the defaults while configuring, otherwise the values being
    // edited.
    for (const PersonalDataEditorRowModelPtr &row : m_personalDataEditorContentProvider->allPersonalDataEditorModels())
        m_personalDataEditorContentProvider->clear(row, isDefault());
    tableView()->reloadData();
    updateBarButtonItemsState();
}

// Reset of normal mode. The default values are looked up by the key, so without one there is
// nothing to apply.
void PersonalDataEditorViewController::defaultValuesButtonDidPress()
{
    if (!m_personalDataFieldTypesUserDefaultsKey)
        return;
    for (const PersonalDataEditorRowModelPtr &row : m_personalDataEditorContentProvider->allPersonalDataEditorModels())
        m_personalDataEditorContentProvider->applyDefaultValues(row, isDefault(), collectionItemTypes(),
                                                                m_personalDataFieldTypesUserDefaultsKey);
    tableView()->reloadData();
    updateBarButtonItemsState();
}

// Reset of configuration mode: the user's choice and order of fields give way to the subset's own
// list. The field list reaches the settings only when doneEditingButtonDidPress saves it.
void PersonalDataEditorViewController::defaultOrderButtonDidPress()
{
    if (!m_personalDataFieldTypesUserDefaultsKey)
        return;
    m_currentPersonalDataFieldTypes = m_personalDataFieldsSubset.fieldTypes();
    m_personalDataEditorContentProvider->updateSectionsModels(m_itemContainers, m_currentPersonalDataFieldTypes, false, true,
                                                              m_personalDataFieldTypesUserDefaultsKey);
    // Runs after the rebuild so that the defaults go to the new rows; applied earlier, they would
    // land on rows about to be replaced.
    for (const PersonalDataEditorRowModelPtr &row : m_personalDataEditorContentProvider->allPersonalDataEditorModels())
        m_personalDataEditorContentProvider->applyDefaultValues(row, isDefault(), collectionItemTypes(),
                                                                m_personalDataFieldTypesUserDefaultsKey);
    refreshCurrentFieldTypes();
    tableView()->reloadData();
    updateBarButtonItemsState();
}

void PersonalDataEditorViewController::ratingViewControllerDidSelectRating(double rating)
{
    // The rating field can be absent from the user's field list; the path is then invalid and the
    // result is dropped.
    const platform::IndexPath path = firstRowOf(FieldCase::rating);
    if (!path.isValid())
        return;
    const PersonalDataEditorFieldModelsContainerPtr container =
        modelsContainer(m_personalDataEditorContentProvider->personalDataEditorModel(path));
    if (!container)
        return;
    const float value = float(rating);
    // An empty number clears the rating: 0 and -1 give no value, while 4.5 is stored as 4.5. Both
    // special values are exact in float, so the comparison is reliable.
    const std::optional<QVariant> number = (value == 0 || value == -1) ? std::nullopt : std::optional<QVariant>(double(value));
    container->updatePersonalDataFieldModel(makeFieldModel(PersonalDataFieldType(FieldCase::rating), number));
    tableView()->reloadData();
    updateBarButtonItemsState();
    // Closes the rating screen last, when the row beneath already shows the new value.
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}
