#pragma once

// The details screen's ways to the screens of later folders that it opens with a record or an
// image: the user-made title form, the backdrop viewer and the cast bar.
void installDetailsHooks();
