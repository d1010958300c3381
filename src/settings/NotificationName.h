#pragma once

#include <QString>

// Names of application notifications shared by several subsystems. Each value is the member's
// name with a capital first letter followed by "Notification".
class NotificationName {
public:
    static inline const QString readBeginnersGuideDidPress = QStringLiteral("ReadBeginnersGuideDidPressNotification");
    static inline const QString contactSupportDidPress = QStringLiteral("ContactSupportDidPressNotification");
    static inline const QString addTitleDidPress = QStringLiteral("AddTitleDidPressNotification");
    static inline const QString scanBarcodeDidPress = QStringLiteral("ScanBarcodeDidPressNotification");
    static inline const QString showCompletenessInListDidChange = QStringLiteral("ShowCompletenessInListDidChangeNotification");
    static inline const QString useSystemApplicationThemeDidChange = QStringLiteral("UseSystemApplicationThemeDidChangeNotification");
    static inline const QString userInterfaceStyleDidChange = QStringLiteral("UserInterfaceStyleDidChangeNotification");
    static inline const QString groupsConfigurationsDidChange = QStringLiteral("GroupsConfigurationsDidChangeNotification");
};
