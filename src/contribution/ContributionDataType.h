#pragma once

#include <optional>

// The value kind of one contributed field key; the record hooks exchange its raw value.
enum class ContributionDataType {
    stringValue = 0,
    dateValue = 1,
    boolValue = 2,
    numberValue = 3,
    customValue = 4,
    customNodeElement = 5,
};

// None for a raw value outside 0 to 5.
inline std::optional<ContributionDataType> contributionDataTypeFromRaw(int raw)
{
    if (raw < int(ContributionDataType::stringValue) || raw > int(ContributionDataType::customNodeElement))
        return std::nullopt;
    return ContributionDataType(raw);
}
