#pragma once

#include "model/PersonalDataFieldModel.h"
#include "model/PersonalDataFieldType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The value helpers of the personal-data editor: whether the titles edited together hold
// different values for one field, and the model (value, shown text, icon) of one raw value.

// True when the slots hold two different models, or one model beside an empty slot.
template <typename T>
bool hasVariousValues(const QList<std::optional<PersonalDataFieldModel<T>>> &slots)
{
    const PersonalDataFieldModel<T> *first = nullptr;
    bool hasEmptySlot = false;
    for (const auto &slot : slots) {
        if (!slot) {
            hasEmptySlot = true;
        } else if (!first) {
            first = &*slot;
        } else if (!(*slot == *first)) {
            return true;
        }
    }
    return first && hasEmptySlot;
}

// The model of a raw value, by the display rule of its field; none for a missing value, a value
// of another kind, the date fields and the display-only fields. A flag passed for a number field
// reads as 1 or 0; a number passed for a flag field is on for 1, off for 0 and none otherwise.
// displayTitle is read only for group, which needs it.
std::optional<PersonalDataFieldModel<QString>> makeFieldModel(PersonalDataFieldType fieldType,
                                                              const std::optional<QString> &value,
                                                              const std::optional<QString> &displayTitle = {});
// `value` holds an integer or floating number (a flag is taken as 1 or 0).
std::optional<PersonalDataFieldModel<QVariant>> makeFieldModel(PersonalDataFieldType fieldType,
                                                               const std::optional<QVariant> &value,
                                                               const std::optional<QString> &displayTitle = {});
std::optional<PersonalDataFieldModel<QStringList>> makeFieldModel(PersonalDataFieldType fieldType,
                                                                  const std::optional<QStringList> &value,
                                                                  const std::optional<QString> &displayTitle = {});
std::optional<PersonalDataFieldModel<bool>> makeFieldModel(PersonalDataFieldType fieldType,
                                                           const std::optional<bool> &value,
                                                           const std::optional<QString> &displayTitle = {});

// Whether a stored value is a number: an integer, a floating value or a flag.
bool isNumberValue(const QVariant &value);
// Whether a stored value is an integer (raw values of stored lists are).
bool isIntegerValue(const QVariant &value);

// A price in the current locale: no grouping, 0 to 2 fraction digits, halves to even
// ("1234.5", "0.12", "12,5" with a decimal comma). None for a value that is no number.
std::optional<QString> priceText(const QVariant &number);
// The shortest text that reads back as the same number, with a point and no grouping ("12",
// "12.5"). Empty for a value that is no number.
QString collectionNumberText(const QVariant &number);
// One decimal of the single-precision value, always with a point ("4.0"; 0.15 gives "0.2").
QString ratingText(double rating);
