#pragma once

#include "platform/views/ViewController.h"

namespace platform {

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

    QPointer<ViewController> m_master;
    QPointer<ViewController> m_detail;
    bool m_masterVisible = true;
    double m_masterWidth = defaultMasterWidth;
};

} // namespace platform
