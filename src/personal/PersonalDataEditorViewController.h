#pragma once

#include "personal/PersonalDataEditorContentProvider.h"
#include "personal/PersonalDataEditorItemContainer.h"
#include "personal/PersonalDataEditorScreen.h"
#include "model/PersonalDataFieldType.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FVActionSheetViewController;
class KeyboardHandler;
class PersonalDataEditorSheets;
class PersonalDataEditorTextFields;
class PersonalDataEditorViewController;
class PersonalFieldEditors;

namespace platform {
class BarButtonItem;
class ViewController;
} // namespace platform

// Behaviour switches of the editor; the raw values are those owners have always passed.
struct PersonalDataEditorViewControllerOptions {
    enum Flag : qint64 {
        configurationOnly = 1,
        allowsReordering = 2,
        allowsAddingAndRemoving = 4,
        requiresEditedField = 8,
        usesDefaultValues = 16,
        forceNotEdited = 32,
    };
    qint64 rawValue = 0;

    bool contains(Flag flag) const { return (rawValue & flag) != 0; }
    bool operator==(const PersonalDataEditorViewControllerOptions &other) const { return rawValue == other.rawValue; }

    static PersonalDataEditorViewControllerOptions batchEdit() { return {allowsReordering | allowsAddingAndRemoving | requiresEditedField}; }
    static PersonalDataEditorViewControllerOptions addItems()
    {
        return {allowsReordering | allowsAddingAndRemoving | usesDefaultValues | forceNotEdited};
    }
    static PersonalDataEditorViewControllerOptions itemDefaults() { return {configurationOnly | usesDefaultValues}; }
    static PersonalDataEditorViewControllerOptions itemDefaultsWithFields()
    {
        return {configurationOnly | allowsReordering | allowsAddingAndRemoving | usesDefaultValues};
    }
};

// The fields the editor may show.
class PersonalDataFieldsSubset {
public:
    static PersonalDataFieldsSubset custom(const QList<PersonalDataFieldType> &fieldTypes) { return PersonalDataFieldsSubset(fieldTypes); }
    static PersonalDataFieldsSubset all();
    static PersonalDataFieldsSubset purchasedAndValuePer();
    // Also the default order of the rows.
    const QList<PersonalDataFieldType> &fieldTypes() const { return m_fieldTypes; }

private:
    explicit PersonalDataFieldsSubset(QList<PersonalDataFieldType> fieldTypes) : m_fieldTypes(std::move(fieldTypes)) {}
    QList<PersonalDataFieldType> m_fieldTypes;
};

// Edits the personal data of one title, of many at once, of titles about to be added, or the
// defaults new titles of a record kind receive. Normal mode edits values; configuration mode (the
// table editing) edits the field list and the defaults. Done hands the records and the edited
// fields to the owner; the screen never closes itself.
class PersonalDataEditorViewController : public FVBaseViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString identifier = QStringLiteral("PersonalDataEditorViewControllerStoryboardIdentifier");
    // From the "Main" scenes; a missing scene stops the program.
    static PersonalDataEditorViewController *make();

    explicit PersonalDataEditorViewController(QObject *parent = nullptr);
    ~PersonalDataEditorViewController() override;

    PersonalDataEditorViewControllerOptions options() const { return m_options; }
    void setOptions(PersonalDataEditorViewControllerOptions options);
    const PersonalDataFieldsSubset &personalDataFieldsSubset() const { return m_personalDataFieldsSubset; }
    void setPersonalDataFieldsSubset(const PersonalDataFieldsSubset &subset) { m_personalDataFieldsSubset = subset; }
    std::optional<QString> personalDataFieldTypesUserDefaultsKey() const { return m_personalDataFieldTypesUserDefaultsKey; }
    void setPersonalDataFieldTypesUserDefaultsKey(const std::optional<QString> &key) { m_personalDataFieldTypesUserDefaultsKey = key; }
    // Runs on Done, and on Done of the table editing in configuration mode.
    void setDone(PersonalDataEditorDone done) { m_done = std::move(done); }
    void setCollectionItems(const CollectionItemList &items);
    void setCollectionItemTypes(const QList<CollectionItemType> &types);

    CollectionItemList collectionItems() const;
    QList<CollectionItemType> collectionItemTypes() const;
    const QList<PersonalDataEditorItemContainer> &itemContainers() const { return m_itemContainers; }
    const QList<PersonalDataFieldType> &currentPersonalDataFieldTypes() const { return m_currentPersonalDataFieldTypes; }
    PersonalDataEditorContentProvider &personalDataEditorContentProvider() { return *m_personalDataEditorContentProvider; }
    bool isEditVariousFieldConfirmationShown() const { return m_isEditVariousFieldConfirmationShown; }
    // Configuration mode: the view is loaded and its table is editing.
    bool isDefault() const;

    platform::BarButtonItem *doneBarButtonItem() const { return m_doneBarButtonItem; }
    platform::BarButtonItem *addBarButtonItem() const { return m_addBarButtonItem; }
    FVActionSheetViewController *currentActionSheet() const;
    // What the typed rows' cells report to.
    PersonalDataEditorTextFields &textFields() const { return *m_textFields; }
    // The keyboard's overlap the content leaves free at the bottom.
    double contentViewBottomConstant() const { return m_contentViewBottomConstant; }

    void setupBarButtonItems();
    void updateBarButtonItemsState();

    void editButtonDidPress();
    void doneButtonDidPress();
    void doneEditingButtonDidPress();
    void addButtonDidPress();
    void clearButtonDidPress();
    void defaultValuesButtonDidPress();
    void defaultOrderButtonDidPress();
    // The rating screen's result: 0 and -1 mean no rating.
    void ratingViewControllerDidSelectRating(double rating);

    // Opens the editor of the row's field in the current mode.
    void showEditor(const platform::IndexPath &indexPath);
    // Asks once per screen before a field whose values differ is changed; true when shown.
    bool showEditVariousFieldConfirmation(const platform::IndexPath &indexPath);

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    bool canEditRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    bool canMoveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void moveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &from, const platform::IndexPath &to) override;
    platform::IndexPath willSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &source,
                                                                 const platform::IndexPath &proposed) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    PersonalDataEditorFieldModelsContainerPtr modelsContainer(const PersonalDataEditorRowModelPtr &row) const;
    PersonalDataEditorFieldOptionContainerPtr optionContainer(const PersonalDataEditorRowModelPtr &row) const;
    void refreshCurrentFieldTypes();
    // Stores the model into the row and runs the common ending of every pushed editor.
    void store(const PersonalDataEditorFieldModelsContainerPtr &container, const AnyPersonalDataFieldModelSlot &model);
    platform::IndexPath firstRowOf(PersonalDataFieldType fieldType) const;

    PersonalDataEditorViewControllerOptions m_options;
    PersonalDataFieldsSubset m_personalDataFieldsSubset = PersonalDataFieldsSubset::all();
    std::optional<QString> m_personalDataFieldTypesUserDefaultsKey;
    PersonalDataEditorDone m_done;
    std::unique_ptr<PersonalDataEditorContentProvider> m_personalDataEditorContentProvider;
    std::unique_ptr<KeyboardHandler> m_keyboardHandler;
    QList<PersonalDataEditorItemContainer> m_itemContainers;
    bool m_isEditVariousFieldConfirmationShown = false;
    QList<PersonalDataFieldType> m_currentPersonalDataFieldTypes;
    QPointer<platform::BarButtonItem> m_doneBarButtonItem;
    QPointer<platform::BarButtonItem> m_addBarButtonItem;
    double m_contentViewBottomConstant = 0;
    std::unique_ptr<PersonalFieldEditors> m_fieldEditors;
    std::unique_ptr<PersonalDataEditorSheets> m_sheets;
    std::unique_ptr<PersonalDataEditorTextFields> m_textFields;
};
