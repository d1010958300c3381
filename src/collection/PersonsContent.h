#pragma once

#include "collection/PersonModel.h"

#include <QHash>
#include <QList>
#include <QStringList>

// The persons list as the persons browser shows it: the ordered section titles and, for each
// title, the persons of that section in order. A listed title always has persons.
struct PersonsContent {
    QStringList sections;
    QHash<QString, QList<PersonModel>> persons;

    QList<PersonModel> personsInSection(const QString &title) const { return persons.value(title); }
    qsizetype personsCount() const
    {
        qsizetype total = 0;
        for (const QList<PersonModel> &list : persons)
            total += list.size();
        return total;
    }
};
