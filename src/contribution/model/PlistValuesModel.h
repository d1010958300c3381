#pragma once

#include <QString>
#include <utility>

// One entry of a fixed value list: the text stored in records and the text shown for it.
class PlistValuesModel {
public:
    PlistValuesModel(QString value, QString localizedValue) : m_value(std::move(value)), m_localizedValue(std::move(localizedValue)) {}

    const QString &value() const { return m_value; }
    const QString &localizedValue() const { return m_localizedValue; }

    bool operator==(const PlistValuesModel &other) const = default;

private:
    QString m_value;
    QString m_localizedValue;
};
