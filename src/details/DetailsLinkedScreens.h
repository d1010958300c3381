#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QVariantMap>

// What the details screen hands to the storyboard scenes it opens that belong to later
// subsystems. A scene registered under the identifier answers the interface; while none is
// registered, the details screen does not open it.
namespace DetailsLinkedScreens {

inline const QString postersSelection = QStringLiteral("PostersSelectionViewControllerStoryboardIdentifier");
inline const QString postersSelectionNavigation = QStringLiteral("PostersSelectionViewControllerNCStoryboardIdentifier");
inline const QString personDetails = QStringLiteral("PersonDetailsViewControllerStoryboardIdentifier");
inline const QString inFriendsCollection = QStringLiteral("InFriendsCollectionViewControllerStoryboardIdentifier");
inline const QString inFriendsCollectionNavigation = QStringLiteral("InFriendsCollectionViewControllerNCStoryboardIdentifier");
inline const QString contributionMainNavigation = QStringLiteral("ContributionMainNCStoryboardIdentifier");
// Its first letter is the Cyrillic capital Es (U+0421), as the storyboard spells it.
inline const QString contributionConfirmation = QStringLiteral("\u0421ontributionConfirmationViewControllerSegueIdentifier");

} // namespace DetailsLinkedScreens

class PostersSelectionScreen {
public:
    virtual ~PostersSelectionScreen() = default;
    virtual void setImageSelectionMode(unsigned mode) = 0;
    virtual void setImageSelectionItemType(int type) = 0;
    virtual void setCollectionItem(const CollectionItemPtr &item) = 0;
};

class PersonDetailsScreen {
public:
    virtual ~PersonDetailsScreen() = default;
    virtual void setDontAllowOpenTitles(bool dont) = 0;
    virtual void setAllowSelectPersons(bool allow) = 0;
    virtual void setPersonName(const QString &name) = 0;
};

class InFriendsCollectionScreen {
public:
    virtual ~InFriendsCollectionScreen() = default;
    virtual void setInFriendCollectionContent(const QVariantMap &content) = 0;
};

// The "Add Missing Data" screen and the contribution confirmation take the record.
class CollectionItemScreen {
public:
    virtual ~CollectionItemScreen() = default;
    virtual void setCollectionItem(const CollectionItemPtr &item) = 0;
};
