#pragma once

#include "ui/theme/FVThemeManager.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"
#include "ui/theme/ThemeObserver.h"

// Themed table screen: its view is a table view, fed by the subclass when it is a data source
// or delegate. Setting its own theme only stores it; the next theme application uses it.
class FVBaseTableViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit FVBaseTableViewController(platform::TableView::Style style = platform::TableView::Style::Plain,
                                       QObject *parent = nullptr);

    platform::TableView *tableView();

    QString applicationTheme() const;
    void setApplicationTheme(const QString &theme) { m_theme = theme; }

    bool shouldComputePreferredContentSize() const { return m_computeSize; }
    void setShouldComputePreferredContentSize(bool compute) { m_computeSize = compute; }

    FVThemeManager::StatusBarStyle preferredStatusBarStyle() const;
    QSizeF preferredContentSize() override;

    virtual void applicationThemeDidChange();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    platform::TableView::Style m_style;
    QString m_theme;
    bool m_computeSize = false;
    ThemeObserver m_themeObserver;
};
