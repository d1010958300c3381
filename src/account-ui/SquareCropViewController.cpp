/*
 * Lets the user drag a square over a picture and hands back the part inside it. The position is
 * kept in the picture's pixels, so it doesn't depend on the view's size; viewDidLayoutSubviews
 * converts it to points for drawing, and moveCropBy converts drags the other way. A drag changes
 * only the stored origin and asks for a new layout, which then moves the visible frame. Done and
 * Cancel both end in finish, which reports at most once and leaves closing the screen to the
 * receiver.
 */
#include "account-ui/SquareCropViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/View.h"

#include <QtMath>

SquareCropViewController::SquareCropViewController(const QImage &image, Completion completion, QObject *parent)
    : platform::ViewController(parent), m_image(image), m_completion(std::move(completion))
{
    // The square is as large as the picture allows and starts centred: for 4000 by 3000 pixels the
    // side is 3000 and the origin (500, 0).
    const int side = qMin(m_image.width(), m_image.height());
    m_cropOrigin = QPointF((m_image.width() - side) / 2.0, (m_image.height() - side) / 2.0);
}

void SquareCropViewController::loadView()
{
    auto *root = new platform::View();
    m_imageView = new platform::ImageView(platform::Image(m_image));
    m_imageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_frameView = new platform::View();
    m_frameView->setBorderWidth(2);
    m_frameView->setBorderColor(Qt::white);
    // The frame is only drawn; with interaction off, touches on it go to the root view, which
    // carries the drag recognizer.
    m_frameView->setUserInteractionEnabled(false);
    root->addSubview(m_imageView);
    root->addSubview(m_frameView);
    auto *pan = new platform::PanGestureRecognizer([this](platform::GestureRecognizer *recognizer) {
        auto *gesture = static_cast<platform::PanGestureRecognizer *>(recognizer);
        const QPointF translation = gesture->translationInView();
        // The translation counts from the start of the drag, so only the difference from the last
        // call is applied: reports of 5 and then 12 points move the frame by 5 and then 7. When
        // the drag ends, m_panStart returns to zero for the next one.
        moveCropBy(translation - m_panStart);
        m_panStart = gesture->state() == platform::GestureRecognizer::State::Changed
                || gesture->state() == platform::GestureRecognizer::State::Began
            ? translation
            : QPointF();
    });
    root->addGestureRecognizer(pan);
    setView(root);
}

void SquareCropViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    setTitle(platform::localized(QStringLiteral("Choose Photo")));
    navigationItem()->setTitle(title());
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Cancel, [this](platform::BarButtonItem *) { cancel(); }));
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { done(); }));
}

// The part of the view that the fitted picture covers, without the empty bands. A 4000 by 3000
// picture in a 400 by 800 view is shown 400 by 300, starting at (0, 250).
QRectF SquareCropViewController::imageFrame() const
{
    if (!m_imageView)
        return {};
    return platform::ImageView::imageRect(QSizeF(m_image.size()), m_imageView->bounds(),
                                          platform::ImageView::ContentMode::AspectFit);
}

void SquareCropViewController::viewDidLayoutSubviews()
{
    platform::ViewController::viewDidLayoutSubviews();
    // Must come first, because imageFrame measures against the image view's bounds.
    m_imageView->setFrame(view()->bounds());
    const QRectF shown = imageFrame();
    if (m_image.isNull() || shown.isEmpty())
        return;
    // Points per pixel, here 400 / 4000 = 0.1. A crop at (500, 0) with side 3000 is then drawn at
    // (50, 250) with side 300.
    const double scale = shown.width() / m_image.width();
    const QRect crop = cropRect();
    m_frameView->setFrame(QRectF(shown.x() + crop.x() * scale, shown.y() + crop.y() * scale, crop.width() * scale,
                                 crop.height() * scale));
}

QRect SquareCropViewController::cropRect() const
{
    const int side = qMin(m_image.width(), m_image.height());
    // The origin can hold fractions, so it is rounded to whole pixels here. The result stays
    // inside the picture, since the largest allowed origin is a whole number.
    return QRect(qRound(m_cropOrigin.x()), qRound(m_cropOrigin.y()), side, side);
}

void SquareCropViewController::moveCropBy(const QPointF &points)
{
    const QRectF shown = imageFrame();
    // The reverse of the drawing scale: at 10 pixels per point, a drag of 8 points moves the crop
    // by 80 pixels. Before the picture has a size on screen, a point counts as one pixel.
    const double pixelsPerPoint = shown.width() > 0 ? m_image.width() / shown.width() : 1.0;
    const int side = qMin(m_image.width(), m_image.height());
    m_cropOrigin += points * pixelsPerPoint;
    // For 4000 by 3000, x stays within 0 to 1000 and y has no room to move. Distance dragged past
    // an edge is dropped, so dragging back moves the frame at once.
    m_cropOrigin.setX(qBound(0.0, m_cropOrigin.x(), double(m_image.width() - side)));
    m_cropOrigin.setY(qBound(0.0, m_cropOrigin.y(), double(m_image.height() - side)));
    if (isViewLoaded())
        view()->setNeedsLayout();
}

QImage SquareCropViewController::croppedImage() const
{
    QImage cropped = m_image.copy(cropRect());
    // Only shrinks: a side of 3000 becomes 1024, while one of 800 is delivered as it is. Ignoring
    // the aspect ratio does no harm, as the crop is square.
    if (cropped.width() > outputSide)
        cropped = cropped.scaled(outputSide, outputSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return cropped;
}

void SquareCropViewController::done()
{
    finish(croppedImage());
}

void SquareCropViewController::cancel()
{
    finish(std::nullopt);
}

void SquareCropViewController::finish(const std::optional<QImage> &image)
{
    // The callback is taken out of the member before it is called, so a second Done or Cancel
    // finds none, and nothing here touches the controller after the call. The explicit reset is
    // needed because a moved-from std::function has no guaranteed state.
    const Completion completion = std::move(m_completion);
    m_completion = {};
    if (completion)
        completion(image);
}
