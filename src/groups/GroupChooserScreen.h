#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <functional>

class GroupsViewController;
class QObject;

namespace AddToGroup {

// Titles added to a group the collection screen hides would seem lost: unless the user chose
// "Do not show again", a group outside the shown ones first gets an alert saying where to find
// them. `callback` runs once the alert is answered, at once without one.
void showGroupsAlertIfNeededWithGroup(const QString &group, std::function<void()> callback);

// The "Add to Group" chooser of adding titles. When the user picks a group while `owner` lives,
// the titles get the defaults of new titles and the group, `add` receives them after the group
// alert, and `picked` runs right after the pick (the alert may still be up).
GroupsViewController *makeChooser(QObject *owner, const CollectionItemList &items,
                                  std::function<void(const CollectionItemList &)> add, std::function<void()> picked = {});

} // namespace AddToGroup
