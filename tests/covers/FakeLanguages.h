#pragma once

#include "settings/SettingsServices.h"

#include <memory>

namespace filvano::test {

// The catalogue's language lookup, for the few codes the tests use.
class FakeLanguages : public SettingsServices {
public:
    QVariantMap languageForCode(const QString &code) override
    {
        const QString base = code.section(QLatin1Char('-'), 0, 0);
        if (base == QLatin1String("de"))
            return {{QStringLiteral("code"), QStringLiteral("de")}, {QStringLiteral("name_localized"), QStringLiteral("German")}};
        if (base == QLatin1String("en"))
            return {{QStringLiteral("code"), QStringLiteral("en")}, {QStringLiteral("name_localized"), QStringLiteral("English")}};
        return {};
    }

    // Installs itself for the lifetime of the returned guard.
    static std::shared_ptr<void> install()
    {
        SettingsServices::install(std::make_shared<FakeLanguages>());
        return std::shared_ptr<void>(nullptr, [](void *) { SettingsServices::install(nullptr); });
    }
};

} // namespace filvano::test
