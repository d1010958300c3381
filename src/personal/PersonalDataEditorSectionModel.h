#pragma once

#include "personal/PersonalDataEditorRowModel.h"

#include <QList>
#include <QString>
#include <optional>

// One section of the personal-data editor: its kind and its rows in display order.
struct PersonalDataEditorSectionModel {
    // Raw values order the sections on screen.
    enum class SectionType { common = 0, purchased = 1, valuePer = 2 };

    static std::optional<SectionType> sectionTypeFromRawValue(qint64 raw);
    // The header text; none for the common fields.
    static std::optional<QString> title(SectionType type);

    SectionType sectionType = SectionType::common;
    QList<PersonalDataEditorRowModelPtr> personalDataEditorModels;
};
