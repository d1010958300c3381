/*
 * Ends event registrations through their tokens and supplies readable type names for lock names.
 */
#include "settings/EventHandler.h"

#include <cxxabi.h>
#include <cstdlib>

EventHandlerToken::EventHandlerToken(std::weak_ptr<EventHandlerProtocol> handler, std::uint64_t token)
    : m_handler(std::move(handler)), m_token(token)
{
}

EventHandlerToken::~EventHandlerToken()
{
    invalidate();
}

void EventHandlerToken::invalidate()
{
    // Once the event handler is gone there is nothing left to remove.
    if (auto handler = m_handler.lock())
        handler->removeHandler(m_token);
    // Makes a second call, such as the destructor's, do nothing.
    m_handler.reset();
}

QString eventhandler_detail::demangledTypeName(const std::type_info &type)
{
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString result = status == 0 && name ? QString::fromUtf8(name) : QString::fromUtf8(type.name());
    // The demangler allocates its result with malloc.
    std::free(name);
    return result;
}
