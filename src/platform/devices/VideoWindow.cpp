/*
 * Moves a web view out of its place in the view tree into an overlay that covers its window, and
 * puts it back on closing. The constructor records where the web view was before taking it over,
 * and close() uses that record once. The overlay schedules its own deletion in close(), so a
 * pointer kept to it must be a guarded one.
 */
#include "platform/devices/VideoWindow.h"

#include "platform/devices/WebView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/Window.h"

#include <QColor>
#include <QKeyEvent>
#include <QVariantMap>
#include <algorithm>

namespace platform {

namespace {

// Above presented screens, below progress boxes and alerts.
constexpr double videoWindowLevel = Window::LevelPresentation + 0.5;

// The page's player fills the window; the app's page itself stays as it was written.
const char *fillingStyleScript = R"JS((function () {
  var style = document.createElement('style');
  style.textContent = 'html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }'
    + ' #player, iframe, video { position: fixed !important; left: 0 !important; top: 0 !important;'
    + ' width: 100% !important; height: 100% !important; }';
  document.head.appendChild(style);
})();)JS";

} // namespace

VideoWindow *VideoWindow::present(WebView *webView)
{
    // Looked up before the constructor runs, since that takes the web view out of this window's
    // tree.
    Window *window = webView ? Window::windowOf(webView) : nullptr;
    if (!window)
        return nullptr;
    auto *videoWindow = new VideoWindow(webView);
    window->addOverlay(videoWindow, videoWindowLevel);
    videoWindow->setFrame(window->bounds());
    videoWindow->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    videoWindow->setFocus(Qt::OtherFocusReason);
    NotificationCenter::defaultCenter().post(windowDidBecomeVisibleNotification, videoWindow,
                                             {{windowClassKey, plainWindowClass}});
    return videoWindow;
}

VideoWindow::VideoWindow(WebView *webView) : m_webView(webView)
{
    setBackgroundColor(Qt::black);
    setFocusPolicy(Qt::StrongFocus);
    // Superview, frame and index must be read before removeFromSuperview(), which ends the
    // relation they describe.
    m_formerSuperview = webView->superview();
    m_formerFrame = webView->frame();
    if (m_formerSuperview)
        m_formerIndex = int(m_formerSuperview->subviews().indexOf(webView));
    webView->removeFromSuperview();
    addSubview(webView);
    // The style element belongs to the document loaded now; a document loaded later does not get
    // it.
    webView->evaluateJavaScript(QString::fromUtf8(fillingStyleScript), {});

    m_closeButton = new Button(Button::Type::System);
    m_closeButton->setTitle(localized(QStringLiteral("Done")));
    m_closeButton->setTitleColor(Qt::white);
    m_closeButton->setBackgroundColor(QColor(0, 0, 0, 140));
    m_closeButton->setCornerRadius(6);
    m_closeButton->addAction(Control::TouchUpInside, [this](Control *) { close(); });
    addSubview(m_closeButton);
}

VideoWindow::~VideoWindow() = default;

void VideoWindow::layoutSubviews()
{
    View::layoutSubviews();
    // After close() has handed the web view back, a late layout must not resize it in its old
    // place.
    if (m_webView && m_webView->superview() == this)
        m_webView->setFrame(bounds());
    m_closeButton->setFrame(QRectF(12, 12 + 32, 72, 32));
    m_closeButton->raise();
}

void VideoWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    View::keyPressEvent(event);
}

void VideoWindow::close()
{
    if (m_closed)
        return;
    // Set before anything else, so a repeated call, such as one from an observer of the
    // notification below, returns at once.
    m_closed = true;
    // The web view goes back first, so whoever hears "hidden" finds it where it was.
    if (m_webView && m_webView->superview() == this) {
        m_webView->removeFromSuperview();
        // Null when there was no superview or it has since been destroyed; the web view then has
        // no place to return to and is deleted.
        if (m_formerSuperview) {
            m_formerSuperview->insertSubview(m_webView, std::max(0, m_formerIndex));
            m_webView->setFrame(m_formerFrame);
        } else {
            m_webView->deleteLater();
        }
    }
    removeFromSuperview();
    NotificationCenter::defaultCenter().post(windowDidBecomeHiddenNotification, this,
                                             {{windowClassKey, plainWindowClass}});
    // Deferred because close() can run inside the close button's own action or this view's key
    // handler.
    deleteLater();
}

} // namespace platform
