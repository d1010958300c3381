#pragma once

#include "ui/theme/FVThemeManager.h"
#include "platform/views/CollectionView.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/theme/ThemeObserver.h"

#include <QPointer>

// Plain themed screen. Hears theme changes from viewDidLoad on; does not apply the theme
// when its view loads: a subclass calls applicationThemeDidChange() at the end of its own
// viewDidLoad.
class FVBaseViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit FVBaseViewController(QObject *parent = nullptr);

    // The own theme when set, else the application's current theme.
    QString applicationTheme() const;
    // A different name is stored and applied at once when the view is loaded.
    void setApplicationTheme(const QString &theme);

    // Main table or collection view, themed and reloaded on theme changes when connected.
    platform::TableView *tableView() const { return m_tableView; }
    void setTableView(platform::TableView *tableView) { m_tableView = tableView; }
    platform::CollectionView *collectionView() const { return m_collectionView; }
    void setCollectionView(platform::CollectionView *collectionView) { m_collectionView = collectionView; }

    bool shouldComputePreferredContentSize() const { return m_computeSize; }
    void setShouldComputePreferredContentSize(bool compute) { m_computeSize = compute; }
    double minPreferredContentSizeHeight() const { return m_minHeight; }
    void setMinPreferredContentSizeHeight(double height) { m_minHeight = height; }

    FVThemeManager::StatusBarStyle preferredStatusBarStyle() const;
    // The size a popover shows: on the tablet with computing on, width 320 when none is set
    // and the table's content height (at least the minimum); else the set size unchanged.
    QSizeF preferredContentSize() override;

    virtual void applicationThemeDidChange();

protected:
    void viewDidLoad() override;
    // The colour of `key` in this screen's theme.
    QColor screenThemeColor(const QString &key) const;
    // The view and its table take this screen's theme background.
    void applyScreenBackground();

private:
    QString m_theme;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::CollectionView> m_collectionView;
    bool m_computeSize = false;
    double m_minHeight = 0;
    ThemeObserver m_themeObserver;
};
