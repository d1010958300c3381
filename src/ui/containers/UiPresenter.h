#pragma once

// Installs the interface's answers to the core's presenter hooks (settings/Presenter.h): alerts
// as CustomAlertController, progress as ProgressView, colours and fonts from the theme.
class UiPresenter {
public:
    static void install();
    // Back to the headless defaults.
    static void uninstall();
};
