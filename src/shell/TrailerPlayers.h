#pragma once

#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>

namespace platform {
class Label;
}

// The trailer players as the service messages use them. YouTube cannot be reached from here, so
// a player shows which video it was given; the trailer screens bring the real players.
class YoutubePlayerScreen : public FVBaseViewController {
    Q_OBJECT
public:
    explicit YoutubePlayerScreen(QObject *parent = nullptr);
    QString youtubeID() const { return m_youtubeID; }
    void setYoutubeID(const QString &youtubeID);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void applicationThemeDidChange() override;

private:
    QString m_youtubeID;
    QPointer<platform::Label> m_label;
};

// A trailer player; a YouTube id makes it an embedded YouTube player.
class VideoViewController : public YoutubePlayerScreen {
    Q_OBJECT
public:
    using YoutubePlayerScreen::YoutubePlayerScreen;
};

// An embedded YouTube player that fills a controller's view as its child.
class YoutubeViewController : public YoutubePlayerScreen {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("YoutubeViewControllerStoryboardIdentifier");
    using YoutubePlayerScreen::YoutubePlayerScreen;
    void showInController(platform::ViewController *controller);
};
