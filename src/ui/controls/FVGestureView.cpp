/*
 * Lets a gesture begin only when its recogniser is attached to this view itself.
 */
#include "ui/controls/FVGestureView.h"

#include "platform/views/GestureRecognizer.h"

bool FVGestureView::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    return gestureRecognizers().contains(recognizer);
}
