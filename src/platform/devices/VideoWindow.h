#pragma once

#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QPointer>
#include <QRectF>
#include <QString>

class QKeyEvent;

namespace platform {

class WebView;

// Windows tell when one became visible or hidden; the notification's sender is the window and
// its userInfo names the window's class under windowClassKey.
inline const QString windowDidBecomeVisibleNotification = QStringLiteral("WindowDidBecomeVisibleNotification");
inline const QString windowDidBecomeHiddenNotification = QStringLiteral("WindowDidBecomeHiddenNotification");
inline const QString windowClassKey = QStringLiteral("windowClass");
// The class a plain window names, as against a window of its own kind (a subclass).
inline const QString plainWindowClass = QStringLiteral("platform::Window");

// The full-screen video player a page's video goes to: it shows the page's web view over the
// whole window, with the page's player filling it, and a close button. It stands in for the
// plain window a phone shows its video player in, and posts the window notifications as one.
// Escape or the close button closes it and gives the web view back to where it was.
class VideoWindow : public View {
    Q_OBJECT
public:
    // Null when the web view is in no window.
    static VideoWindow *present(WebView *webView);
    ~VideoWindow() override;

    void close();
    WebView *webView() const { return m_webView; }
    Button *closeButton() const { return m_closeButton; }

protected:
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit VideoWindow(WebView *webView);

    QPointer<WebView> m_webView;
    QPointer<View> m_formerSuperview;
    QRectF m_formerFrame;
    int m_formerIndex = -1;
    QPointer<Button> m_closeButton;
    bool m_closed = false;
};

} // namespace platform
