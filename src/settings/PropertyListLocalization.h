#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Translates the texts of chosen keys inside property-list data, in place. A dictionary whose
// "do-not-localize" is true is left alone with everything below it. An untranslated text shows
// as "(!)" and the text; "<br>" in a translation becomes a line break. Texts directly inside
// an array are left alone.
class PropertyListLocalization {
public:
    static void localizeKeys(QVariantMap &dictionary, const QStringList &keys, const QString &table);
    static void localizeKeys(QVariantList &array, const QStringList &keys, const QString &table);
};
