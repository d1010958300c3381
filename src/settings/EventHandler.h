#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>

// Lets a registration end without knowing the value type of its event handler.
class EventHandlerProtocol {
public:
    virtual ~EventHandlerProtocol() = default;
    virtual void removeHandler(std::uint64_t token) = 0;
};

// One registration with an event handler. It ends when invalidate() is called or the last
// reference to the token goes; the token never keeps its event handler alive.
class EventHandlerToken {
public:
    EventHandlerToken(std::weak_ptr<EventHandlerProtocol> handler, std::uint64_t token);
    ~EventHandlerToken();
    EventHandlerToken(const EventHandlerToken &) = delete;
    EventHandlerToken &operator=(const EventHandlerToken &) = delete;

    std::uint64_t token() const { return m_token; }
    void invalidate();

private:
    std::weak_ptr<EventHandlerProtocol> m_handler;
    std::uint64_t m_token;
};

using EventHandlerTokenPtr = std::shared_ptr<EventHandlerToken>;

// The payload of a settings item's change event.
template <typename T>
struct EventHandlerValueChange {
    T oldValue;
    T newValue;
};

template <typename T>
class EventHandler;

namespace eventhandler_detail {
// Readable type name for lock names ("EventHandler<EventHandlerValueChange<bool> >").
QString demangledTypeName(const std::type_info &type);
} // namespace eventhandler_detail

// A typed multicast event. Closures registered without a queue run at once on the notifying
// thread; those with a queue are submitted to it. The table of registrations lives in a shared
// core so that tokens can refer to it weakly; closures never run under the lock.
template <typename T>
class EventHandlerBase {
public:
    using Handler = std::function<void(const T &)>;

    struct HandlerData {
        platform::DispatchQueue *queue = nullptr;
        Handler handler;
    };

    explicit EventHandlerBase(const QString &name = {})
        : m_core(std::make_shared<Core>())
    {
        m_core->lockName = (name.isNull() ? eventhandler_detail::demangledTypeName(typeid(EventHandler<T>))
                                          : name)
            + QStringLiteral(".accessLock");
    }
    virtual ~EventHandlerBase() = default;
    EventHandlerBase(const EventHandlerBase &) = delete;
    EventHandlerBase &operator=(const EventHandlerBase &) = delete;

    void notify(const T &value) const
    {
        std::map<std::uint64_t, HandlerData> handlers;
        {
            std::lock_guard lock(m_core->accessLock);
            handlers = m_core->handlers;
        }
        for (const auto &[token, data] : handlers) {
            Q_UNUSED(token);
            if (data.queue) {
                Handler handler = data.handler;
                data.queue->async([handler, value] { handler(value); });
            } else {
                data.handler(value);
            }
        }
    }

    void removeHandler(std::uint64_t token) { m_core->removeHandler(token); }

    std::uint64_t tokenGenerator() const
    {
        std::lock_guard lock(m_core->accessLock);
        return m_core->tokenGenerator;
    }
    std::size_t handlerCount() const
    {
        std::lock_guard lock(m_core->accessLock);
        return m_core->handlers.size();
    }
    QString accessLockName() const { return m_core->lockName; }

protected:
    [[nodiscard]] EventHandlerTokenPtr registerHandler(platform::DispatchQueue *queue, Handler handler)
    {
        std::uint64_t number = 0;
        {
            std::lock_guard lock(m_core->accessLock);
            number = ++m_core->tokenGenerator;
            m_core->handlers[number] = HandlerData{queue, std::move(handler)};
        }
        return std::make_shared<EventHandlerToken>(std::weak_ptr<EventHandlerProtocol>(m_core), number);
    }

private:
    struct Core : EventHandlerProtocol {
        mutable std::mutex accessLock;
        QString lockName;
        std::map<std::uint64_t, HandlerData> handlers;
        std::uint64_t tokenGenerator = 0;

        void removeHandler(std::uint64_t token) override
        {
            std::lock_guard lock(accessLock);
            handlers.erase(token);
        }
    };

    std::shared_ptr<Core> m_core;
};

template <typename T>
class EventHandlerAsync : public EventHandlerBase<T> {
public:
    explicit EventHandlerAsync(const QString &name = {}) : EventHandlerBase<T>(name) {}

    // The queue, when given, must outlive the registration.
    [[nodiscard]] EventHandlerTokenPtr addHandler(platform::DispatchQueue *queue,
                                                  typename EventHandlerBase<T>::Handler handler)
    {
        return this->registerHandler(queue, std::move(handler));
    }
};

template <typename T>
class EventHandler : public EventHandlerAsync<T> {
public:
    explicit EventHandler(const QString &name = {}) : EventHandlerAsync<T>(name) {}

    using EventHandlerAsync<T>::addHandler;
    [[nodiscard]] EventHandlerTokenPtr addHandler(typename EventHandlerBase<T>::Handler handler)
    {
        return this->registerHandler(nullptr, std::move(handler));
    }
};
