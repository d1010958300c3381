/*
 * Presents a full-screen movie player over another controller and takes it down again. The static
 * entry point forces the view to load first, because loading the view is what makes the player,
 * and gives up with an alert when none was made. Playback starts when the presentation completes.
 * The Done button's action stops playback and dismisses the screen, and the key route sends that
 * same action. The callbacks hold a guarded pointer, so one that arrives after the controller has
 * gone does not touch it.
 */
#include "players-ui/CustomMoviePlayerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/View.h"
#include "settings/ErrorAlert.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

CustomMoviePlayerViewController *CustomMoviePlayerViewController::showFromViewController(platform::ViewController *controller,
                                                                                         const QUrl &videoURL)
{
    if (!controller)
        return nullptr;
    auto *player = new CustomMoviePlayerViewController(videoURL);
    player->view(); // makes the player
    // There is no player when loadView found no media engine. Nothing has been presented at this
    // point, so the controller can be deleted directly.
    if (!player->player()) {
        delete player;
        ErrorAlert::showInAlertView(platform::Error(QStringLiteral("CustomMoviePlayerError"), -1,
                                                    platform::localized(QStringLiteral("Can't load video."))));
        return nullptr;
    }
    player->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    QPointer<CustomMoviePlayerViewController> guard(player);
    controller->present(player, true, [guard] {
        if (guard && guard->player())
            guard->player()->play();
    });
    return player;
}

CustomMoviePlayerViewController::CustomMoviePlayerViewController(const QUrl &videoURL, QObject *parent)
    : platform::ViewController(parent), m_videoURL(videoURL)
{
}

CustomMoviePlayerViewController::~CustomMoviePlayerViewController()
{
    // The player goes before the view that holds its picture.
    m_player.reset();
}

void CustomMoviePlayerViewController::loadView()
{
    auto *root = new platform::View;
    root->setBackgroundColor(Qt::black);
    // The view is set before the engine is looked up, so the controller has a valid black view
    // even when it ends up with neither player nor Done button.
    setView(root);
    platform::MediaEngine *engine = platform::mediaEngine();
    if (!engine)
        return;
    QPointer<CustomMoviePlayerViewController> guard(this);
    platform::MoviePlayer::Callbacks callbacks;
    callbacks.stateChanged = [guard](platform::MoviePlayer::State state) {
        if (guard)
            Q_EMIT guard->playbackStateChanged(state);
    };
    callbacks.statusChanged = [guard](platform::MoviePlayer::Status status) {
        if (guard)
            Q_EMIT guard->mediaStatusChanged(status);
    };
    // The error is logged even if the controller has gone; the alert needs it alive.
    callbacks.failed = [guard](const QString &error) {
        platform::logf("%@ %@ %@", QStringLiteral("CustomMoviePlayerViewController"), QStringLiteral("playerError"), error);
        if (guard)
            ErrorAlert::showInAlertView(platform::Error(QStringLiteral("CustomMoviePlayerError"), -1, error));
    };
    m_player = engine->makeMoviePlayer(root, std::move(callbacks));
    m_player->setSource(m_videoURL);

    m_doneButton = new platform::Button(platform::Button::Type::System);
    m_doneButton->setTitle(platform::localized(QStringLiteral("Done")));
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->setBackgroundColor(QColor(0, 0, 0, 140));
    m_doneButton->setCornerRadius(6);
    m_doneButton->addAction(platform::Control::TouchUpInside, [guard](platform::Control *) {
        if (!guard)
            return;
        // The dismissal is animated, so playback is stopped before it begins.
        if (guard->m_player)
            guard->m_player->stop();
        guard->dismiss(true);
    });
    root->addSubview(m_doneButton);
}

bool CustomMoviePlayerViewController::cancelSheetByKey()
{
    // Without a player there is no Done button, and false tells the caller that nothing was
    // cancelled.
    if (!m_doneButton)
        return false;
    m_doneButton->sendActions(platform::Control::TouchUpInside);
    return true;
}

void CustomMoviePlayerViewController::viewDidLayoutSubviews()
{
    platform::ViewController::viewDidLayoutSubviews();
    if (m_player)
        m_player->videoWidget()->setGeometry(view()->bounds().toRect());
    if (m_doneButton) {
        // The button spans 12 to 84 across and 44 to 76 down. The video widget fills the whole
        // view, so the button is raised above it after each layout.
        m_doneButton->setFrame(QRectF(12, 44, 72, 32));
        m_doneButton->raise();
    }
}
