#pragma once

// Registers the screens of adding titles that others make by identifier: the scan results (the
// start-up offer of unprocessed results and the scanners), the several-results picker, the
// online title search and its profile-type help; and gives the user-made title form its IMDb
// id browser.
void registerAddingScreens();
