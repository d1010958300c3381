#pragma once

#include <QString>
#include <QVariant>

// One row of the details screen, for a field type that has a display title (general or
// personal data fields).
template <typename FieldType>
struct DetailsRow {
    DetailsRow(FieldType type, const QString &rowText = {}) : fieldType(type), title(type.title()), text(rowText) {}

    FieldType fieldType;
    QString title;
    QString text;        // null for none
    QString placeholder; // null for none
    QString iconName;    // null for none
    QVariant data;
    bool isFieldNeutral = false;
};
