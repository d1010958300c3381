#pragma once

#include <QRectF>

namespace platform {
class Label;
class View;
}

// What the notice banner and the info block are built on: a content view filling the host and
// a many-line label in the notice font inside it.
struct NoticeContent {
    platform::View *contentView;
    platform::Label *label;

    // Gives `host` its first frame and fills it.
    static NoticeContent make(platform::View *host, const QRectF &frame);
};
