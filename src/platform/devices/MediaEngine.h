#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

class SystemSound;

// A camera that is open and delivers its frames to the handler it was opened with.
class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool hasTorch() const = 0;
    virtual void setTorchOn(bool on) = 0;
};

// A camera that shows its live picture and takes one still.
class StillCamera {
public:
    virtual ~StillCamera() = default;
    // The live picture, a child of the widget the camera was opened with.
    virtual QWidget *preview() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Takes the still when the camera is ready; false when it is not.
    virtual bool capture() = 0;
};

// A video file or stream in a widget of its own.
class MoviePlayer {
public:
    enum class State { Stopped, Playing, Paused };
    enum class Status { NoMedia, Loading, Loaded, Buffering, EndOfMedia, Invalid };
    struct Callbacks {
        std::function<void(State)> stateChanged;
        std::function<void(Status)> statusChanged;
        std::function<void(const QString &error)> failed;
    };

    virtual ~MoviePlayer() = default;
    // The picture, a child of the widget the player was made with.
    virtual QWidget *videoWidget() const = 0;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;
    virtual Status status() const = 0;
};

// The cameras and sounds (Qt Multimedia), in a plugin loaded when a screen first needs one, so
// nothing of the media stack is loaded before that. Only Qt types cross this line.
class MediaEngine {
public:
    struct Camera {
        enum class Position { Unspecified, Back, Front };
        QByteArray id;
        Position position = Position::Unspecified;
    };
    using FrameHandler = std::function<void(const QImage &frame)>;
    using ErrorHandler = std::function<void(const QString &error)>;

    virtual ~MediaEngine() = default;
    virtual QList<Camera> cameras() = 0;
    // The default video device, or null with the reason in `failure`.
    virtual std::unique_ptr<CameraFeed> openDefaultCamera(FrameHandler frames, ErrorHandler errors, QString *failure) = 0;
    // The camera with the id; `done` gets the still, or nothing when the camera failed.
    virtual std::unique_ptr<StillCamera> openStillCamera(const QByteArray &id, QWidget *previewParent,
                                                         std::function<void(const std::optional<QImage> &)> done) = 0;
    // A short sound of the file, played without waiting.
    virtual std::unique_ptr<SystemSound> makeSound(const QString &path) = 0;
    virtual std::unique_ptr<MoviePlayer> makeMoviePlayer(QWidget *videoParent, MoviePlayer::Callbacks callbacks) = 0;
};

// The media stack, loaded on first use; null (with the reason logged) when it cannot be loaded.
MediaEngine *mediaEngine();

} // namespace platform
