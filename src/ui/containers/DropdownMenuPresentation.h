#pragma once

#include <QColor>
#include <QPointer>

class Chooser;
class DropdownMenuViewController;

namespace platform {
class BarButtonItem;
class ViewController;
} // namespace platform

// How a browse screen shows its drop-down menu: on the tablet in a popover at the menu's bar
// button, on the phone sliding down over the screen (a second press closes it).
namespace DropdownMenuPresentation {

// Presents the menu in its own navigation, as a popover anchored at `anchor`.
void presentInPopover(platform::ViewController *screen, DropdownMenuViewController *menu, platform::BarButtonItem *anchor,
                      const QColor &background);
// Opens the menu over the screen, or closes it when it is open.
void toggleOverScreen(platform::ViewController *screen, DropdownMenuViewController *menu);
// Whether the menu shows: on the tablet as the popover the screen presents, on the phone over it.
bool isShown(const platform::ViewController &screen, const DropdownMenuViewController *menu);
// A menu that does not show is let go (on the phone deleted), so the next press makes it anew
// with the rows that fit then.
void dropIfClosed(const platform::ViewController &screen, QPointer<DropdownMenuViewController> &menu);
// A chooser of a menu row: on the tablet it goes on the menu's popover navigation, on the phone
// on the screen's; without one it is dropped.
void pushChooser(platform::ViewController *screen, DropdownMenuViewController *menu, Chooser *chooser);

} // namespace DropdownMenuPresentation
