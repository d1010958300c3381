#pragma once

#include "platform/views/SearchDisplayController.h"
#include "ui/theme/ThemeObserver.h"

// Search over a screen with its results table in the current theme: themed once when made and
// again on every theme change.
class FVBaseSearchDisplayController : public platform::SearchDisplayController {
    Q_OBJECT
public:
    FVBaseSearchDisplayController(platform::SearchBar *searchBar, platform::ViewController *contentsController);

    // Background and separator colours of the results table, then a reload so rows are made
    // anew in the new colours.
    virtual void applicationThemeDidChange();

private:
    void initialSetup();

    ThemeObserver m_themeObserver;
};
