#pragma once

// Registers the screens of adding titles that others make by identifier: the scan results (the
// start-up offer of unprocessed results and the scanners) and the several-results picker.
void registerAddingScreens();
