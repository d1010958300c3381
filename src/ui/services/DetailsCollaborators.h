#pragma once

#include "ui/services/DetailsPlayMenu.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

namespace platform {
class ViewController;
} // namespace platform

// What the details and episode details screens reach of subsystems that come later: the home
// server, the screens of the media viewers, episodes, connected titles and the user-made title
// form, the cast bar, the play menu and its targets. Each is a hook the application installs at
// start-up; while one is missing, the action that needs it is not offered (or a tap on it does
// nothing). Main thread only.
struct DetailsCollaborators {
    using ServerCompletion = std::function<void(const QVariant &result, const std::optional<platform::Error> &error)>;
    using ControllerMaker = std::function<platform::ViewController *()>;

    // Home server: one command (number, parameters, silent), the download options of a title
    // (nil after a failure the server client has reported) and starting one download.
    std::function<void(int command, const QVariantMap &params, bool silent, ServerCompletion completion)> homeServerRequest;
    std::function<void(const QString &titleId, bool stream, std::function<void(const std::optional<QVariantList> &)>)>
        downloadOptions;
    std::function<void(const QVariantMap &option)> addDownload;

    // Screens opened with a record or an image.
    std::function<platform::ViewController *(const CollectionItemPtr &item, bool cancelButton, bool dismissAfterDone)> titleForm;
    std::function<platform::ViewController *(const QImage &backdrop, bool customTransition)> backdropViewer;
    // The full-screen cover: the tablet's (front or back side) and the phone's (side shown,
    // needed size 2 or 3, or 0 for the stored one).
    std::function<platform::ViewController *(const CollectionItemPtr &item, bool showFront)> coverView;
    std::function<platform::ViewController *(const CollectionItemPtr &item, bool frontOnScreen, int neededSize)> phoneCoverView;
    std::function<platform::ViewController *(const CollectionItemPtr &item, int mode)> connectedTitles;
    std::function<platform::ViewController *(const CollectionItemPtr &item)> episodes;
    // The bar of the cast session, made as `parent`'s child.
    std::function<platform::ViewController *(QObject *parent)> castBar;

    // The play menu: its content and the answer with the chosen target (none when closed).
    std::function<platform::ViewController *(const QList<PlayMenuSection> &content,
                                             std::function<void(const std::optional<FVPlayItem> &)> answer)>
        playMenu;
    // Carries out a chosen target other than the trailer (remote targets, players, casting).
    std::function<void(platform::ViewController *screen, const FVPlayItem &item)> playTarget;

    // Hands a URL to another application (the IMDb application's scheme); false when none
    // takes it. No application registers that scheme here, so the web page opens instead.
    std::function<bool(const QUrl &url)> openApplicationURL;
    // Opens a help page outside the application.
    std::function<bool(const QUrl &url)> openExternalURL;
    std::function<bool()> internetConnectionAvailable;

    static DetailsCollaborators &shared();
    // Back to the application's defaults (tests).
    static void reset();
};

// Configuration values of the details screen (resources/ServiceConfiguration.plist, each
// overridable by its environment variable).
namespace DetailsConfiguration {
QUrl imdbApplicationURL(const QString &imdbId);
QString imdbWebAddress(const QString &imdbId);
QUrl inheritedLanguageDataHelpURL();
QUrl tvSeriesDiscTitleHelpURL();
} // namespace DetailsConfiguration
