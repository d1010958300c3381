#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/Label.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/FVPopupContainerController.h"

#include <QList>
#include <QPointer>

// The now-playing strip the list and details screens embed while a cast device plays one of our
// items: the title and the cast status; a touch opens the cast control screen. The hosts decide
// when it shows.
class FVChromecastBarController : public FVBaseViewController, public platform::GestureRecognizerDelegate {
    Q_OBJECT
public:
    explicit FVChromecastBarController(QObject *parent = nullptr);
    ~FVChromecastBarController() override;

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *detailLabel() const { return m_detailLabel; }
    FVPopupContainerController *popupContainerController() const { return m_popupContainerController; }

    void updateUI();
    // Opens the cast control screen for the item being cast; nothing while none is.
    void chromecastBarDidTouch();
    void applicationThemeDidChange() override;
    void didMoveToParentViewController(platform::ViewController *parent) override;
    // Every touch that reaches the bar opens the control screen; the recogniser never takes it.
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer *recognizer, const QPointF &location) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_detailLabel;
    QPointer<FVPopupContainerController> m_popupContainerController;
    QList<platform::NotificationToken> m_observers;
};
