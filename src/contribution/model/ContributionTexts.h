#pragma once

#include "platform/foundation/Localization.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

// Small helpers the contribution models share: English texts looked up in the string tables,
// and whether a stored value is text.
namespace ContributionTexts {

inline QString localized(const char *english)
{
    return platform::localized(QString::fromUtf8(english));
}

inline bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace ContributionTexts
