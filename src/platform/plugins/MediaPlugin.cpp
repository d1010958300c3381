// Cameras and sounds on Qt Multimedia, built as a plugin the screens that need them load.

#include "platform/devices/MediaEngine.h"
#include "platform/devices/SystemSound.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

namespace {

using platform::MediaEngine;

// Paints the frames of its sink. Unlike QVideoWidget it needs no window of its own, so it draws
// inside the views like any other widget, and it leaves no drawing buffer behind when there is no
// accelerated backend (QVideoWidget's window never frees the one it makes then).
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget *parent) : QWidget(parent)
    {
        // paintEvent fills every exposed pixel itself, so Qt can skip clearing the background
        // before each frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The newest frame replaces the kept one and update() merges requests, so frames that
        // arrive faster than the widget paints are skipped. Naming this as the context runs the
        // lambda in the widget's thread, where update() may be called.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            update();
        });
    }

    // The sink is a member and dies with the widget, so whoever connects it to a session or player
    // must not delete it.
    QVideoSink *sink() { return &m_sink; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Black shows until a valid frame has arrived, and also when the sink is handed an invalid
        // one.
        painter.fillRect(event->rect(), Qt::black);
        if (!m_frame.isValid())
            return;
        QVideoFrame::PaintOptions options;
        options.backgroundColor = Qt::black;
        // The picture is scaled to fit and never cropped: a 1600x900 frame in an 800x800 widget is
        // drawn 800x450, with 175 black pixels above and below.
        options.aspectRatioMode = Qt::KeepAspectRatio;
        m_frame.paint(&painter, rect(), options);
    }

private:
    QVideoSink m_sink;
    QVideoFrame m_frame;
};

// Streams a camera to a handler as images, without any widget. Frames go from the camera through
// the session into the sink, whose signal calls the handler.
class Feed : public platform::CameraFeed {
public:
    Feed(const QCameraDevice &device, MediaEngine::FrameHandler frames, MediaEngine::ErrorHandler errors)
        : m_camera(device)
    {
        // Not every camera can change its focus mode, so one without automatic focus keeps its
        // default.
        if (m_camera.isFocusModeSupported(QCamera::FocusModeAuto))
            m_camera.setFocusMode(QCamera::FocusModeAuto);
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        // The handler moves into the connection and lives as long as the sink. Invalid frames hold
        // no picture and are dropped; the others are converted to a QImage before the call.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink,
                         [frames = std::move(frames)](const QVideoFrame &frame) {
                             if (frame.isValid() && frames)
                                 frames(frame.toImage());
                         });
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera,
                         [errors = std::move(errors)](QCamera::Error, const QString &text) {
                             if (errors)
                                 errors(text);
                         });
    }

    // Reports an error the camera already has, so openDefaultCamera can refuse the feed right
    // after building it. Later errors reach the error handler instead. The reason is written only
    // when the result is true.
    bool failed(QString *reason) const
    {
        if (m_camera.error() == QCamera::NoError)
            return false;
        *reason = m_camera.errorString();
        return true;
    }

    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    bool hasTorch() const override { return m_camera.isTorchModeSupported(QCamera::TorchOn); }

    // Does nothing on a camera without a torch. The flash mode follows the torch where the camera
    // supports the matching mode.
    void setTorchOn(bool on) override
    {
        if (!hasTorch())
            return;
        m_camera.setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
        if (m_camera.isFlashModeSupported(on ? QCamera::FlashOn : QCamera::FlashOff))
            m_camera.setFlashMode(on ? QCamera::FlashOn : QCamera::FlashOff);
    }

private:
    // Members are destroyed in reverse order, so the session goes first, while the camera and sink
    // it points to still exist.
    QCamera m_camera;
    QVideoSink m_sink;
    QMediaCaptureSession m_session;
};

// Takes single pictures while showing a live preview. One session feeds both the preview's sink
// and the image capture, and results come back through the done callback.
class Still : public platform::StillCamera {
public:
    Still(const QCameraDevice &device, QWidget *previewParent, std::function<void(const std::optional<QImage> &)> done)
        : m_camera(device), m_preview(new VideoSurface(previewParent))
    {
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        m_session.setVideoSink(m_preview->sink());
        // Three connections report through the same callback, so they share one copy, which lives
        // until the last of them is gone.
        auto finish = std::make_shared<std::function<void(const std::optional<QImage> &)>>(std::move(done));
        QObject::connect(&m_capture, &QImageCapture::imageCaptured, &m_capture,
                         [finish](int, const QImage &image) { (*finish)(image); });
        QObject::connect(&m_capture, &QImageCapture::errorOccurred, &m_capture, [finish] { (*finish)(std::nullopt); });
        // A camera error also arrives as an empty result, even when no capture was asked for, so
        // done can run before capture() or more than once.
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera, [finish] { (*finish)(std::nullopt); });
    }

    // The preview is not deleted here and may outlive this object, so its sink is taken out of the
    // session first.
    ~Still() override
    {
        m_camera.stop();
        // A preview its parent already deleted took its sink out of the session itself.
        if (m_preview)
            m_session.setVideoSink(nullptr);
    }

    QWidget *preview() const override { return m_preview; }
    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }

    // False means that no request was made and this call leads to no callback, for example before
    // the camera has started. True means only that the request was sent; the picture or the
    // failure follows through done.
    bool capture() override
    {
        if (!m_capture.isReadyForCapture())
            return false;
        m_capture.capture();
        return true;
    }

private:
    QMediaCaptureSession m_session;
    QCamera m_camera;
    QImageCapture m_capture;
    // Becomes null when the parent deletes the preview, which the destructor checks before
    // touching the session.
    QPointer<VideoSurface> m_preview;
};

class Sound : public platform::SystemSound {
public:
    explicit Sound(const QString &path) { m_effect.setSource(QUrl::fromLocalFile(path)); }
    void play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
};

// Plays a movie into a surface it creates under the given parent, and translates the player's
// states and statuses into the platform's own values for the callbacks.
class Movie : public platform::MoviePlayer {
public:
    Movie(QWidget *videoParent, Callbacks callbacks)
        : m_callbacks(std::move(callbacks)), m_video(new VideoSurface(videoParent))
    {
        m_player.setAudioOutput(&m_audio);
        m_player.setVideoSink(m_video->sink());
        // Asks state() instead of using the signal's argument, so the callback gets the same
        // translated value as a direct caller.
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, [this](QMediaPlayer::PlaybackState) {
            if (m_callbacks.stateChanged)
                m_callbacks.stateChanged(state());
        });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus) {
            if (m_callbacks.statusChanged)
                m_callbacks.statusChanged(status());
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error, const QString &text) {
            if (m_callbacks.failed)
                m_callbacks.failed(text);
        });
    }

    ~Movie() override
    {
        // Stopping the player can emit state changes, so the callbacks are emptied first and none
        // of these reach an owner that is being torn down.
        m_callbacks = {};
        m_player.stop();
        // The player must let go of the sink before the surface that holds it is deleted on the
        // next line.
        m_player.setVideoSink(nullptr);
        // If the parent has already deleted the surface, the pointer is null and the delete does
        // nothing.
        delete m_video.data();
    }

    QWidget *videoWidget() const override { return m_video; }
    void setSource(const QUrl &url) override { m_player.setSource(url); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }

    State state() const override
    {
        switch (m_player.playbackState()) {
        case QMediaPlayer::PlayingState: return State::Playing;
        case QMediaPlayer::PausedState: return State::Paused;
        case QMediaPlayer::StoppedState: break;
        }
        return State::Stopped;
    }

    Status status() const override
    {
        // Stalled, buffering and fully buffered media all count as Buffering, so that status alone
        // does not mean playback is waiting.
        switch (m_player.mediaStatus()) {
        case QMediaPlayer::NoMedia: return Status::NoMedia;
        case QMediaPlayer::LoadingMedia: return Status::Loading;
        case QMediaPlayer::LoadedMedia: return Status::Loaded;
        case QMediaPlayer::StalledMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia: return Status::Buffering;
        case QMediaPlayer::EndOfMedia: return Status::EndOfMedia;
        case QMediaPlayer::InvalidMedia: break;
        }
        return Status::Invalid;
    }

private:
    Callbacks m_callbacks;
    // Declared before the player, so the output is destroyed after the player that uses it.
    QAudioOutput m_audio;
    QMediaPlayer m_player;
    QPointer<VideoSurface> m_video;
};

class Engine : public MediaEngine {
public:
    QList<Camera> cameras() override
    {
        QList<Camera> found;
        for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
            // The position stays Unspecified for a camera that reports neither side, as many
            // webcams do. The id is what openStillCamera later matches.
            Camera camera{device.id(), Camera::Position::Unspecified};
            if (device.position() == QCameraDevice::BackFace)
                camera.position = Camera::Position::Back;
            else if (device.position() == QCameraDevice::FrontFace)
                camera.position = Camera::Position::Front;
            found.append(camera);
        }
        return found;
    }

    // Returns null and fills failure, which must not be null, when there is no camera or the new
    // feed already has an error. The feed delivers nothing until it is started.
    std::unique_ptr<platform::CameraFeed> openDefaultCamera(FrameHandler frames, ErrorHandler errors,
                                                            QString *failure) override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            *failure = QStringLiteral("No camera is connected.");
            return nullptr;
        }
        auto feed = std::make_unique<Feed>(device, std::move(frames), std::move(errors));
        if (feed->failed(failure))
            return nullptr;
        return feed;
    }

    // Looks the id up in the current device list, so a camera unplugged since cameras() was called
    // gives null, and done is then never called.
    std::unique_ptr<platform::StillCamera> openStillCamera(const QByteArray &id, QWidget *previewParent,
                                                           std::function<void(const std::optional<QImage> &)> done) override
    {
        for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
            if (device.id() == id)
                return std::make_unique<Still>(device, previewParent, std::move(done));
        }
        return nullptr;
    }

    std::unique_ptr<platform::SystemSound> makeSound(const QString &path) override
    {
        return std::make_unique<Sound>(path);
    }

    std::unique_ptr<platform::MoviePlayer> makeMoviePlayer(QWidget *videoParent, platform::MoviePlayer::Callbacks callbacks) override
    {
        return std::make_unique<Movie>(videoParent, std::move(callbacks));
    }
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name. The engine is built
// on the first call and shared by all callers, who must not delete it.
extern "C" Q_DECL_EXPORT platform::MediaEngine *filvanoMediaEngine()
{
    static Engine engine;
    return &engine;
}
