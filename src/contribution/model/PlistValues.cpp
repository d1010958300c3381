/*
 * Reads a property list of fixed choices once per constructed object and turns five of its lists
 * into pairs of stored and shown text. The constructor checks the whole dictionary first, then
 * passes it to models(), which takes the raw texts from texts() and looks up translations. The
 * public getters read only these finished lists, through shown(). Translation happens during
 * construction, so the shared instance keeps the texts it got on first use.
 */
#include "contribution/model/PlistValues.h"

#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>
#include <optional>

namespace {

// Used in messages only; the constructor gives the lookup its own name and extension, so a renamed
// resource needs both changed.
const QString kFileName = QStringLiteral("DefaultValues.plist");

[[noreturn]] void stop(const QString &message)
{
    // The message goes in as an argument, so a percent sign in a path or key is not read as a
    // format.
    qFatal("%s", message.toUtf8().constData());
}

// The texts under the key; none when the key is missing or the list holds anything else.
std::optional<QStringList> texts(const QVariantMap &lists, const QString &key)
{
    // Keeps a missing key apart from an empty list, which is valid and gives no entries.
    if (!lists.contains(key))
        return std::nullopt;
    QStringList result;
    for (const QVariant &entry : lists.value(key).toList()) {
        // One wrong entry rejects the whole list: a number 1.85 among texts would otherwise
        // convert silently to "1.85".
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        result.append(entry.toString());
    }
    return result;
}

// table empty: the entry is shown as stored.
QList<PlistValuesModel> models(const QVariantMap &lists, const QString &key, const QString &table)
{
    const std::optional<QStringList> entries = texts(lists, key);
    if (!entries)
        stop(QStringLiteral("Can't find resource for key %1 in file %2").arg(key, kFileName));
    QList<PlistValuesModel> result;
    result.reserve(entries->size());
    for (const QString &entry : *entries)
        result.append(PlistValuesModel(entry, table.isEmpty() ? entry : platform::localized(entry, table)));
    return result;
}

QStringList shown(const QList<PlistValuesModel> &models)
{
    QStringList result;
    result.reserve(models.size());
    for (const PlistValuesModel &model : models)
        result.append(model.localizedValue());
    return result;
}

} // namespace

PlistValues::PlistValues()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("DefaultValues"), QStringLiteral("plist"));
    if (path.isEmpty())
        stop(QStringLiteral("Can't create path for file %1").arg(kFileName));
    const auto read = platform::PropertyList::readFile(path);
    if (!read.ok() || read.value().typeId() != QMetaType::QVariantMap)
        stop(QStringLiteral("Uncknown dictionary format in file %1").arg(kFileName));
    const QVariantMap lists = read.value().toMap();
    // Covers unused keys too. Without it, toList() in texts() would turn a plain number into an
    // empty list and hide the fault.
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        if (it.value().typeId() != QMetaType::QVariantList)
            stop(QStringLiteral("Uncknown dictionary format in file %1").arg(kFileName));

    const QString database = QStringLiteral("Database");
    m_aspectRatiosModels = models(lists, QStringLiteral("aspectRatios"), {});
    m_conditionsModels = models(lists, QStringLiteral("conditions"), database);
    m_editionsModels = models(lists, QStringLiteral("editions"), database);
    m_movieTypesModels = models(lists, QStringLiteral("movieTypes"), database);
    m_howWatchedValuesModels = models(lists, QStringLiteral("howWatchedValues"), QStringLiteral("Plist"));
}

const PlistValues &PlistValues::defaultValues()
{
    // A function-local static is made once; concurrent first callers wait for it.
    static const PlistValues shared;
    return shared;
}

QStringList PlistValues::aspectRatios() const
{
    return shown(m_aspectRatiosModels);
}

QStringList PlistValues::localizedConditions() const
{
    return shown(m_conditionsModels);
}

QStringList PlistValues::localizedEditions() const
{
    return shown(m_editionsModels);
}

QStringList PlistValues::localizedMovieTypes() const
{
    // Sorts a copy, so a position in this result need not match the same position in
    // movieTypesModels().
    QStringList types = shown(m_movieTypesModels);
    std::stable_sort(types.begin(), types.end(),
                     [](const QString &a, const QString &b) { return platform::Collation::compare(a, b, Qt::CaseSensitive) < 0; });
    return types;
}

QStringList PlistValues::localizedHowWatchedValues() const
{
    return shown(m_howWatchedValuesModels);
}
