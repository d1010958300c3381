#pragma once

#include <QtGlobal>

// How the collection is shown (the release and trailer lists use the two lists). The values are
// stored in the settings: never renumber them.
namespace CollectionViewType {
enum Type : qint64 { wall = 0, list = 1, smallList = 2, titlesFlow = 3 };
} // namespace CollectionViewType
