#pragma once

#include "TestEnvironment.h"

#include "ui/containers/FVBaseViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Appearance.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/View.h"
#include "settings/UserDefaultsManager.h"

#include <QStringList>

// Fresh settings and theme service, phone idiom, white theme and no animations per test.
class UiTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        platform::View::setAnimationsEnabled(false);
        // Written after both resets, since the reset would otherwise drop the manager that holds
        // the value.
        defaults().setApplicationTheme(FVThemeManager::whiteTheme);
    }
    void TearDown() override
    {
        // Runs queued main-thread work while this test's managers and idiom are still in force;
        // after the resets it would meet fresh ones.
        platform::EventSimulator::drainMainQueue();
        platform::View::setAnimationsEnabled(true);
        platform::Appearance::shared().reset();
        FVThemeManager::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
        platform::Device::resetIdiom();
        TestEnvironment::TearDown();
    }
    static UserDefaultsManager &defaults() { return UserDefaultsManager::sharedManager(); }
    static QColor themeColor(const char *key, const QString &theme)
    {
        return FVThemeManager::sharedManager().colorForKey(QLatin1String(key), theme);
    }
};

// Rows of a fixed height with a title each; records selections.
class RowsSource : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    RowsSource(int rows, double height) : rows(rows), height(height) {}
    int numberOfRowsInSection(platform::TableView *, int) override { return rows; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return height; }
    // The section is dropped: row 3 of sections 0 and 1 both log 3. Repeated selections are logged
    // again, in order.
    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override { selected << path.row(); }

    int rows;
    double height;
    QList<int> selected;
};

// A themed screen of plain rows to stand under sheets, popovers and overlays in screenshots.
class BackdropController : public FVBaseViewController {
public:
    BackdropController() : rows(12, 44) {}

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    RowsSource rows;
};
