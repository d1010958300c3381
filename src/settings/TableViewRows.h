#pragma once

#include "platform/views/IndexPath.h"

#include <QVariant>
#include <QVariantList>
#include <optional>

// Row lookup in a section list: one element per section, each a list of row identifiers.
class TableViewRows {
public:
    // The first section holding the identifier gives (section, row); an element that is not a
    // list ends the search with none.
    static std::optional<platform::IndexPath> indexPathForRowWithIdentifier(const QVariantList &sections,
                                                                           const QVariant &identifier);
};
