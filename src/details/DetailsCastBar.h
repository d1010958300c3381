#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace platform {
class CollectionView;
class View;
class ViewController;
} // namespace platform

// The cast bar under the details screen's toolbar: shown while a title plays on a connected
// device and the cast control is hidden, pushing the content down by its height.
class DetailsCastBar {
public:
    struct Host {
        std::function<bool()> embedded;
        std::function<platform::CollectionView *()> collectionView;
        // Cast devices came or went.
        std::function<void()> devicesChanged;
    };

    DetailsCastBar(platform::ViewController *screen, Host host);
    ~DetailsCastBar();

    platform::View *container() const;
    // The container, hidden above its place, in the screen's view.
    void loadIn(platform::View *view);
    void hide();
    // The bar itself, unless the screen is embedded on the tablet or no cast bar is installed.
    void addBar();
    void layout(double top, double width);
    void update(bool animated);
    // Follows the cast manager's play item, control and devices from now on.
    void observe();

private:
    platform::ViewController *m_screen;
    Host m_host;
    QPointer<platform::View> m_container;
    double m_topOffset = 0;
    QPointer<platform::ViewController> m_controller;
    std::vector<platform::NotificationToken> m_observers;
};
