/*
 * Walks a property-list tree and replaces the texts under the chosen keys with their translations.
 * The two localizeKeys overloads call each other for nested maps and lists, and translate handles
 * each single text. Run it once per tree: a second pass would look up the translated texts as if
 * they were keys, and mark those it does not find with "(!)".
 */
#include "settings/PropertyListLocalization.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

#include <QFile>

namespace {

// The platform lookup answers the key itself when nothing translates it; a table may also
// translate a text to itself, so presence is checked in the tables.
bool hasTranslation(const QString &key, const QString &table)
{
    if (!platform::Paths::isSafePathComponent(table))
        return false;
    QStringList languages;
    QString language = platform::preferredLanguage().replace(QLatin1Char('_'), QLatin1Char('-'));
    // From the most specific to the fallback: "pt_BR" is tried as "pt-BR", "pt", then "en". A file
    // that is missing, does not parse or lacks the key just moves the search on.
    languages << language << language.section(QLatin1Char('-'), 0, 0) << QStringLiteral("en");
    for (const QString &candidate : std::as_const(languages)) {
        if (!platform::Paths::isSafePathComponent(candidate))
            continue;
        QFile file(platform::Bundle::resourceDirectory() + QStringLiteral("/strings/") + candidate
                   + QLatin1Char('/') + table + QStringLiteral(".strings"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto strings = platform::parseStringsTable(QString::fromUtf8(file.readAll()));
        if (strings.ok() && strings.value().contains(key))
            return true;
    }
    return false;
}

QString translate(const QString &text, const QString &table)
{
    QString result = hasTranslation(text, table) ? platform::localized(text, table) : QStringLiteral("(!)") + text;
    // Runs on the marked text as well, so an untranslated "A<br>B" becomes "(!)A", a line break
    // and "B".
    result.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    return result;
}

} // namespace

void PropertyListLocalization::localizeKeys(QVariantMap &dictionary, const QStringList &keys, const QString &table)
{
    // Tested before anything is changed, and again at each nested dictionary, so the flag can shut
    // off a single branch.
    if (dictionary.value(QStringLiteral("do-not-localize")).toBool())
        return;
    // A separate list of the keys, so the loop does not depend on the map while its values are
    // reassigned.
    const QStringList dictionaryKeys = dictionary.keys();
    for (const QString &key : dictionaryKeys) {
        QVariant &value = dictionary[key];
        // The key list selects only texts. Maps and lists are entered whatever their key is.
        if (value.typeId() == QMetaType::QString) {
            if (keys.contains(key))
                value = translate(value.toString(), table);
        } else if (value.typeId() == QMetaType::QVariantMap) {
            // toMap gives a copy, so the changed copy has to be stored back or the translations
            // below would be lost.
            QVariantMap inner = value.toMap();
            localizeKeys(inner, keys, table);
            value = inner;
        } else if (value.typeId() == QMetaType::QVariantList) {
            QVariantList inner = value.toList();
            localizeKeys(inner, keys, table);
            value = inner;
        }
    }
}

void PropertyListLocalization::localizeKeys(QVariantList &array, const QStringList &keys, const QString &table)
{
    for (QVariant &element : array) {
        if (element.typeId() == QMetaType::QVariantMap) {
            QVariantMap inner = element.toMap();
            localizeKeys(inner, keys, table);
            element = inner;
        } else if (element.typeId() == QMetaType::QVariantList) {
            QVariantList inner = element.toList();
            localizeKeys(inner, keys, table);
            element = inner;
        }
    }
}
