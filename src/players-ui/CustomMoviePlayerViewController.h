#pragma once

#include "platform/devices/MediaEngine.h"
#include "platform/views/Button.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QUrl>
#include <memory>

// The movie player for a video address (a downloaded title's file or a play item's address),
// presented full screen; it starts playing once the presentation has completed.
class CustomMoviePlayerViewController : public platform::ViewController {
    Q_OBJECT
public:
    // Presents a player for the address, animated, from the controller; the controller that
    // holds the player, or null when there is no controller or no media stack.
    static CustomMoviePlayerViewController *showFromViewController(platform::ViewController *controller, const QUrl &videoURL);

    explicit CustomMoviePlayerViewController(const QUrl &videoURL, QObject *parent = nullptr);
    ~CustomMoviePlayerViewController() override;

    QUrl videoURL() const { return m_videoURL; }
    // Null when the media stack could not be loaded.
    platform::MoviePlayer *player() const { return m_player.get(); }
    platform::Button *doneButton() const { return m_doneButton; }
    // Escape closes the player as its Done button does.
    bool cancelSheetByKey() override;

Q_SIGNALS:
    void playbackStateChanged(platform::MoviePlayer::State state);
    void mediaStatusChanged(platform::MoviePlayer::Status status);

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    QUrl m_videoURL;
    std::unique_ptr<platform::MoviePlayer> m_player;
    QPointer<platform::Button> m_doneButton;
};
