#pragma once

#include <QString>

// Settings keys that both layers of the program name.
class UserDefaultsKey {
public:
    static inline const QString useSystemApplicationTheme = QStringLiteral("UseSystemApplicationThemeDefaultsKey");
};
