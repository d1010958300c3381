#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

namespace platform {
class ViewController;
} // namespace platform

// Enters the personal-data screens in the screen registry under their identifiers of the
// "Main" storyboard. Called once at start-up (and by tests).
void registerPersonalScreens();

// The settings of how new titles are personalised (defaults, a group, the editor).
platform::ViewController *makePersonalizationSettingsScreen();

// The "Lent to" form; `done` receives its fields once the user saves.
platform::ViewController *makeLentToScreen(std::function<void(const QVariantMap &fields)> done);

// The editor of one list of a title's personal data, always editing: its watched events or its
// categories. `titleId` is the title's, none for several titles at once; `done` receives the list.
// `popoverSized`: on a tablet it sizes itself to its rows, as a popover needs.
enum class ItemsEditorMode { ItemsEditorModeCategories = 0, ItemsEditorModeWatchedEvents = 1 };
platform::ViewController *makeItemsEditor(const QVariantList &items, const std::optional<QString> &titleId,
                                          ItemsEditorMode mode, std::function<void(const QVariantList &items)> done,
                                          bool popoverSized = true);

// Gives newly added titles the stored personal-data defaults of their record kind, in memory
// only; the caller adds or saves them afterwards.
void fillWithPersonalDefaults(const CollectionItemList &items);

// The "Add to Group" chooser of adding titles. When the user picks a group while `owner` lives,
// the titles get the defaults of new titles and the group, `add` receives them after the group
// alert, and `picked` runs right after the pick (the alert may still be up).
platform::ViewController *makeAddToGroupChooser(QObject *owner, const CollectionItemList &items,
                                                std::function<void(const CollectionItemList &)> add,
                                                std::function<void()> picked = {}, bool showConfigureButton = true);
