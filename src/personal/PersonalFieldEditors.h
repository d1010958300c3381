#pragma once

#include "personal/PersonalDataEditorFieldModelsContainer.h"
#include "personal/PersonalDataEditorRowModel.h"
#include "model/PersonalDataFieldType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class PersonalDataEditorSheets;

namespace platform {
class ViewController;
}

// The screens a row of the personal data editor opens to change its field: the group list, the
// rating, a choice with a free text, a text, a date, a currency, categories, on or off. Each opens on the
// editor's navigation under the field's title and hands its result to the host, which stores it.
class PersonalFieldEditors {
public:
    struct Host {
        // The editor screen; guarded: a result after it went is dropped.
        platform::ViewController *screen = nullptr;
        std::function<PersonalDataEditorFieldModelsContainerPtr(const PersonalDataEditorRowModelPtr &row)> modelsContainer;
        // Stores the value (none clears the field) into the rows and leaves the field's screen.
        std::function<void(const PersonalDataEditorFieldModelsContainerPtr &container, const AnyPersonalDataFieldModelSlot &model)>
            store;
        // A date is made with the editor's date formatter.
        std::function<std::optional<PersonalDataFieldModel<QDateTime>>(PersonalDataFieldType type, const std::optional<QDateTime> &date)>
            makeDateModel;
        // The rating screen's result: 0 and -1 mean no rating.
        std::function<void(double rating)> ratingChosen;
    };

    explicit PersonalFieldEditors(Host host) : m_host(std::move(host)) {}
    PersonalFieldEditors(const PersonalFieldEditors &) = delete;
    PersonalFieldEditors &operator=(const PersonalFieldEditors &) = delete;

    // Opens the row's editor. In configuration mode (the defaults), and for the collection number
    // also for several titles, the number and the dates choose an option on a sheet instead.
    void showEditor(const PersonalDataEditorRowModelPtr &row, bool configurationMode, bool severalTitles,
                    PersonalDataEditorSheets &sheets);
    // The choices the type row offers.
    static QStringList movieTypeChoices();

    // Pushes the field's screen; without a navigation it is dropped.
    void push(platform::ViewController *editor, PersonalDataFieldType fieldType);

    void showGroupsEditor(const PersonalDataEditorRowModelPtr &row);
    void showRatingEditor(const PersonalDataEditorRowModelPtr &row);
    void showChooserWithTextField(const PersonalDataEditorRowModelPtr &row, QStringList fixedValues, const QString &placeholder);
    void showTextEditor(const PersonalDataEditorRowModelPtr &row);
    void showDateChooser(const PersonalDataEditorRowModelPtr &row);
    void showCurrencyChooser(const PersonalDataEditorRowModelPtr &row, const QStringList &currencies,
                             const std::function<void(const QString &)> &didChooseCurrency);
    void showCategoriesEditor(const PersonalDataEditorRowModelPtr &row);
    void showEnabledDisabledChooser(const PersonalDataEditorRowModelPtr &row);

private:
    Host m_host;
};
