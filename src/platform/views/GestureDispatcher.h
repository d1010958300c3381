#pragma once

#include "platform/views/GestureRecognizer.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace platform {


// Watches the application's mouse and wheel events and feeds them to the recognisers of the
// views under the pointer, from the deepest view up.
class GestureDispatcher : public QObject {
    Q_OBJECT
public:
    static GestureDispatcher *instance();

    // The recognisers that receive the current touch sequence.
    QList<GestureRecognizer *> participants() const;
    // A continuous recogniser has begun: the others of the sequence stop unless one of the pair
    // allows both at once.
    void recognizerFired(GestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GestureDispatcher(QObject *parent);
    static View *deepestView(QWidget *widget);
    static QList<GestureRecognizer *> recognizersFor(QWidget *widget, const QPointF &global);

    QList<QPointer<GestureRecognizer>> m_participants;
    bool m_sequenceActive = false;
    qint64 m_lastMoveTime = -1;
    QPointF m_lastMovePosition;
    qint64 m_lastWheelTime = -1;
    QPointF m_lastWheelPosition;
};

} // namespace platform
