#pragma once

#include "platform/views/View.h"

namespace platform {
class Label;
}

// The small dark box laid over a view while it waits (spinner and one line), or a notice
// (a centred message that goes by itself or when tapped). Found again by its tag, so callers
// hold only the covered view.
class ProgressView : public platform::View {
    Q_OBJECT
public:
    static constexpr int defaultTag = 901;

    // Replaces any box of that tag in `view` and returns the new one (owned by `view`).
    // A null text shows "Loading...". A null view stops with "sView not nil".
    static ProgressView *showInView(platform::View *view, const QString &text = {}, int tag = defaultTag);
    // Does nothing while the view holds a box tagged 901; over a table view the table takes
    // no touches until the notice goes.
    static void showNoticeInView(platform::View *view, const QString &text, int removeAfterSeconds);
    // Removes the first view with the tag in the view's hierarchy, then turns a table view's
    // interaction back on. A null view does nothing.
    static void removeFromView(platform::View *view, int tag = defaultTag);

    // The boxes themselves, for callers that add them on their own.
    static ProgressView *makeProgress(platform::View *view, const QString &text, int tag = defaultTag);
    static ProgressView *makeNotice(platform::View *view, const QString &text, int removeAfterSeconds);
    ~ProgressView() override;

    bool isNotice() const { return m_notice; }
    platform::Label *label() const { return m_label; }

private:
    explicit ProgressView(bool notice);
    void place(platform::View *view, const QSizeF &boxSize);

    bool m_notice = false;
    platform::Label *m_label = nullptr;
};
