#pragma once

#include "model/PersonalDataFieldType.h"
#include "personal/PersonalDataEditorFieldOptionContainer.h"
#include "personal/PersonalDataEditorRowModel.h"
#include "platform/views/IndexPath.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class FVActionSheetViewController;

namespace platform {
class ViewController;
}

// The personal data editor's action sheets: the field to add, and in configuration mode the
// collection number's option and a date's option. The newest sheet is the current one; only its
// answer counts, once, and only for one of its entries.
class PersonalDataEditorSheets {
public:
    struct Host {
        // The editor screen the sheets show over; guarded: an answer after it went is dropped.
        platform::ViewController *screen = nullptr;
        // The first row of the field; invalid when there is none.
        std::function<platform::IndexPath(PersonalDataFieldType type)> firstRowOf;
        std::function<PersonalDataEditorRowModelPtr(const platform::IndexPath &path)> row;
        // The row's option container of the current mode (defaults or data).
        std::function<PersonalDataEditorFieldOptionContainerPtr(const PersonalDataEditorRowModelPtr &row)> optionContainer;
        // An option was set: the table and the bar buttons are drawn again.
        std::function<void()> optionChanged;
        std::function<void(const PersonalDataEditorRowModelPtr &row)> showDateChooser;
    };

    explicit PersonalDataEditorSheets(Host host) : m_host(std::move(host)) {}
    PersonalDataEditorSheets(const PersonalDataEditorSheets &) = delete;
    PersonalDataEditorSheets &operator=(const PersonalDataEditorSheets &) = delete;

    FVActionSheetViewController *currentActionSheet() const;
    // `chosen` gets the index of one of the entries; never the cancel button's.
    void show(const QString &title, const QStringList &entries, std::function<void(int chosen)> chosen);

    void showCollectionNumberOptionActionSheet();
    void showDateOptionActionSheet(const PersonalDataEditorRowModelPtr &row);

private:
    void collectionNumberOptionSelected(CollectionNumberOption option);
    void dateOptionSelected(DateOption option, const PersonalDataEditorRowModelPtr &row);

    Host m_host;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
};
