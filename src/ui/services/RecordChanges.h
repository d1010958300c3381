#pragma once

#include <QString>

// Posted on the main thread when a screen changed a record in memory: the lists show the change
// at once, before the catalogue has it and the list is built again. userInfo "id" is the
// record's service id.
inline const QString recordDidChangeNotification = QStringLiteral("CollectionItemDidChangeOnScreen");
