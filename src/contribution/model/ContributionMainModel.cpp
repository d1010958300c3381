/*
 * Answers what a contribution row's editor asks, from a per-kind table when the subclass supplies
 * one and by stopping the program when it does not. dataKeys, segueIdentifier and screenTitle ask
 * the virtual editors() first, then look the row's model type up in that table. The two static
 * builders turn catalogue entries into choosable rows, keeping the catalogue's order and dropping
 * the entries they cannot use.
 */
#include "contribution/model/ContributionMainModel.h"

#include "contribution/ContributionDocument.h"
#include "contribution/model/ContributionLookups.h"
#include "contribution/model/ContributionTexts.h"
#include "platform/foundation/Localization.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

namespace {

using ContributionTexts::isText;

} // namespace

ContributionSelectRowModels ContributionMainModel::selectionValues() const { notImplemented(); }
QStringList ContributionMainModel::dataKeys() const
{
    // A subclass that has no table must override this method, or the call falls through to the
    // fatal message.
    if (const ContributionEditors *table = editors())
        return editorDataKeys(*table);
    notImplemented();
}

QString ContributionMainModel::segueIdentifier() const
{
    if (const ContributionEditors *table = editors())
        return editorSegue(*table);
    notImplemented();
}

bool ContributionMainModel::isMultiselection() const { notImplemented(); }
std::optional<QString> ContributionMainModel::screenTitle() const
{
    if (const ContributionEditors *table = editors())
        return editorScreenTitle(*table);
    notImplemented();
}

bool ContributionMainModel::isTopInputViewHidden() const { notImplemented(); }
std::optional<QString> ContributionMainModel::checkboxTitle() const { notImplemented(); }
QList<InputTextDataType> ContributionMainModel::inputTextDataTypes() const { notImplemented(); }
QList<std::optional<QString>> ContributionMainModel::inputTextPlaceholders() const { notImplemented(); }

std::optional<QString> ContributionMainModel::generateHelpTextForCollectionItem(const CollectionItem &) const
{
    notImplemented();
}

QString ContributionMainModel::description() const
{
    // className() is virtual, so a fatal message raised here in the base still names the subclass,
    // as in "<ContributionSerieItemMainModel: 0x7f10>".
    return QStringLiteral("<%1: 0x%2>").arg(className()).arg(quintptr(this), 0, 16);
}

void ContributionMainModel::notImplemented() const
{
    // qFatal does not return, which is why the value-returning methods above can end in this call
    // without a return statement.
    qFatal("Not implemented in base class: %s", qPrintable(description()));
}

void ContributionMainModel::missingSegue() const
{
    qFatal("Can't find segue for model type: %s", qPrintable(contributionMainModelTypeName(m_modelType)));
}

QStringList ContributionMainModel::editorDataKeys(const ContributionEditors &editors) const
{
    // value() gives a default entry for a kind the table lacks, so the keys come back as an empty
    // list.
    return editors.value(m_modelType).dataKeys;
}

QString ContributionMainModel::editorSegue(const ContributionEditors &editors) const
{
    const auto editor = editors.constFind(m_modelType);
    // missingSegue never returns, so the iterator below is dereferenced only when it points at an
    // entry.
    if (editor == editors.constEnd())
        missingSegue();
    return QString::fromLatin1(editor->segue);
}

std::optional<QString> ContributionMainModel::editorScreenTitle(const ContributionEditors &editors) const
{
    const auto editor = editors.constFind(m_modelType);
    if (editor == editors.constEnd() || !editor->screenTitle)
        return std::nullopt;
    // The table holds the untranslated key; translation happens on each read, not when the table
    // is built.
    return platform::localized(QString::fromUtf8(editor->screenTitle));
}

ContributionSelectRowModels ContributionMainModel::rowModelsFromEntries(const QVariantList &entries,
                                                                        const QString &valueKey, bool withIcon)
{
    const QString titleKey = QStringLiteral("name_localized");
    const QString iconKey = QStringLiteral("icon_name");
    ContributionSelectRowModels rows;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        const QVariant title = map.value(titleKey);
        const QVariant value = map.value(valueKey);
        const QVariant icon = map.value(iconKey);
        // The icon is tested only when it was asked for, so a missing "icon_name" costs an entry
        // its row in a list with icons and nothing in a list without them.
        if (!isText(title) || !isText(value) || (withIcon && !isText(icon)))
            continue;
        rows.append(ContributionRowModel::make(title.toString(), value.toString(),
                                               withIcon ? std::optional<QString>(icon.toString()) : std::nullopt));
    }
    return rows;
}

ContributionSelectRowModels ContributionMainModel::parentalRatingRowModels(const std::optional<QString> &country,
                                                                           bool forSerie)
{
    ContributionSelectRowModels rows;
    for (const QVariant &entry : ContributionLookups::shared().getAllParentalRatingsForCountry(country, forSerie)) {
        const QVariantMap map = entry.toMap();
        const QVariant title = map.value(QStringLiteral("name_localized"));
        const QVariant from = map.value(QStringLiteral("from"));
        if (!isText(title) || !ContributionDocument::isNumber(from))
            continue;
        // The value is handed on as the number it is, while rows built from valueKey carry a text.
        rows.append(ContributionRowModel::make(title.toString(), from));
    }
    return rows;
}
