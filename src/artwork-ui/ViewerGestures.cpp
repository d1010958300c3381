/*
 * Builds tap and swipe recognisers around the callbacks a viewer passes in and attaches them to
 * its view, and looks up the background colour in the current theme.
 */
#include "artwork-ui/ViewerGestures.h"

#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QString>

namespace ViewerGestures {

QColor previewBackgroundColor()
{
    // Looked up at each call and not kept, so a viewer has to ask again after a theme change.
    return FVThemeManager::sharedManager().colorForKey(ThemeKey::CoverPreviewBackgroundColor);
}

void addTapAndDoubleTap(platform::View *view, std::function<void()> tap, std::function<void()> doubleTap)
{
    auto *twice = new platform::TapGestureRecognizer([doubleTap = std::move(doubleTap)](platform::GestureRecognizer *) { doubleTap(); });
    twice->setNumberOfTapsRequired(2);
    auto *once = new platform::TapGestureRecognizer([tap = std::move(tap)](platform::GestureRecognizer *) { tap(); });
    // Without this link the first tap of a double tap would already run the single-tap action; the
    // price is a short delay before a lone tap is answered.
    once->requireToFail(twice);
    view->addGestureRecognizer(twice);
    view->addGestureRecognizer(once);
}

void addSwipes(platform::View *view, std::function<void(bool toLeft)> sideways, std::function<void()> vertical)
{
    for (const auto direction : {platform::SwipeGestureRecognizer::Left, platform::SwipeGestureRecognizer::Right}) {
        // Each pass copies `sideways`, because moving it into the first recogniser would leave the
        // second with an empty function.
        auto *swipe = new platform::SwipeGestureRecognizer([sideways, direction](platform::GestureRecognizer *recognizer) {
            // A swipe is discrete: it acts once it has been recognised.
            if (recognizer->state() == platform::GestureRecognizer::State::Ended)
                sideways(direction == platform::SwipeGestureRecognizer::Left);
        });
        swipe->setDirection(direction);
        view->addGestureRecognizer(swipe);
    }
    auto *upOrDown = new platform::SwipeGestureRecognizer([vertical = std::move(vertical)](platform::GestureRecognizer *) { vertical(); });
    // Both directions fit in one recogniser because `vertical` takes no argument and so need not
    // know which way the swipe went.
    upOrDown->setDirection(platform::SwipeGestureRecognizer::Up | platform::SwipeGestureRecognizer::Down);
    view->addGestureRecognizer(upOrDown);
}

} // namespace ViewerGestures
