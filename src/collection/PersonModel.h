#pragma once

#include <QString>
#include <QtGlobal>

// One person of the persons list: the name as credited and the number of titles crediting them
// (0 when the query did not count), with the name split into first part and last name. Values
// are immutable; the database queue makes them and any thread may read them.
class PersonModel {
public:
    // Splits the name: the last word after trimming is the last name, every word before it,
    // joined by single spaces, the first part. There is no handling of particles or suffixes.
    PersonModel(const QString &name, qint64 count);

    const QString &name() const { return m_name; }
    qint64 count() const { return m_count; }
    const QString &firstName() const { return m_firstName; }
    const QString &lastName() const { return m_lastName; }

    bool operator==(const PersonModel &other) const = default;

private:
    QString m_name;
    qint64 m_count;
    QString m_firstName;
    QString m_lastName;
};
