#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class ViewController;
} // namespace platform

// The groups list as a chooser, for the screens that let the user pick a title's group. A
// chooser is made, not shown: the caller pushes or presents it.
struct GroupChoice {
    QString serviceName;
    QString nameLocalized;
};
struct GroupChooserOptions {
    std::optional<QString> chosenServiceName; // the group shown as the current one
    bool popoverStyle = false;
    bool showConfigureButton = true;
    std::optional<QString> title; // none: the list's own
};

// `chosen` runs on each pick of a group.
platform::ViewController *makeGroupChooser(const GroupChooserOptions &options,
                                           std::function<void(const GroupChoice &)> chosen);

// The collection's group picker: choosing a group sets the collection's grouping itself;
// `done` only closes the picker.
platform::ViewController *makeCollectionGroupPicker(std::function<void()> done);

namespace AddToGroup {

// Titles added to a group the collection screen hides would seem lost: unless the user chose
// "Do not show again", a group outside the shown ones first gets an alert saying where to find
// them. `callback` runs once the alert is answered, at once without one.
void showGroupsAlertIfNeededWithGroup(const QString &group, std::function<void()> callback);

} // namespace AddToGroup
