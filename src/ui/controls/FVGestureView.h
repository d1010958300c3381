#pragma once

#include "platform/views/View.h"

// A view whose touches only its own recognisers may act on: those of enclosing views
// (a scroll view's pan, a container's swipe) cannot begin for touches on it.
class FVGestureView : public platform::View {
    Q_OBJECT
public:
    using platform::View::View;

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;
};
