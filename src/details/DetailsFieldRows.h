#pragma once

#include "details/GeneralDetailsRows.h"
#include "details/PersonalDetailsRows.h"

#include <optional>

class CollectionItem;

// Which builder serves which field for which kind of record. The rows come as the builders make
// them; the provider finishes them.
namespace DetailsFieldRows {

// None for a field the kind has no row of, and for directors and the list fields, which their
// sections make.
std::optional<GeneralDetailsRow> generalRow(CollectionItem &item, const GeneralDataFieldType &fieldType, int mode);
// None for the purchase and value parts, shown inside purchased and estimatedValue.
std::optional<PersonalDetailsRow> personalRow(const CollectionItem &item, PersonalDataFieldType fieldType);

} // namespace DetailsFieldRows
