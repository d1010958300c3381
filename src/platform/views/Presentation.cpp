/*
 * Shows one controller over another and takes it away again. start settles the style, links the
 * two controllers through a new Presentation, has buildViews put the views on the host, and then
 * runs the animation or finishes at once. finish runs the way back and ends in tearDown, which
 * removes the views and clears the links. Ownership runs from the presenter to the Presentation to
 * the presented controller, so destroying the presenter takes the others with it. Appearance
 * transitions are begun before the movement and ended in the done callbacks.
 */
#include "platform/views/Presentation.h"

#include "platform/foundation/Device.h"
#include "platform/views/DimmingView.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/PopoverView.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "platform/views/Window.h"

#include <QDebug>

namespace platform {

namespace {
constexpr double kDuration = 0.3;

// Prefers the window. A view outside one is followed up to its topmost superview, so the
// presentation covers the whole tree and not just the presenter's part.
View *hostFor(ViewController *presenting)
{
    View *view = presenting->view();
    if (Window *window = Window::windowOf(view))
        return window;
    while (view->superview())
        view = view->superview();
    return view;
}

void addToHost(View *host, View *view)
{
    if (auto *window = qobject_cast<Window *>(host))
        window->addOverlay(view, Window::LevelPresentation);
    else
        host->addSubview(view);
}
} // namespace

Presentation::Presentation(ViewController *presenting, ViewController *presented,
                           ViewController::ModalPresentationStyle style)
    : QObject(presenting), m_presenting(presenting), m_presented(presented), m_style(style)
{
}

Presentation::~Presentation()
{
    // Gone with its presenter: take the chrome off the window too.
    delete m_chrome.data();
    delete m_dimming.data();
}

View *Presentation::dimmingView() const
{
    return m_dimming;
}

// Climbs to the outermost container, because a full-screen presentation hides that container and
// not just the child controller that asked for it.
ViewController *Presentation::coveredController() const
{
    ViewController *covered = m_presenting;
    while (covered && covered->parentViewController())
        covered = covered->parentViewController();
    return covered;
}

void Presentation::start(ViewController *presenting, ViewController *presented, bool animated,
                         std::function<void()> completion)
{
    // A refused request returns before anything is linked or built, and its completion is not
    // called.
    if (!presenting || !presented || presented == presenting) {
        qWarning() << "present: nothing to present";
        return;
    }
    if (presenting->m_presented) {
        qWarning() << "present: the controller is already presenting another one";
        return;
    }
    if (presented->m_presenting || presented->parentViewController()) {
        qWarning() << "present: the controller is already shown elsewhere";
        return;
    }
    using Style = ViewController::ModalPresentationStyle;
    Style style = presented->modalPresentationStyle();
    if (style == Style::FormSheet && !Device::isPad())
        style = Style::FullScreen;
    if (style == Style::Popover) {
        PopoverPresentation *popover = presented->popoverPresentationController();
        // Without a delegate, a plain one on the stack supplies the default answer: a popover on a
        // pad, full screen elsewhere. This comes before the Custom check, so a delegate that
        // answers Custom still gets its animator looked up.
        PopoverPresentationDelegate fallback;
        style = popover->delegate() ? popover->delegate()->adaptivePresentationStyle(popover)
                                    : fallback.adaptivePresentationStyle(popover);
    }

    ViewControllerAnimatedTransitioning *animator = nullptr;
    if (style == Style::Custom) {
        if (ViewControllerTransitioningDelegate *delegate = presented->transitioningDelegate())
            animator = delegate->animationControllerForPresentedController(presented, presenting, presenting);
        // Custom without an animator becomes full screen, so a presentation that keeps the Custom
        // style has an animator for its way in.
        if (!animator)
            style = Style::FullScreen;
    }

    auto *presentation = new Presentation(presenting, presented, style);
    // Reparenting hands the presented controller to the presentation. The three links below are
    // what the checks above, finish and tearDown rely on, and tearDown clears them.
    presented->setParent(presentation);
    presenting->m_presented = presented;
    presented->m_presenting = presenting;
    presented->m_presentation = presentation;

    View *host = hostFor(presenting);
    presentation->m_host = host;
    presentation->buildViews(host);

    // Full screen is the one style that reports the presenter's side as disappearing; under the
    // others the screen below stays in view.
    ViewController *covered = style == Style::FullScreen ? presentation->coveredController() : nullptr;
    if (covered)
        covered->beginAppearanceTransition(false, animated);
    presented->beginAppearanceTransition(true, animated);

    // The presentation can be destroyed while the animation runs. Then done returns early, and the
    // completion is dropped too.
    QPointer<Presentation> guard(presentation);
    auto done = [guard, covered = QPointer<ViewController>(covered), completion = std::move(completion)](bool) {
        if (!guard)
            return;
        if (guard->m_presented)
            guard->m_presented->endAppearanceTransition();
        if (covered)
            covered->endAppearanceTransition();
        if (completion)
            completion();
    };

    if (animator) {
        runCustomTransition(presentation->m_chrome, presenting, presented, host->bounds(), animated, animator, nullptr,
                            done);
        return;
    }
    // A sheet or bubble moves as a whole with its content inside. Full screen has no chrome, so
    // the controller's own view moves.
    View *moving = presentation->m_chrome ? presentation->m_chrome.data() : presented->view();
    if (!animated) {
        // Without animation the completion runs before start returns.
        done(true);
        return;
    }
    // The bubble fades in where it stands, since sliding would take its arrow away from the
    // anchor.
    if (style == Style::Popover) {
        moving->setAlpha(0);
        View::animate(kDuration, [moving] { moving->setAlpha(1); }, done);
        return;
    }
    const QRectF target = moving->frame();
    // Starts one host height below its place and slides up: in a host 480 high, a view meant for y
    // 0 starts at y 480.
    moving->setFrame(target.translated(0, host->bounds().height()));
    DimmingView *dimming = presentation->m_dimming;
    if (dimming)
        dimming->setAlpha(0);
    View::animate(kDuration, [moving, target, dimming] {
        moving->setFrame(target);
        if (dimming)
            dimming->setAlpha(1);
    }, done);
}

void Presentation::buildViews(View *host)
{
    using Style = ViewController::ModalPresentationStyle;
    View *content = m_presented->view();
    const QRectF area = host->bounds();
    if (m_style == Style::Custom) {
        // The animators place the presented view in this container; the screen below stays.
        m_chrome = new View(area);
        m_chrome->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        addToHost(host, m_chrome);
        // A view without a size of its own covers the screen, as a full-screen one would.
        if (content->frame().isEmpty())
            content->setFrame(area);
        return;
    }
    if (m_style == Style::FullScreen) {
        content->setFrame(area);
        content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        // Without a colour of its own, the view would let the screen below show through.
        if (!content->backgroundColor().isValid())
            content->setBackgroundColor(QColor(Qt::white));
        addToHost(host, content);
        return;
    }

    m_dimming = new DimmingView;
    m_dimming->setFrame(area);
    m_dimming->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addToHost(host, m_dimming);

    if (m_style == Style::FormSheet) {
        m_dimming->setBackgroundColor(QColor(0, 0, 0, 102));
        const QSizeF preferred = m_presented->preferredContentSize();
        const QSizeF size = preferred.isEmpty() ? formSheetSize : preferred;
        // Centred in the area: a preferred size of 400 by 300 in an area of 1000 by 800 at the
        // origin puts the sheet at (300, 250).
        auto *sheet = new View(QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size));
        sheet->setCornerRadius(10);
        sheet->setClipsToBounds(true);
        sheet->setBackgroundColor(QColor(Qt::white));
        // All four margins are flexible and the size is not, so a resized host moves the sheet
        // without stretching it.
        sheet->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin
                                   | View::FlexibleBottomMargin);
        content->setFrame(sheet->bounds());
        content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        sheet->addSubview(content);
        m_chrome = sheet;
        addToHost(host, sheet);
        return;
    }

    // A popover: the dimming view stays clear and turns outside taps into dismissals. It covers
    // the host, so its layout after a resize places the bubble at the anchor again.
    m_dimming->setTapHandler([this] { outsideTap(); });
    m_dimming->setLayoutHooks({}, [guard = QPointer<Presentation>(this)] {
        if (guard)
            guard->layOutPopover();
    });
    auto *bubble = new PopoverView;
    bubble->addSubview(content);
    m_chrome = bubble;
    addToHost(host, bubble);
    layOutPopover();
    // A preferred size that changes while the popover shows places the bubble again. With this
    // object as context, the connection ends when the presentation is destroyed.
    connect(m_presented, &ViewController::preferredContentSizeChanged, this, [this] { layOutPopover(); });
    PopoverPresentation *popover = m_presented->popoverPresentationController();
    connect(popover, &PopoverPresentation::backgroundColorChanged, bubble,
            [bubble, popover] { bubble->setFillColor(popover->backgroundColor()); });
}

void Presentation::layOutPopover()
{
    // The cast gives null when the chrome is not a bubble, or is gone, and nothing is laid out.
    auto *bubble = qobject_cast<PopoverView *>(m_chrome.data());
    if (!bubble || !m_presented || !m_host)
        return;
    PopoverPresentation *popover = m_presented->popoverPresentationController();
    const QSizeF preferred = m_presented->preferredContentSize();
    const QSizeF size = preferred.isEmpty() ? PopoverPresentation::defaultContentSize : preferred;
    const auto placement = PopoverPresentation::place(m_host->bounds(), popover->anchorRect(m_host), size,
                                                      popover->permittedArrowDirections());
    popover->setPlacement(placement);
    bubble->setPlacement(placement);
    bubble->setFillColor(popover->backgroundColor());
    // Has to follow the bubble's setPlacement, which works out the contentRect read here.
    m_presented->view()->setFrame(bubble->contentRect());
}

void Presentation::outsideTap()
{
    if (m_dismissing || !m_presented)
        return;
    PopoverPresentation *popover = m_presented->popoverPresentationController();
    PopoverPresentationDelegate *delegate = popover ? popover->delegate() : nullptr;
    if (delegate && !delegate->popoverShouldDismiss(popover))
        return;
    // The popover belongs to the presented controller and may be gone when the completion runs, so
    // it is held by a guarded pointer. The delegate is a plain pointer and must outlive the
    // dismissal.
    QPointer<PopoverPresentation> guard(popover);
    finish(true, [guard, delegate] {
        if (delegate)
            delegate->popoverDidDismiss(guard);
    });
}

void Presentation::finish(bool animated, std::function<void()> completion)
{
    // A second call during a dismissal does nothing, and its completion is not called.
    if (m_dismissing || !m_presented)
        return;
    // Whatever the presented controller presents goes first, at once.
    if (ViewController *above = m_presented->presentedViewController())
        above->m_presentation->finish(false, {});
    // Set before the appearance calls below, so that a call back into finish from them returns at
    // the top.
    m_dismissing = true;

    using Style = ViewController::ModalPresentationStyle;
    ViewController *covered = m_style == Style::FullScreen ? coveredController() : nullptr;
    m_presented->beginAppearanceTransition(false, animated);
    if (covered)
        covered->beginAppearanceTransition(true, animated);

    QPointer<Presentation> guard(this);
    // The links are cleared before the completion runs, so it can present again from the same
    // controller. Unlike in start, the completion still runs if the presentation is gone.
    auto done = [guard, covered = QPointer<ViewController>(covered), completion = std::move(completion)](bool) {
        if (guard)
            guard->tearDown();
        if (covered)
            covered->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (m_style == Style::Custom) {
        ViewControllerTransitioningDelegate *delegate = m_presented->transitioningDelegate();
        // With no animator for the way out, a Custom presentation falls through to the slide
        // below, which moves its container.
        if (ViewControllerAnimatedTransitioning *animator =
                delegate ? delegate->animationControllerForDismissedController(m_presented) : nullptr) {
            runCustomTransition(m_chrome, m_presented, m_presenting, m_presenting ? m_presenting->view()->frame() : QRectF(),
                                animated, animator, nullptr, done);
            return;
        }
    }
    View *moving = m_chrome ? m_chrome.data() : m_presented->view();
    if (!animated) {
        done(true);
        return;
    }
    DimmingView *dimming = m_dimming;
    if (m_style == Style::Popover) {
        View::animate(kDuration, [moving] { moving->setAlpha(0); }, done);
        return;
    }
    // Reverses the entrance: one host height down, while the dimming fades if there is one.
    const QRectF away = moving->frame().translated(0, m_host ? m_host->bounds().height() : 0);
    View::animate(kDuration, [moving, away, dimming] {
        moving->setFrame(away);
        if (dimming)
            dimming->setAlpha(0);
    }, done);
}

void Presentation::tearDown()
{
    ViewController *presented = m_presented;
    if (presented) {
        // The check avoids loading a view merely to remove it.
        if (presented->isViewLoaded())
            presented->view()->removeFromSuperview();
        presented->endAppearanceTransition();
        presented->m_presenting = nullptr;
        presented->m_presentation = nullptr;
    }
    if (m_presenting)
        m_presenting->m_presented = nullptr;
    if (m_chrome) {
        m_chrome->removeFromSuperview();
        // Deleted later and not here, because a dismissal without animation can be called from a
        // handler in one of these views, which is then still running.
        m_chrome->deleteLater();
    }
    if (m_dimming) {
        m_dimming->removeFromSuperview();
        m_dimming->deleteLater();
    }
    // The presented controller is a QObject child of this presentation and goes with it.
    deleteLater();
}

} // namespace platform
