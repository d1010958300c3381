#pragma once

#include "personal/PersonalDataEditorFieldModelsContainer.h"
#include "personal/PersonalDataEditorRowModel.h"
#include "platform/views/IndexPath.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"

#include <QString>
#include <functional>

class PersonalDataEditorContentProvider;

namespace platform {
class TableView;
class TextField;
} // namespace platform

// The personal data editor's rows that are typed into: the collection number of one title and
// the two prices. Only whole numbers and prices of at most five digits and two decimals are
// taken; each change goes into the row at once. A field whose values differ across the titles
// asks first.
class PersonalDataEditorTextFields : public DetailsTextFieldTableViewCellDelegate {
public:
    struct Host {
        std::function<platform::TableView *()> tableView;
        std::function<PersonalDataEditorContentProvider &()> content;
        // The row's container of the current mode (defaults or data).
        std::function<PersonalDataEditorFieldModelsContainerPtr(const PersonalDataEditorRowModelPtr &row)> modelsContainer;
        // Asks before a field whose values differ is changed; true when it asked.
        std::function<bool(const platform::IndexPath &path)> confirmEditingVarious;
        std::function<void()> updateBarButtonItemsState;
    };

    explicit PersonalDataEditorTextFields(Host host) : m_host(std::move(host)) {}

    bool detailsTextFieldTableViewCellTextFieldShouldBeginEditing(DetailsTextFieldTableViewCell *cell,
                                                                  platform::TextField *textField) override;
    bool detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *cell, platform::TextField *textField,
                                                         const QString &text) override;
    void detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell, platform::TextField *textField) override;

private:
    platform::IndexPath indexPathOfTextField(platform::TextField *textField) const;

    Host m_host;
};
