/*
 * Gives theme tests a known start by resetting the shared settings, theme manager, system style
 * and idiom before each test, and clears them again afterwards together with the cache hook and
 * appearance values.
 */
#pragma once

#include "TestEnvironment.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "settings/UserDefaultsManager.h"

// Fresh settings, theme service and phone idiom for each test.
class ThemeTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
        FVThemeManager::setSystemUserInterfaceStyle(FVThemeManager::UserInterfaceStyle::Unspecified);
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
    }
    void TearDown() override
    {
        // Queued main-queue work has to run before the resets, while the managers it may use are
        // still the test's own.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        FVThemeManager::resetSharedManager();
        FVThemeManager::setThemeChangeCacheClearer({});
        platform::Appearance::shared().reset();
        UserDefaultsManager::resetSharedManager();
        platform::Device::resetIdiom();
        TestEnvironment::TearDown();
    }
    static UserDefaultsManager &defaults() { return UserDefaultsManager::sharedManager(); }
};
