#pragma once

#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

// The last of a dropdown menu's {"name", "value"} items whose "value" equals `value`; an
// invalid variant when none does.
QVariant dropdownItemWithValue(const QVariantList &items, qint64 value);
