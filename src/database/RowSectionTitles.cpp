/*
 * Lets rows with equal column texts share one section title. The titles method asks textsOf for a
 * row's texts and compares them with stored sets through matches; both keep a null text apart from
 * an empty one. When textsOf returns false, the title is made without being stored.
 */
#include "database/RowSectionTitles.h"

#include "database/CollectionListArrangementParts.h"

#include <algorithm>

QStringList RowSectionTitles::columnsFor(const QString &mode, const QString &key)
{
    // A list of names, or a name localised (a country), is titled by its text alone; groups by
    // the record's own group and its connected titles' groups (RecordDisplay::conclusiveGroups)
    // and the settings the section context names.
    if (((mode == QLatin1String("concat_values") || mode == QLatin1String("localized_value"))
         && key.startsWith(QLatin1String("data.")))
        || (mode == QLatin1String("groups") && key == QLatin1String("conclusiveGroups")))
        return CollectionListArrangementParts::columnsRead(key);
    return {};
}

RowSectionTitles::RowSectionTitles(QStringList columns)
    : m_columns(columns.size() <= qsizetype(kMaxColumns) ? std::move(columns) : QStringList())
{
}

bool RowSectionTitles::Known::matches(const Texts &other) const
{
    // The other set's count is not checked: both sides are filled from the same m_columns.
    for (size_t c = 0; c < texts.size(); ++c) {
        const auto &[text, null] = texts[c];
        if (null != other[c].isNull() || (!null && QByteArrayView(text) != other[c]))
            return false;
    }
    return true;
}

bool RowSectionTitles::textsOf(const RecordRow &row, Texts &texts)
{
    const RecordRow::Layout *layout = row.layout().get();
    // Layouts are compared by address, so column names are looked up once for each layout met.
    auto places = std::find_if(m_places.begin(), m_places.end(), [layout](const auto &known) { return known.first == layout; });
    if (places == m_places.end()) {
        std::vector<int> columns;
        for (const QString &name : std::as_const(m_columns))
            columns.push_back(layout->indexOf(name));
        places = m_places.insert(m_places.end(), {layout, std::move(columns)});
    }
    for (size_t c = 0; c < places->second.size(); ++c) {
        const QByteArrayView text = row.text(places->second[c]);
        if (text.isNull() && places->second[c] >= 0 && row.value(places->second[c]).isValid())
            return false;
        texts.views[texts.count++] = text;
    }
    return true;
}
