#pragma once

#include <QList>
#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

enum class CollectionItemType;

// One of the user's personal fields of a catalogue entry. The raw values are stored in field
// lists of the settings, so they never change.
class PersonalDataFieldType {
public:
    enum class Case {
        group = 0,
        collectionNumber,
        rating,
        location,
        notes,
        tags,
        type,
        purchaseDate,
        purchasePrice,
        purchaseCurrency,
        purchasePlace,
        valuePerDate,
        valuePerPrice,
        valuePerCurrency,
        condition,
        categories,
        invisibleToFriends,
        excludeFromOnlineCollection,
        title,
        sortTitle,
        lent,
        purchased,
        estimatedValue
    };
    static constexpr int caseCount = 23;

    PersonalDataFieldType(Case value) : m_case(value) {}
    // None for an integer outside 0 to 22.
    static std::optional<PersonalDataFieldType> fromRawValue(qint64 raw);
    // A stored list: integers that name no field are dropped, the rest keep their order.
    static QList<PersonalDataFieldType> fromRawValues(const QVariantList &list);
    static QVariantList rawValues(const QList<PersonalDataFieldType> &types);
    // The editor's stored lists (the add defaults, the batch edit) name only editable fields: a
    // stored display-only or unknown value is dropped and logged with the list's key, so no
    // setting can bring a display-only field into the editor.
    static QList<PersonalDataFieldType> editableFromStored(const QList<int> &stored, const QString &key);
    // The editor's list stored under `key`, read through editableFromStored; none when no list
    // is stored.
    static std::optional<QList<PersonalDataFieldType>> storedEditableFields(const QString &key);

    // The stored form: the bare raw integer. Decoding anything else fails as corrupted data.
    QVariant encode() const { return qint64(rawValue()); }
    static platform::Result<PersonalDataFieldType> decode(const QVariant &value);

    Case value() const { return m_case; }
    int rawValue() const { return static_cast<int>(m_case); }
    QString caseName() const;
    // Whether the editor edits the field (0 to 17); title to estimatedValue are display-only.
    bool isEditable() const;

    // The record data key. The display-only purchased and estimatedValue have none: asking them
    // is a programming error.
    QString dataKey() const;
    // The short title shown inside the field's section, and the long one shown on its own.
    QString title() const;
    QString longTitle() const;
    // The record kinds carrying the field, and whether new items can get a default value. Only
    // the editable fields (0 to 17) may be asked.
    QList<CollectionItemType> supportedItemTypes() const;
    bool isDefaultValueConfigurable() const;

    bool operator==(const PersonalDataFieldType &other) const { return m_case == other.m_case; }
    bool operator==(Case other) const { return m_case == other; }

private:
    Case m_case;
};

inline size_t qHash(const PersonalDataFieldType &type, size_t seed = 0)
{
    return ::qHash(type.rawValue(), seed);
}

// What becomes of collection numbers when personal data goes to several items at once.
enum class CollectionNumberOption { CollectionNumberOptionDoNotAssign = 0, CollectionNumberOptionNotSpecified = 1, CollectionNumberOptionNextNumber = 2 };
// Whether a purchase or estimated-value date is the current date or a chosen one.
enum class DateOption { DateOptionSelectedDate = 0, DateOptionCurrentDate = 1 };

// Titles of the stored options; a stored value outside the table gives the empty text.
QString collectionNumberOptionTitle(qint64 raw);
QString dateOptionTitle(qint64 raw);
