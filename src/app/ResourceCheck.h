#pragma once

// `filvano --check-resources`: reads what every start reads from the resources and the plugin
// folder, without a window and without the user's data: the bundle information, the template
// catalogue (copied into a throw-away data root, opened and checked), the base string table,
// the images of the start and the application icon, and the engine plugins. A packager runs it
// on the installed program to find a file that did not land.
namespace ResourceCheck {

// Prints a line for each with where it was found, then the resource folder; returns the exit
// code: 0 when everything is there, 1 otherwise. Needs the application object.
int run();

} // namespace ResourceCheck
