#pragma once

#include <QString>

class VOVovazuduZeridav;
struct PersonsContent;

// The persons list of the persons browser: who is credited in the collection, by role and kind
// of title, by name or by the number of titles, in letter sections.
class CataloguePersons {
public:
    explicit CataloguePersons(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CataloguePersons(const CataloguePersons &) = delete;
    CataloguePersons &operator=(const CataloguePersons &) = delete;

    // personsType: 0 any role, 1 actor, 2 director, 3 screenwriter, 4 producer, 5 crew (2, 3 and
    // 4). collectionItemType: 0 any title, 2 TV series, 4 movies, any other disc titles. A null
    // searchName adds no name condition. sortBy: 0 by name in letter sections (every count 0), 1 by
    // the number of titles in the one section "#"; any other value gives no persons. A failed
    // statement gives no sections.
    PersonsContent personsWithPersonsType(quint64 personsType, quint64 collectionItemType, const QString &searchName,
                                          quint64 sortBy, bool ascending);

private:
    VOVovazuduZeridav &m_catalogue;
};
