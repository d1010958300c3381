#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <optional>

// The values of one configuration, read on first use (from the deployment configuration and the
// environment, by `load`) and then handed out under a lock; tests and the demo change them, and
// reset() has them read again. Any thread may ask. Made constant-initialised (constinit), it is
// there before any static constructor could ask for a value.
template <typename Values>
class CachedConfiguration {
public:
    using Load = Values (*)();

    constexpr explicit CachedConfiguration(Load load) : m_load(load) {}
    CachedConfiguration(const CachedConfiguration &) = delete;
    CachedConfiguration &operator=(const CachedConfiguration &) = delete;

    template <typename T>
    T value(T Values::*field)
    {
        QMutexLocker lock(&m_mutex);
        return loaded().*field;
    }

    template <typename T>
    void setValue(T Values::*field, const T &value)
    {
        QMutexLocker lock(&m_mutex);
        loaded().*field = value;
    }

    // Several values changed at once, under one lock.
    template <typename Change>
    void change(Change &&apply)
    {
        QMutexLocker lock(&m_mutex);
        apply(loaded());
    }

    void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_values.reset();
    }

private:
    Values &loaded()
    {
        if (!m_values)
            m_values = m_load();
        return *m_values;
    }

    QMutex m_mutex;
    std::optional<Values> m_values;
    Load m_load;
};
