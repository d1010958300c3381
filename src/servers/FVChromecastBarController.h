#pragma once

#include "ui/containers/FVBaseViewController.h"

// The cast mini bar (now-playing strip) shown inside a container view. Casting comes with the
// casting screens; until then the bar is "not connected" and stays empty.
class FVChromecastBarController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit FVChromecastBarController(QObject *parent = nullptr) : FVBaseViewController(parent) {}
    bool isConnectedToApp() const { return false; }

protected:
    void viewDidLoad() override;
};
