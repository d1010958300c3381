#include "platform/views/GestureDispatcher.h"

#include "platform/views/GestureRecognizer.h"
#include "platform/views/View.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace platform {

GestureDispatcher *GestureDispatcher::instance()
{
    static QPointer<GestureDispatcher> dispatcher;
    if (!dispatcher && QCoreApplication::instance()) {
        dispatcher = new GestureDispatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(dispatcher);
    }
    return dispatcher;
}

GestureDispatcher::GestureDispatcher(QObject *parent) : QObject(parent) {}

QList<GestureRecognizer *> GestureDispatcher::participants() const
{
    QList<GestureRecognizer *> list;
    for (const auto &recognizer : m_participants) {
        if (recognizer)
            list.append(recognizer);
    }
    return list;
}

View *GestureDispatcher::deepestView(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<View *>(w))
            return view;
    }
    return nullptr;
}

QList<GestureRecognizer *> GestureDispatcher::recognizersFor(QWidget *widget, const QPointF &global)
{
    QList<GestureRecognizer *> found;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        auto *view = qobject_cast<View *>(w);
        if (!view)
            continue;
        const QPointF local = view->mapFromGlobal(global) + view->bounds().topLeft();
        for (GestureRecognizer *recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            if (recognizer->delegate() && !recognizer->delegate()->gestureRecognizerShouldReceiveTouch(recognizer, local))
                continue;
            found.append(recognizer);
        }
    }
    return found;
}

bool GestureDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A press travels up to the parents as copies; the sequence starts once.
        if (mouse->button() != Qt::LeftButton || m_sequenceActive || !widget)
            break;
        m_sequenceActive = true;
        m_lastMoveTime = -1;
        m_participants.clear();
        const QPointF global = mouse->globalPosition();
        View *touched = deepestView(widget);
        for (GestureRecognizer *recognizer : recognizersFor(widget, global)) {
            recognizer->m_touchedView = touched;
            m_participants.append(recognizer);
        }
        for (GestureRecognizer *recognizer : participants())
            recognizer->handlePress(global, qint64(mouse->timestamp()));
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_sequenceActive || !qobject_cast<QWidget *>(watched))
            break;
        const qint64 time = qint64(mouse->timestamp());
        if (time == m_lastMoveTime && mouse->globalPosition() == m_lastMovePosition)
            break;
        m_lastMoveTime = time;
        m_lastMovePosition = mouse->globalPosition();
        for (GestureRecognizer *recognizer : participants())
            recognizer->handleMove(mouse->globalPosition(), time);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_sequenceActive || !qobject_cast<QWidget *>(watched))
            break;
        m_sequenceActive = false;
        const QList<GestureRecognizer *> list = participants();
        m_participants.clear();
        for (GestureRecognizer *recognizer : list)
            recognizer->handleRelease(mouse->globalPosition(), qint64(mouse->timestamp()));
        for (GestureRecognizer *recognizer : list)
            recognizer->handleSequenceEnd();
        break;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            break;
        // Copies of one wheel event travel up to the parents; handle it once.
        const qint64 time = qint64(wheel->timestamp());
        if (time == m_lastWheelTime && wheel->globalPosition() == m_lastWheelPosition)
            break;
        m_lastWheelTime = time;
        m_lastWheelPosition = wheel->globalPosition();
        bool used = false;
        View *touched = deepestView(widget);
        for (GestureRecognizer *recognizer : recognizersFor(widget, wheel->globalPosition())) {
            recognizer->m_touchedView = touched;
            used = recognizer->handleWheel(wheel->globalPosition(), wheel->angleDelta(), wheel->modifiers(), time) || used;
        }
        if (used)
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GestureDispatcher::recognizerFired(GestureRecognizer *recognizer)
{
    // A discrete gesture leaves the others alone (a single tap does not stop a double tap);
    // a continuous one that begins takes the touches for itself.
    if (recognizer->state() != GestureRecognizer::State::Began)
        return;
    for (GestureRecognizer *other : participants()) {
        if (other == recognizer)
            continue;
        if (recognizer->delegate()
            && recognizer->delegate()->gestureRecognizerShouldRecognizeSimultaneously(recognizer, other))
            continue;
        if (other->delegate() && other->delegate()->gestureRecognizerShouldRecognizeSimultaneously(other, recognizer))
            continue;
        if (other->state() == GestureRecognizer::State::Possible && !other->m_pending)
            other->applyState(GestureRecognizer::State::Failed);
        else if (other->state() == GestureRecognizer::State::Began || other->state() == GestureRecognizer::State::Changed)
            other->applyState(GestureRecognizer::State::Cancelled);
    }
}

} // namespace platform
