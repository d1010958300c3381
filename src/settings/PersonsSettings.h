#pragma once

#include "settings/SettingsPart.h"

#include <QList>
#include <QString>

class CollectionItem;
using CollectionItemList = QList<std::shared_ptr<CollectionItem>>;

// The persons browser: its sort, role and kind of title, and how names are sorted and shown.
//
// A part of the one settings store (see SettingsPart).
class PersonsSettings : public SettingsPart<PersonsSettings> {
public:
    static inline const QString personsSortSettingsDidChangeNotification = QStringLiteral("PersonsSortSettingsDidChange");
    static inline const QString personsDisplaySettingsDidChangeNotification = QStringLiteral("PersonsDisplaySettingsDidChange");

    qint64 personsSortOption() const;
    void setPersonsSortOption(qint64 option);
    qint64 personsPersonType() const;
    void setPersonsPersonType(qint64 type);
    qint64 personsCollectionItemType() const;
    void setPersonsCollectionItemType(qint64 type);
    bool isPersonsNameSortAscending() const;
    void setIsPersonsNameSortAscending(bool ascending);
    bool isPersonsCreditsSortAscending() const;
    void setIsPersonsCreditsSortAscending(bool ascending);
    bool sortPersonsByLastName() const;
    void setSortPersonsByLastName(bool byLastName); // announced on the main queue
    bool displayPersonsFirstLastName() const;
    void setDisplayPersonsFirstLastName(bool firstLast); // announced on the main queue

private:
    friend class UserDefaultsManager;
    PersonsSettings() = default;
    ~PersonsSettings() = default;
};
