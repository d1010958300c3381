#pragma once

// Registers the contribution storyboard's scenes built so far: the "Add Missing Data" navigation,
// the help overlay, the description, parental-rating and covers screens,
// the chooser, and the acceptance cell.
void registerContributionScreens();
