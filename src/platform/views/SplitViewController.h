#pragma once

#include "platform/foundation/Device.h"
#include "platform/views/ViewController.h"

namespace platform {

class BarButtonItem;
class SplitViewController;

// Decides whether the master column shows in an orientation and hears when it hides and shows
// again. While it is hidden, a bar button item the delegate places opens and closes it.
class SplitViewControllerDelegate {
public:
    virtual ~SplitViewControllerDelegate() = default;
    virtual bool splitViewControllerShouldHideViewController(SplitViewController *, ViewController *, Device::Orientation)
    {
        return false;
    }
    virtual void splitViewControllerWillHideViewController(SplitViewController *, ViewController *, BarButtonItem *) {}
    // `item` is deleted after this call.
    virtual void splitViewControllerWillShowViewController(SplitViewController *, ViewController *, BarButtonItem *) {}
};

// A master column beside a detail area. The master column opens and closes (animated); while
// it is closed the detail takes the whole width.
class SplitViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr double defaultMasterWidth = 320;

    explicit SplitViewController(QObject *parent = nullptr);

    // Either may be null. Both become children of the split controller.
    void setViewControllers(ViewController *master, ViewController *detail);
    ViewController *masterViewController() const { return m_master; }
    ViewController *detailViewController() const { return m_detail; }
    // Replaces the detail; the previous one is deleted once it has disappeared.
    void showDetailViewController(ViewController *detail);

    // Not owned. Asked on every layout of the split view; without one the master always shows.
    SplitViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SplitViewControllerDelegate *delegate);
    // The orientation the split view's own size gives (landscape when wider than high).
    Device::Orientation interfaceOrientation();
    // While the delegate keeps the master hidden: the item that opens it.
    BarButtonItem *masterBarButtonItem() const { return m_barButtonItem; }

    bool isMasterVisible() const { return m_masterVisible; }
    void setMasterVisible(bool visible, bool animated, std::function<void()> completion = {});
    double masterColumnWidth() const { return m_masterWidth; }
    void setMasterColumnWidth(double width);

protected:
    void loadView() override;
    void viewWillLayoutSubviews() override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    void place();
    void install(ViewController *controller);
    void askDelegateWhetherToHideMaster();

    QPointer<ViewController> m_master;
    QPointer<ViewController> m_detail;
    bool m_masterVisible = true;
    double m_masterWidth = defaultMasterWidth;
    SplitViewControllerDelegate *m_delegate = nullptr;
    QPointer<BarButtonItem> m_barButtonItem;
};

} // namespace platform
