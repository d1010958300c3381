#pragma once

#include <QString>
#include <typeinfo>

// The class name without namespaces ("AddToCollectionOperation", "Foo<ns::Bar>"); stable for a
// given type, which is all operation hashes and lock names need.
QString unqualifiedTypeName(const std::type_info &type);
