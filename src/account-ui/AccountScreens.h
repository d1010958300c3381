#pragma once

// Makes the account screens known to the screen registry under their storyboard identifiers
// (login, account forms, profile, newsletter) and puts the password re-prompt on the themed
// alert. Called once at start.
void registerAccountScreens();
