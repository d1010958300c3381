#pragma once

#include "account/PasswordPromptPresenter.h"

// The password re-prompt on the themed alert, with its overlay over the key window.
class ThemedPasswordPrompt : public PasswordPromptPresenter {
public:
    void showPrompt(const Prompt &prompt, Answer answer) override;
    void showProgress(const QString &text) override;
    void removeProgress() override;

    // Tag of the overlay, so it is found again in the window.
    static constexpr int progressTag = 927;
};
