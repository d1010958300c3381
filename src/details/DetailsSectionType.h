#pragma once

#include "model/GeneralDataFieldType.h"
#include "model/PersonalDataFieldType.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

enum class CollectionItemType;

// The kinds of section of the details screen, with their titles and the factory layout per kind
// of item. The raw values are stored in the settings and are parts of settings keys.
class DetailsSectionType {
public:
    enum class Case {
        topView = 0,
        footerView,
        connectedItems,
        details,
        detailsCountry,
        description,
        extraFeatures,
        persons,
        audiotracks,
        subtitles,
        settings,
        productionCountries,
        spokenLanguages,
        personalData,
        completeness
    };
    static constexpr int caseCount = 15;

    DetailsSectionType(Case value) : m_case(value) {}
    // None for an integer outside 0 to 14.
    static std::optional<DetailsSectionType> fromRawValue(qint64 raw);

    // The stored form: the bare raw integer. Decoding anything else fails as corrupted data.
    QVariant encode() const { return qint64(rawValue()); }
    static platform::Result<DetailsSectionType> decode(const QVariant &value);

    Case value() const { return m_case; }
    int rawValue() const { return static_cast<int>(m_case); }
    QString caseName() const;
    QString title() const;
    // The sections of one list each (persons, audio tracks, subtitles, production countries and
    // spoken languages): filled from the list, never from configured fields.
    bool isListSection() const;

    // The factory order of sections for a kind of item; empty for none and unknown kinds.
    static QList<DetailsSectionType> defaultSectionsTypes(CollectionItemType itemType);
    // The factory fields of a general section; personalData stops the program.
    QList<GeneralDataFieldType> defaultGeneralFieldTypes(CollectionItemType itemType) const;
    // The factory fields of personalData; any other section stops the program.
    QList<PersonalDataFieldType> defaultPersonalFieldTypes(CollectionItemType itemType) const;

    bool operator==(const DetailsSectionType &other) const { return m_case == other.m_case; }
    bool operator==(Case other) const { return m_case == other; }
    bool operator<(const DetailsSectionType &other) const { return m_case < other.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const DetailsSectionType &type, size_t seed = 0)
{
    return ::qHash(type.rawValue(), seed);
}
