#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

class ClockTimer;

// Calls a screen schedules for later under a name, on the event clock: scheduling a name again
// replaces its pending call, and a name or all of them can be cancelled before they run. The
// calls die with their owner.
class DelayedCalls : public QObject {
    Q_OBJECT
public:
    explicit DelayedCalls(QObject *owner);

    void perform(const QString &name, double seconds, std::function<void()> call);
    void cancel(const QString &name);
    void cancelAll();
    bool isPending(const QString &name) const;

private:
    QHash<QString, ClockTimer *> m_timers;
};

} // namespace platform
