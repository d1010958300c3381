#pragma once

#include "ScreenHarness.h"
#include "TestEnvironment.h"

#include "platform/foundation/Device.h"
#include "platform/views/Appearance.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/View.h"
#include "settings/UserDefaultsManager.h"
#include "ui/theme/FVThemeManager.h"

#include <QLocale>
#include <functional>

namespace filvano::test {

// Fresh settings and theme service, English numbers, phone and white theme until a harness
// says otherwise.
class PersonalScreenTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        UserDefaultsManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
        FVThemeManager::sharedManager().setupAppearance();
    }
    void TearDown() override
    {
        platform::EventSimulator::drainMainQueue();
        platform::Appearance::shared().reset();
        FVThemeManager::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
        QLocale::setDefault(m_previousLocale);
        TestEnvironment::TearDown();
    }

    // Runs `shoot` in a fresh harness for phone and tablet in both themes.
    static void forEachDeviceAndTheme(const std::function<void(ScreenHarness &)> &shoot)
    {
        for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
            for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
                ScreenHarness harness(device, theme);
                shoot(harness);
            }
        }
    }

private:
    QLocale m_previousLocale;
};

} // namespace filvano::test
