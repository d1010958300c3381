/*
 * Compares and hashes texts, numbers and text lists for the editor's field models. Values that
 * compare equal must hash alike or hashed containers would miss them, so each equal() and its
 * hash() have to change together.
 */
#include "model/PersonalDataFieldModel.h"

bool PersonalFieldValue<QString>::equal(const QString &a, const QString &b)
{
    // Most texts are equal or differ as they are; only the rest needs the composed forms.
    if (a == b)
        return true;
    // Makes "é" as one code point equal to "e" followed by a combining accent.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

size_t PersonalFieldValue<QString>::hash(const QString &value)
{
    return ::qHash(value.normalized(QString::NormalizationForm_C));
}

bool PersonalFieldValue<QVariant>::equal(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    return a.toDouble() == b.toDouble();
}

size_t PersonalFieldValue<QVariant>::hash(const QVariant &value)
{
    const double number = value.toDouble();
    // 0.0 and -0.0 are equal, so they hash alike.
    return ::qHash(number == 0.0 ? 0.0 : number);
}

bool PersonalFieldValue<QStringList>::equal(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!PersonalFieldValue<QString>::equal(a.at(i), b.at(i)))
            return false;
    return true;
}

size_t PersonalFieldValue<QStringList>::hash(const QStringList &value)
{
    size_t hash = ::qHash(value.size());
    // Multiplying by 31 makes the order count, as it does in equal().
    for (const QString &text : value)
        hash = hash * 31 + PersonalFieldValue<QString>::hash(text);
    return hash;
}
