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

    PersonsContent personsWithPersonsType(quint64 personsType, quint64 collectionItemType, const QString &searchName,
                                          quint64 sortBy, bool ascending);

private:
    VOVovazuduZeridav &m_catalogue;
};
