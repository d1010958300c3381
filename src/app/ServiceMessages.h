#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// The service's messages to the account: at most one new message per check, shown as an alert;
// an answered one is remembered and confirmed to the service until it acknowledges it. A
// positive answer opens the message's address: outside the program, as a video, or in the
// browser.
class ServiceMessages : public QObject {
    Q_OBJECT
public:
    // The window's root screen, which shows the video or the browser; null while there is none.
    explicit ServiceMessages(std::function<platform::ViewController *()> rootController, QObject *parent = nullptr);

    void showServiceMessageIfNeeded();
    void clearServiceMessagesLocalIDs();
    void handleConfirmURLString(const QString &urlString, bool isExternal, bool isYouTube);

    // The popup that plays a message's video on a tablet, while it is on screen.
    platform::ViewController *popupContainerController() const { return m_popupContainerController; }
    void setPopupContainerController(platform::ViewController *controller) { m_popupContainerController = controller; }

private:
    std::function<platform::ViewController *()> m_rootController;
    QPointer<platform::ViewController> m_popupContainerController;
};
