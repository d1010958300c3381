#pragma once

#include "model/DiscItem.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The twenty fields of the user-made title form: their tags in row order, which of them are
// required, edited on a screen of their own or typed with number keys, and the values a form
// starts with, read from the catalogue's lookup lists.
class CreateTitleFields {
public:
    static const QStringList &keys();
    static const QSet<QString> &requiredKeys();
    static const QSet<QString> &selectorKeys();
    static const QSet<QString> &numberFields();
    // The "Enabled" or "Disabled" entry of the cast-and-crew row.
    static QVariantMap inheritanceEntry(bool inherited);

    // An existing title's values: a field only where the record holds a value, no defaults.
    static QVariantMap valuesOfRecord(const DiscItem &item);
    // A new title's defaults, each only where `values` has none yet.
    static void addDefaults(QVariantMap &values);
};
