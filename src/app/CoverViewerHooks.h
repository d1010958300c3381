#pragma once

// The details screen's ways to the full-screen covers: the tablet's and the phone's viewer,
// each telling the details screen it was opened over which title it showed last.
void installCoverViewerHooks();
