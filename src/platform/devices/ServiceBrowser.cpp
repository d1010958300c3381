/*
 * Finds DNS-SD services through avahi and reports them to a delegate, unless an installed factory
 * supplies another browser. A search builds a poll, a client and a service browser, then starts
 * the poll thread. From there browsed() fills the table of names seen, which resolve() needs to
 * open a resolver, and resolved() or a timer ends that resolver. The avahi callbacks hand their
 * results over as closures queued on the main thread. The main thread touches the two tables only
 * with the poll's lock held or the poll thread not running.
 */
#include "platform/devices/ServiceBrowser.h"

#include "platform/foundation/DispatchQueue.h"

#include <QHash>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <mutex>

namespace platform {

namespace {

std::mutex &browserFactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A function-local static exists as soon as it is asked for, even during static initialisation
// elsewhere. Access it with browserFactoryMutex() held.
ServiceBrowser::Factory &installedBrowserFactory()
{
    static ServiceBrowser::Factory factory;
    return factory;
}

// Browsing through the avahi daemon. Avahi calls back on its poll thread, holding the poll's
// lock; everything the delegate hears is posted to the main thread, where the browser lives.
class AvahiBrowser final : public ServiceBrowser {
public:
    explicit AvahiBrowser(Delegate &delegate) : m_delegate(delegate), m_alive(std::make_shared<bool>(true)) {}
    // The poll thread has to end before the members go, since its callbacks hold a raw pointer to
    // this object. Closures still queued find m_alive expired and do nothing.
    ~AvahiBrowser() override
    {
        *m_alive = false;
        release();
    }

    void searchForServicesOfType(const QString &type) override
    {
        // A search already set up is kept, so changing the type takes a stop() first.
        if (m_poll)
            return;
        m_type = type;
        m_poll = avahi_threaded_poll_new();
        int error = 0;
        if (m_poll)
            m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0), &clientChanged, this,
                                        &error);
        if (!m_client) {
            // Without a poll no client was attempted and `error` is still 0, so the out-of-memory
            // code supplies the text.
            fail(QString::fromUtf8(avahi_strerror(m_poll ? error : AVAHI_ERR_NO_MEMORY)));
            return;
        }
        // Made before the poll thread starts, so the lock is not needed yet. The null domain
        // selects the default one.
        m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.toUtf8().constData(),
                                              nullptr, AvahiLookupFlags(0), &browsed, this);
        if (!m_browser || avahi_threaded_poll_start(m_poll) < 0) {
            // The error text is read before fail() runs, because fail() frees the client it comes
            // from.
            fail(QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client))));
            return;
        }
        m_started = true;
    }

    void resolve(const QString &name, std::chrono::seconds timeout) override
    {
        if (!m_started)
            return;
        avahi_threaded_poll_lock(m_poll);
        // The poll thread can change both tables, and `seen` points into one of them, so the lock
        // is held until the resolver is made and stored.
        const auto seen = m_seen.constFind(name);
        if (seen != m_seen.cend() && !m_resolvers.contains(name)) {
            AvahiServiceResolver *resolver = avahi_service_resolver_new(
                m_client, seen->interface, seen->protocol, name.toUtf8().constData(), m_type.toUtf8().constData(),
                seen->domain.constData(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &resolved, this);
            if (resolver)
                m_resolvers.insert(name, resolver);
            else
                post([name](AvahiBrowser &self) {
                    self.m_delegate.serviceNotResolved(self, name, QStringLiteral("cannot resolve"));
                });
        }
        avahi_threaded_poll_unlock(m_poll);
        std::weak_ptr<bool> alive = m_alive;
        // An answer does not cancel this timer; whoever removes the table entry first reports the
        // outcome. With a timeout of 5 seconds and an answer after 2, resolved() has removed the
        // entry, so take() gives null at 5 and the delegate hears nothing more.
        DispatchQueue::main().after(timeout, [this, alive, name] {
            if (alive.expired() || !m_started)
                return;
            avahi_threaded_poll_lock(m_poll);
            AvahiServiceResolver *resolver = m_resolvers.take(name);
            if (resolver)
                avahi_service_resolver_free(resolver);
            // Unlocked before the delegate is told, because it may call resolve(), which takes the
            // lock, or stop(), which waits for the poll thread.
            avahi_threaded_poll_unlock(m_poll);
            if (resolver)
                m_delegate.serviceNotResolved(*this, name, QStringLiteral("timed out"));
        });
    }

    void stop() override
    {
        if (!m_poll)
            return;
        release();
        // Posted rather than called, so the delegate hears it after stop() has returned, and not
        // at all if the browser is destroyed first.
        post([](AvahiBrowser &self) { self.m_delegate.browserStopped(self); });
    }

    bool isSearching() const override { return m_started; }
    QString type() const override { return m_type; }

private:
    struct Seen {
        AvahiIfIndex interface;
        AvahiProtocol protocol;
        QByteArray domain;
    };

    // Queues a call for the main thread, from either thread. Testing the weak pointer without
    // locking it is enough when the browser is also destroyed on the main thread, as nothing can
    // then come between the test and the call.
    void post(std::function<void(AvahiBrowser &)> call)
    {
        std::weak_ptr<bool> alive = m_alive;
        DispatchQueue::main().async([this, alive, call = std::move(call)] {
            if (!alive.expired())
                call(*this);
        });
    }

    void fail(const QString &error)
    {
        release();
        post([error](AvahiBrowser &self) { self.m_delegate.browserFailed(self, error); });
    }

    // The order matters: the poll thread stops first so that no callback runs during the teardown,
    // resolvers and browser go before the client they belong to, and the poll goes last because
    // the client uses it. Clearing the pointers makes a second call harmless, as when the
    // destructor follows stop(). Must not run on the poll thread, which cannot wait for its own
    // end.
    void release()
    {
        if (m_poll && m_started)
            avahi_threaded_poll_stop(m_poll);
        for (AvahiServiceResolver *resolver : std::as_const(m_resolvers))
            avahi_service_resolver_free(resolver);
        m_resolvers.clear();
        m_seen.clear();
        if (m_browser)
            avahi_service_browser_free(m_browser);
        if (m_client)
            avahi_client_free(m_client);
        if (m_poll)
            avahi_threaded_poll_free(m_poll);
        m_browser = nullptr;
        m_client = nullptr;
        m_poll = nullptr;
        m_started = false;
    }

    static void clientChanged(AvahiClient *client, AvahiClientState state, void *context)
    {
        auto *self = static_cast<AvahiBrowser *>(context);
        // A failure while avahi_client_new() is still running is left to
        // searchForServicesOfType(), which reports it from the null client. Later ones are only
        // posted; nothing is released here, on the poll thread.
        if (state == AVAHI_CLIENT_FAILURE && self->m_started) {
            const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
            self->post([error](AvahiBrowser &browser) { browser.m_delegate.browserFailed(browser, error); });
        }
    }

    static void browsed(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                        const char *name, const char *, const char *domain, AvahiLookupResultFlags, void *context)
    {
        auto *self = static_cast<AvahiBrowser *>(context);
        const QString service = QString::fromUtf8(name ? name : "");
        switch (event) {
        case AVAHI_BROWSER_NEW:
            // One service shows up once per interface and protocol; the first is enough.
            if (self->m_seen.contains(service))
                return;
            // The domain is copied because avahi's text lasts only for this callback. A printer
            // seen over IPv4 and then IPv6 keeps the IPv4 entry and is reported once.
            self->m_seen.insert(service, {interface, protocol, QByteArray(domain ? domain : "")});
            self->post([service](AvahiBrowser &b) { b.m_delegate.serviceFound(b, service); });
            break;
        case AVAHI_BROWSER_REMOVE:
            if (!self->m_seen.remove(service))
                return;
            self->post([service](AvahiBrowser &b) { b.m_delegate.serviceRemoved(b, service); });
            break;
        case AVAHI_BROWSER_FAILURE: {
            const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(self->m_client)));
            self->post([error](AvahiBrowser &b) { b.m_delegate.browserFailed(b, error); });
            break;
        }
        default:
            break;
        }
    }

    static void resolved(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char *name, const char *type, const char *, const char *, const AvahiAddress *address,
                         uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags, void *context)
    {
        auto *self = static_cast<AvahiBrowser *>(context);
        const QString service = QString::fromUtf8(name ? name : "");
        // Only the resolver still listed under the name may report.
        if (self->m_resolvers.value(service) != resolver)
            return;
        self->m_resolvers.remove(service);
        if (event != AVAHI_RESOLVER_FOUND) {
            const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(self->m_client)));
            self->post([service, error](AvahiBrowser &b) { b.m_delegate.serviceNotResolved(b, service, error); });
        } else {
            ResolvedService result;
            result.name = service;
            result.type = QString::fromUtf8(type ? type : "");
            result.port = port;
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            if (address && avahi_address_snprint(text, sizeof text, address))
                result.addresses.append(QString::fromLatin1(text));
            // An entry "path=/a" gives the key "path" and 2 bytes of value; a bare "flag" gives a
            // null value, stored as an empty array. The size is passed along because values may
            // contain zero bytes. A repeated key keeps the entry met last.
            for (AvahiStringList *entry = txt; entry; entry = avahi_string_list_get_next(entry)) {
                char *key = nullptr;
                char *value = nullptr;
                size_t size = 0;
                if (avahi_string_list_get_pair(entry, &key, &value, &size) == 0) {
                    result.txtRecords.insert(QString::fromUtf8(key), value ? QByteArray(value, qsizetype(size)) : QByteArray());
                    avahi_free(key);
                    avahi_free(value);
                }
            }
            self->post([result](AvahiBrowser &b) { b.m_delegate.serviceResolved(b, result); });
        }
        // One answer is enough. The table entry is already gone, so neither the timer nor
        // release() frees this resolver again.
        avahi_service_resolver_free(resolver);
    }

    // Held by reference, so the delegate must outlive the browser.
    Delegate &m_delegate;
    std::shared_ptr<bool> m_alive;
    QString m_type;
    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    bool m_started = false;
    // Touched on the poll thread, or elsewhere under the poll's lock.
    QHash<QString, Seen> m_seen;
    QHash<QString, AvahiServiceResolver *> m_resolvers;
};

} // namespace

std::unique_ptr<ServiceBrowser> ServiceBrowser::create(Delegate &delegate)
{
    Factory factory;
    {
        std::lock_guard lock(browserFactoryMutex());
        factory = installedBrowserFactory();
    }
    // Called on a copy with the mutex released, so a factory may itself call create() or
    // setFactory().
    if (factory)
        return factory(delegate);
    return std::make_unique<AvahiBrowser>(delegate);
}

void ServiceBrowser::setFactory(Factory factory)
{
    std::lock_guard lock(browserFactoryMutex());
    installedBrowserFactory() = std::move(factory);
}

} // namespace platform
