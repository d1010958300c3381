/*
 * Turns a runtime type name into a readable class name without namespaces, by demangling it and
 * cutting off the qualifiers.
 */
#include "service/tasks/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

QString unqualifiedTypeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its buffer with malloc, so std::free has to release it, not delete.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // When demangling fails, the raw name is used instead.
    const QString full = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());

    // Cut after the last "::" outside template arguments and parentheses, so
    // "(anonymous namespace)::Foo<a::B>" gives "Foo<a::B>".
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < full.size(); ++i) {
        const QChar c = full.at(i);
        if (c == u'<' || c == u'(')
            ++depth;
        else if (c == u'>' || c == u')')
            --depth;
        else if (depth == 0 && c == u':' && i + 1 < full.size() && full.at(i + 1) == u':')
            start = i + 2;
    }
    return full.mid(start);
}
