#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FVActionSheetViewController;

namespace platform {
class BarButtonItem;
class ViewController;
} // namespace platform

// The friends screen's way to new friends: the add button's sheet (search for a friend or
// recommend the application) and the recommendation by e-mail or text message.
class FriendsRecommending : public QObject {
public:
    struct Host {
        // The button the sheets point at.
        std::function<platform::BarButtonItem *()> addFriendButton;
        // The screen's one slot for the sheet on screen, shared with its other sheets.
        std::function<QPointer<FVActionSheetViewController> &()> currentActionSheet;
    };

    // The screen presents the sheets and the search.
    FriendsRecommending(platform::ViewController &screen, Host host);

    void addFriendBarButtonItemDidPress();
    void recommendToFriend();
    void recommendByMail();
    void recommendBySMS();

private:
    void showError(const QString &message);

    platform::ViewController &m_screen;
    Host m_host;
};
