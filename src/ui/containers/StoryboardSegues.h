#pragma once

#include "platform/views/StoryboardSegue.h"

// Swaps the source child screen for the destination inside the source's parent with a
// half-second cross-dissolve.
class CrossDissolveSegue : public platform::StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    static constexpr double duration = 0.5;
    void perform() override;
};

// Does nothing when performed: the source places the destination itself while preparing.
class EmptySegue : public platform::StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override {}
};

// Presents the destination over the source's screen, which stays visible behind it; the
// destination comes and goes with a cross-dissolve.
class OverCurrentContextSegue : public platform::StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override;
};
