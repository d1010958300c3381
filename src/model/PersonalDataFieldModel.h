#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// How the personal-data editor compares the values of one kind: texts under Unicode canonical
// equivalence, numbers by numeric value (5 equals 5.0), dates by instant, flags by value and
// lists of texts element by element in order. Hashes agree with the comparison.
template <typename T>
struct PersonalFieldValue;

template <>
struct PersonalFieldValue<QString> {
    static bool equal(const QString &a, const QString &b);
    static size_t hash(const QString &value);
};

// Numbers travel as a QVariant holding an integer, a floating value or a flag, so the kind the
// caller passed is kept for writing back.
template <>
struct PersonalFieldValue<QVariant> {
    static bool equal(const QVariant &a, const QVariant &b);
    static size_t hash(const QVariant &value);
};

template <>
struct PersonalFieldValue<QDateTime> {
    static bool equal(const QDateTime &a, const QDateTime &b) { return a == b; }
    static size_t hash(const QDateTime &value) { return ::qHash(value.isValid() ? value.toMSecsSinceEpoch() : 0); }
};

template <>
struct PersonalFieldValue<QStringList> {
    static bool equal(const QStringList &a, const QStringList &b);
    static size_t hash(const QStringList &value);
};

template <>
struct PersonalFieldValue<bool> {
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool value) { return ::qHash(value); }
};

// One field's value as the editor shows it: the raw value, the text shown for it and, for
// groups, the icon that goes with it.
template <typename T>
struct PersonalDataFieldModel {
    T value;
    QString displayTitle;
    std::optional<QString> iconName;

    bool operator==(const PersonalDataFieldModel &other) const
    {
        return PersonalFieldValue<T>::equal(value, other.value) && displayTitle == other.displayTitle
            && iconName == other.iconName;
    }
};

template <typename T>
size_t qHash(const PersonalDataFieldModel<T> &model, size_t seed = 0)
{
    size_t hash = PersonalFieldValue<T>::hash(model.value) ^ ::qHash(model.displayTitle);
    if (model.iconName)
        hash ^= ::qHash(*model.iconName);
    return hash ^ seed;
}
