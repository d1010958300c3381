#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

// Our own square crop: the picture fitted to the screen under a square frame the user drags
// into place. Done gives the picture inside the frame, Cancel gives nothing.
class SquareCropViewController : public platform::ViewController {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QImage> &image)>;

    // Largest side of the delivered picture: avatars are small.
    static constexpr int outputSide = 1024;

    SquareCropViewController(const QImage &image, Completion completion, QObject *parent = nullptr);

    // The frame, in the picture's pixels.
    QRect cropRect() const;
    // Moves the frame by a distance in the screen's points (kept inside the picture).
    void moveCropBy(const QPointF &points);
    QImage croppedImage() const;
    void done();
    void cancel();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void finish(const std::optional<QImage> &image);
    QRectF imageFrame() const;

    QImage m_image;
    Completion m_completion;
    QPointF m_cropOrigin; // in the picture's pixels
    QPointF m_panStart;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::View> m_frameView;
};
