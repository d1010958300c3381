#pragma once

#include "platform/views/View.h"
#include "platform/views/SplitViewController.h"
#include "ui/theme/ThemeObserver.h"

#include <QPointer>

// Split screen whose master column opens (320 points) and closes (1 point), with a themed
// view behind both columns that shows as the line between them.
class BaseSplitViewController : public platform::SplitViewController {
    Q_OBJECT
public:
    explicit BaseSplitViewController(QObject *parent = nullptr);

    bool isMasterViewControllerOpened() const { return m_opened; }
    void setMasterViewControllerOpened(bool opened) { m_opened = opened; }
    platform::View *separatorView() const { return m_separatorView; }
    void setSeparatorView(platform::View *view) { m_separatorView = view; }

    void showMasterViewControllerAnimated(bool animated);
    void hideMasterViewControllerAnimated(bool animated);
    void toggleMasterViewControllerAnimated(bool animated);

    virtual void applicationThemeDidChange();

protected:
    void viewDidLoad() override;

private:
    void setPrimaryWidth(double width, bool animated);

    bool m_opened = false;
    QPointer<platform::View> m_separatorView;
    ThemeObserver m_themeObserver;
};
