#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly: when the delegate is a QObject (a screen), it reads as none once that
// object is gone; other delegates are plain pointers their owner keeps alive.
template <typename T>
class WeakDelegate {
public:
    void set(T *delegate)
    {
        m_delegate = delegate;
        m_guard = dynamic_cast<QObject *>(delegate);
        m_guarded = m_guard != nullptr;
    }
    T *get() const { return m_guarded && !m_guard ? nullptr : m_delegate; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
