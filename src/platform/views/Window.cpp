#include "platform/views/Window.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Appearance.h"
#include "platform/views/DeviceOrientation.h"
#include "platform/views/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QtGlobal>
#include <QPalette>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTransform>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {
// Kept on the view itself, so nothing has to be cleaned up when it goes.
const char *const kLevelProperty = "platform.windowLevel";

double levelProperty(const View *view)
{
    return view->property(kLevelProperty).toDouble();
}

QPointer<Window> &key()
{
    static QPointer<Window> window;
    return window;
}

// Hands the scaled window's mouse events to the widget under the pointer. Qt's own proxy keeps a
// plain pointer to that widget across the delivery, so a control whose action deletes its own
// screen (a sheet's Cancel, a row's delete) left the proxy, and then the scene, using freed
// memory. Here the pressed widget is held weakly from press to release.
class WindowProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { deliver(QEvent::MouseButtonPress, event); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override { deliver(QEvent::MouseMove, event); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override { deliver(QEvent::MouseButtonRelease, event); }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override { deliver(QEvent::MouseButtonDblClick, event); }

private:
    void deliver(QEvent::Type type, QGraphicsSceneMouseEvent *event)
    {
        QWidget *embedded = widget();
        if (!embedded) {
            event->ignore();
            return;
        }
        const QPointF inEmbedded = event->pos() - subWidgetRect(embedded).topLeft();
        // The gesture dispatcher gives a release straight to the view it pressed, so the proxy
        // may never see it. Kept, that press sent every later click to the same old widget (a
        // popover never closed from beside it): a press with no other button held starts afresh.
        const bool startsAfresh = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            && event->buttons() == event->button();
        if (startsAfresh || (type == QEvent::MouseMove && event->buttons() == Qt::NoButton))
            m_pressed = nullptr;
        // A screen taken out of the window but kept (rebuilt for a new theme) keeps its widgets
        // alive: mapping into one of them from the window would walk off its parent chain.
        if (m_pressed && m_pressed != embedded && !embedded->isAncestorOf(m_pressed))
            m_pressed = nullptr;
        QWidget *target = m_pressed;
        if (!target) {
            target = embedded->childAt(inEmbedded.toPoint());
            if (!target)
                target = embedded;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            if (!m_pressed)
                m_pressed = target;
            giveFocus(target, embedded);
        }
        QPointer<QWidget> receiver(target);
        QMouseEvent mouse(type, target->mapFrom(embedded, inEmbedded), event->scenePos(), event->screenPos(),
                          event->button(), event->buttons(), event->modifiers());
        mouse.setTimestamp(quint64(event->timestamp()));
        QApplication::sendEvent(target, &mouse);
        if (type == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
            m_pressed = nullptr;
        // The scene keeps sending this press's moves and release here.
        event->accept();
    }
    // A click focuses the first widget from the pressed one up that takes focus by click, as
    // Qt does for a window of its own (the event is sent, so Qt does not do it here).
    static void giveFocus(QWidget *pressed, QWidget *embedded)
    {
        for (QWidget *w = pressed; w; w = w->parentWidget()) {
            const QWidget *policyOf = w->focusProxy() ? w->focusProxy() : w;
            if (w->isEnabled() && (policyOf->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
                w->setFocus(Qt::MouseFocusReason);
                return;
            }
            if (w == embedded || w->isWindow())
                return;
        }
    }

    QPointer<QWidget> m_pressed;
};
} // namespace

Window::Window(QWidget *parent) : View(parent)
{
    setBackgroundColor(QColor(Qt::white));
    setFrame(QRectF(QPointF(), Device::screenSize()));
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { notifyTintChanged(); });
    m_style = paletteStyle();
    auto *shake = new QShortcut(shakeShortcut(), this);
    shake->setContext(Qt::WindowShortcut);
    connect(shake, &QShortcut::activated, this,
            [this] { sendMotionEnded(Event{EventType::Motion, EventSubtype::MotionShake}); });
    // Turning the device: the window swaps its sides, which the orientation stand-in hears.
    auto *rotate = new QShortcut(rotateShortcut(), this);
    rotate->setContext(Qt::WindowShortcut);
    connect(rotate, &QShortcut::activated, this, [this] { setSize(frame().size().transposed()); });
}

QKeySequence Window::rotateShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
}

QKeySequence Window::shakeShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
}

Window::UserInterfaceStyle Window::paletteStyle()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? UserInterfaceStyle::Dark
                                                                                 : UserInterfaceStyle::Light;
}

void Window::updateUserInterfaceStyle()
{
    const UserInterfaceStyle previous = m_style;
    m_style = paletteStyle();
    if (m_style != previous)
        traitCollectionDidChange(previous);
}

void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        updateUserInterfaceStyle();
    // The release of a key held while the keyboard goes to another window never comes here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseHeldKeys([](const HeldKey &) { return true; });
    View::changeEvent(event);
}

void Window::motionEnded(EventSubtype motion, const Event &event)
{
    Q_UNUSED(motion);
    Q_UNUSED(event);
}

void Window::traitCollectionDidChange(UserInterfaceStyle previous)
{
    Q_UNUSED(previous);
}

QColor Window::appearanceTintColor() const
{
    return Appearance::shared().values().windowTintColor;
}

Window::~Window()
{
    if (m_host) {
        // The proxy owns what it embeds: take the window back before the host goes.
        if (QGraphicsProxyWidget *proxy = graphicsProxyWidget())
            proxy->setWidget(nullptr);
        delete m_host.data();
    }
    if (m_root)
        delete m_root.data();
}

Window *Window::keyWindow()
{
    return key();
}

Window *Window::windowOf(const View *view)
{
    for (const View *v = view; v; v = v->superview()) {
        if (auto *window = qobject_cast<Window *>(const_cast<View *>(v)))
            return window;
    }
    return nullptr;
}

void Window::makeKeyAndVisible()
{
    key() = this;
    if (!isVisible())
        showFitted();
    if (!m_shown) {
        m_shown = true;
        if (m_root) {
            m_root->beginAppearanceTransition(true, false);
            m_root->endAppearanceTransition();
        }
    }
}

void Window::setRootViewController(ViewController *controller, bool animated, std::function<void()> completion)
{
    ViewController *old = m_root;
    if (controller == old) {
        if (completion)
            completion();
        return;
    }
    m_root = controller;
    if (controller) {
        controller->setParent(this);
        View *root = controller->view();
        root->setFrame(bounds());
        root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (m_shown) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        if (controller)
            controller->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> outgoing(old);
    auto swap = [this, controller, outgoing] {
        if (outgoing && outgoing->isViewLoaded())
            outgoing->view()->removeFromSuperview();
        if (controller) {
            insertSubview(controller->view(), 0);
            controller->view()->setProperty(kLevelProperty, LevelNormal);
        }
    };
    auto finish = [this, controller, outgoing, completion = std::move(completion)](bool) {
        if (m_shown) {
            if (outgoing)
                outgoing->endAppearanceTransition();
            if (controller && m_root == controller)
                controller->endAppearanceTransition();
        }
        if (outgoing)
            outgoing->deleteLater();
        if (completion)
            completion();
    };
    if (animated && old && isVisible())
        View::transition(this, 0.3, Transition::CrossDissolve, swap, finish);
    else {
        swap();
        finish(true);
    }
}

void Window::addOverlay(View *view, double level)
{
    if (!view)
        return;
    view->setProperty(kLevelProperty, level);
    int index = 0;
    for (View *sub : subviews()) {
        if (sub == view)
            continue;
        if (levelProperty(sub) > level)
            break;
        ++index;
    }
    insertSubview(view, index);
}

double Window::levelOf(const View *view) const
{
    return view ? levelProperty(view) : LevelNormal;
}

namespace {

// The controller and, from the deepest, those it presents: the one on top asks first.
bool cancelTopmostOf(ViewController *controller)
{
    QList<ViewController *> chain;
    for (ViewController *shown = controller; shown; shown = shown->presentedViewController())
        chain.prepend(shown);
    for (ViewController *shown : chain)
        if (shown->cancelByKey())
            return true;
    return false;
}

} // namespace

void Window::addKeyCommand(int key, QObject *owner, std::function<void()> action)
{
    m_keyCommands.append(KeyCommand{key, owner, std::move(action), {}, {}});
}

void Window::addKeyHoldCommand(int key, QObject *owner, std::function<bool()> press, std::function<void()> release)
{
    m_keyCommands.append(KeyCommand{key, owner, {}, std::move(press), std::move(release)});
    // Held keys come before the widget with the focus (a button, the page control), which would
    // take an arrow or Return for itself; a text field keeps them.
    qApp->installEventFilter(this);
}

void Window::removeKeyCommands(const QObject *owner)
{
    m_keyCommands.removeIf([owner](const KeyCommand &command) { return !command.owner || command.owner == owner; });
    // A key still held for a command that goes is let go, or its button would stay pressed.
    releaseHeldKeys([owner](const HeldKey &held) { return !held.owner || held.owner == owner; });
    const bool holds = std::any_of(m_keyCommands.cbegin(), m_keyCommands.cend(),
                                   [](const KeyCommand &command) { return bool(command.press); });
    if (!holds)
        qApp->removeEventFilter(this);
}

void Window::releaseHeldKeys(const std::function<bool(const HeldKey &)> &which)
{
    QList<HeldKey> released;
    for (qsizetype i = m_heldKeys.size() - 1; i >= 0; --i)
        if (which(m_heldKeys.at(i)))
            released.prepend(m_heldKeys.takeAt(i));
    for (const HeldKey &held : std::as_const(released))
        if (held.owner && held.release)
            held.release();
}

bool Window::runKeyCommand(QKeyEvent *event)
{
    // Shift stays allowed: "+" needs it on most layouts.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (auto it = m_keyCommands.crbegin(); it != m_keyCommands.crend(); ++it) {
        if (it->key != event->key() || !it->owner || !it->action)
            continue;
        const std::function<void()> action = it->action;
        action();
        return true;
    }
    return false;
}

bool Window::holdKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool held = std::any_of(m_heldKeys.cbegin(), m_heldKeys.cend(),
                                  [event](const HeldKey &key) { return key.key == event->key(); });
    if (event->type() == QEvent::KeyRelease) {
        if (!held)
            return false;
        if (!event->isAutoRepeat())
            releaseHeldKeys([event](const HeldKey &key) { return key.key == event->key(); });
        return true;
    }
    if (held)
        return true; // the window system's repeats of a held key
    if (event->isAutoRepeat())
        return false;
    // A command may add or remove commands as it runs.
    const QList<KeyCommand> commands = m_keyCommands;
    for (auto it = commands.crbegin(); it != commands.crend(); ++it) {
        if (it->key != event->key() || !it->owner || !it->press || !it->press())
            continue;
        m_heldKeys.append(HeldKey{it->key, it->owner, it->release});
        return true;
    }
    return false;
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return View::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return View::eventFilter(watched, event);
    for (QWidget *up = widget; up && up != this; up = up->parentWidget())
        if (up->inherits("QLineEdit") || up->inherits("QTextEdit") || up->inherits("QPlainTextEdit")
            || up->inherits("QAbstractSpinBox"))
            return View::eventFilter(watched, event);
    if (holdKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return View::eventFilter(watched, event);
}

void Window::keyPressEvent(QKeyEvent *event)
{
    if (runKeyCommand(event)) {
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        View::keyPressEvent(event);
        return;
    }
    // Overlays from the top (alerts, sheets), each with what it presents, then the root's chain.
    const QList<View *> layers = subviews();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (levelProperty(*it) <= LevelNormal)
            continue;
        ViewController *owner = (*it)->viewController();
        for (View *sub : (*it)->subviews())
            if (!owner)
                owner = sub->viewController();
        if (owner && cancelTopmostOf(owner)) {
            event->accept();
            return;
        }
    }
    if (cancelTopmostOf(m_root)) {
        event->accept();
        return;
    }
    View::keyPressEvent(event);
}

View *Window::topOverlay() const
{
    for (auto it = subviews().crbegin(); it != subviews().crend(); ++it) {
        if (levelProperty(*it) > LevelNormal)
            return *it;
    }
    return nullptr;
}

void Window::setSize(const QSizeF &size)
{
    if (size == frame().size())
        return;
    if (m_root)
        m_root->viewWillTransitionToSize(size);
    setFrame(QRectF(frame().topLeft(), size));
    if (isVisible()) {
        if (m_fitsScreen)
            showFitted();
        else
            resize(size.toSize());
    }
    Q_EMIT sizeChanged(size);
    DeviceOrientation::windowSizeDidChange(size);
}

// Qt's painter never draws below a device pixel ratio of 1, so Qt's own scaling under 1 leaves
// every view drawn at full size into a smaller backing store (content cut off and misplaced).
// A window too large for the screen is shown instead in a graphics view that scales it as a
// whole; input comes back through the same transform.
void Window::showFitted()
{
    QScreen *screen = m_host ? m_host->screen() : QGuiApplication::primaryScreen();
    // The offscreen platform has no screen a person looks at.
    if (m_fitsScreen && screen && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // The available area still holds the window manager's title bar and borders: those of a
        // host already shown, else the style's title bar as an estimate.
        QSize frameMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
        if (m_host && m_host->isVisible())
            frameMargins = m_host->frameGeometry().size() - m_host->size();
        showFitting(screen->availableGeometry().size() - frameMargins);
    }
    else
        showFitting(QSizeF());
    // A window scaled to fit is shown by its host, after the window itself.
    if (m_fitsScreen)
        followScreenScale();
}

void Window::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    if (m_fitsScreen)
        followScreenScale();
}

void Window::followScreenScale()
{
    QWidget *top = m_host ? static_cast<QWidget *>(m_host.data()) : this;
    QWindow *native = top->windowHandle();
    if (!native || native == m_scaleSource)
        return;
    if (m_scaleSource)
        disconnect(m_scaleSource, &QWindow::screenChanged, this, nullptr);
    m_scaleSource = native;
    connect(native, &QWindow::screenChanged, this, [this](QScreen *screen) { takeScaleOf(screen); });
    takeScaleOf(native->screen());
}

void Window::takeScaleOf(const QScreen *screen)
{
    if (!screen || screen->devicePixelRatio() == Device::scale())
        return;
    Device::setScale(screen->devicePixelRatio());
    NotificationCenter::defaultCenter().post(Device::scaleDidChangeNotification, this);
    update();
}

void Window::showFitting(const QSizeF &available)
{
    const QSizeF size = frame().size();
    const Device::WindowFit fit = Device::fitWindow(size, available);
    if (!m_host && fit.scale >= 1.0) {
        resize(size.toSize());
        show();
        return;
    }
    if (!m_host) {
        // A graphics view cannot show a hardware-drawn web view: the engine made the window a
        // native one of its own, unscaled over the host, which then showed nothing new. Web
        // views made from now on draw in software, into the scaled picture.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        hide();
        auto *host = new QGraphicsView;
        host->setWindowTitle(windowTitle());
        host->setFrameShape(QFrame::NoFrame);
        host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        host->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        host->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        host->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        auto *scene = new QGraphicsScene(host);
        host->setScene(scene);
        resize(size.toSize());
        auto *proxy = new WindowProxy;
        proxy->setWidget(this);
        scene->addItem(proxy);
        m_host = host;
    }
    resize(size.toSize());
    show(); // the proxy follows the window's own visibility
    // The proxy takes the widget's place: a window shown on its own before sat where the window
    // manager put it, which shifted the whole drawing and cut off its far edges.
    if (QGraphicsProxyWidget *proxy = graphicsProxyWidget())
        proxy->setPos(0, 0);
    m_host->scene()->setSceneRect(QRectF(QPointF(), size));
    m_host->setTransform(QTransform::fromScale(fit.scale, fit.scale));
    m_host->setFixedSize(fit.size);
    m_host->show();
}

void Window::applyDeviceSize()
{
    setSize(Device::screenSize());
}

} // namespace platform
