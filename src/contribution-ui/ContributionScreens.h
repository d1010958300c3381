#pragma once

// Registers the contribution storyboard's scenes built so far: the "Add Missing Data" navigation,
// the help overlay, the description and parental-rating screens, and the acceptance cell.
void registerContributionScreens();
