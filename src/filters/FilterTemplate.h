#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The rows of the filter editor, from the resource "FilterTemplate": one entry per filter key,
// naming the chooser the row opens and the catalogue operations that give its lists. Operation
// names resolve through the catalogue's fixed table; an unknown one leaves the row without that
// list and is logged once.
namespace FilterTemplate {

inline const QString typeKey = QStringLiteral("type");
inline const QString titleKey = QStringLiteral("title");
inline const QString classKey = QStringLiteral("class");
inline const QString selectorKey = QStringLiteral("selector");
inline const QString notSpecifiedSelectorKey = QStringLiteral("notSpecifiedSelector");
inline const QString displayKeyKey = QStringLiteral("displayKey");
inline const QString iconKeyKey = QStringLiteral("iconKey");
inline const QString isMultiselectionKey = QStringLiteral("isMultiselection");

inline const QString chooserClass = QStringLiteral("Chooser");
inline const QString rangeClass = QStringLiteral("FVRangeChooserViewControllerAbstract");
inline const QString textFieldClass = QStringLiteral("ChooserWithTextField");
inline const QString dateClass = QStringLiteral("FVDateChooserViewControllerAbstract");
inline const QString textEditorClass = QStringLiteral("TextEditor");
inline const QString boolSelector = QStringLiteral("BOOL");

// The entries in display order with their titles localized through the table "Plist".
QVariantList load();
// The entry of a filter key; the last one when several match, empty when none.
QVariantMap entryForType(const QVariantList &entries, const QString &type);
// Whether the name is "BOOL" or an operation of the catalogue's table.
bool knowsSelector(const QString &name);
// The row's value list: the yes/no list for "BOOL", else what the named operation returns;
// invalid without "selector" or for an unknown name.
QVariant valueList(const QVariantMap &entry);
// The row's not-specified value; invalid without "notSpecifiedSelector" or for an unknown name.
QVariant notSpecifiedValue(const QVariantMap &entry);
// {"termKey": "1", "value": "1", "name_localized": Yes} and {"value": "0", "name_localized": No}.
QVariantList yesNoList();

} // namespace FilterTemplate
