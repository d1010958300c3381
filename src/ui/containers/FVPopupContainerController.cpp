#include "ui/containers/FVPopupContainerController.h"

#include "platform/views/Image.h"
#include "platform/views/View.h"

#include <QTransform>

namespace {

constexpr QSizeF popupBoxSize{500, 400};
constexpr double popupFrameWidth = 15;
constexpr double popupCloseSize = 44;
constexpr double popupDimmedAlpha = 0.33;

QTransform popupScale(double factor)
{
    return QTransform::fromScale(factor, factor);
}

} // namespace

FVPopupContainerController::FVPopupContainerController(std::function<void()> dissmissCallback, QObject *parent)
    : platform::ViewController(parent), m_dissmissCallback(std::move(dissmissCallback))
{
}

FVPopupContainerController::~FVPopupContainerController() = default;

void FVPopupContainerController::loadView()
{
    const auto fill = platform::View::FlexibleWidth | platform::View::FlexibleHeight;
    auto *root = new platform::View(QRectF(0, 0, 1024, 768));
    root->setAutoresizingMask(fill);
    root->setBackgroundColor(Qt::transparent);

    auto *dim = new platform::View(root->bounds());
    dim->setAutoresizingMask(fill);
    dim->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    root->addSubview(dim);
    m_backgroundView = dim;

    auto *zooming = new platform::View(root->bounds());
    zooming->setAutoresizingMask(fill);
    zooming->setBackgroundColor(Qt::transparent);
    zooming->setTransformScalesSubtree(true);
    root->addSubview(zooming);
    m_animationView = zooming;

    auto *mask = new platform::View;
    mask->setBackgroundColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.7f));
    mask->setCornerRadius(15);
    zooming->addSubview(mask);
    m_maskView = mask;

    auto *close = new platform::Button(platform::Button::Type::Custom);
    close->setImage(platform::Image::named(QStringLiteral("CloseIcon")));
    close->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { hide(); });
    close->setHidden(m_closeButtonHidden);
    zooming->addSubview(close);
    m_closeButton = close;

    auto *box = new platform::View;
    zooming->addSubview(box);
    m_containerView = box;
    setView(root);
}

QRectF FVPopupContainerController::containerFrame() const
{
    const QSizeF size = isViewLoaded() ? const_cast<FVPopupContainerController *>(this)->view()->bounds().size() : QSizeF();
    return QRectF((size.width() - popupBoxSize.width()) / 2, (size.height() - popupBoxSize.height()) / 2, popupBoxSize.width(),
                  popupBoxSize.height());
}

QRectF FVPopupContainerController::maskFrame() const
{
    return containerFrame().adjusted(-popupFrameWidth, -popupFrameWidth, popupFrameWidth, popupFrameWidth);
}

void FVPopupContainerController::viewWillLayoutSubviews()
{
    const QRectF frame = maskFrame();
    m_maskView->setFrame(frame);
    m_containerView->setFrame(containerFrame());
    // The button's middle sits 5 points inside the frame's upper right corner.
    m_closeButton->setFrame(QRectF(frame.right() - 27, frame.top() - 17, popupCloseSize, popupCloseSize));
    if (m_containerController && m_containerController->isViewLoaded())
        m_containerController->view()->setFrame(m_containerView->bounds());
}

void FVPopupContainerController::showInView(platform::View *target, platform::ViewController *controller)
{
    if (!target)
        return;
    view()->setFrame(target->bounds());
    target->addSubview(view());
    if (controller) {
        if (!controller->parent())
            controller->setParent(this);
        m_containerController = controller;
        m_containerView->addSubview(controller->view());
    }
    view()->setNeedsLayout();
    view()->layoutIfNeeded();

    m_backgroundView->setAlpha(0);
    platform::View::animate(0.4, [this] { m_backgroundView->setAlpha(popupDimmedAlpha); });
    m_animationView->setTransform(popupScale(0.001));
    QPointer<FVPopupContainerController> self(this);
    platform::View::animate(
        0.2,
        [this] {
            m_animationView->setTransform(popupScale(1.1));
            m_backgroundView->setAlpha(popupDimmedAlpha);
        },
        [self](bool) {
            if (!self || self->m_hiding)
                return;
            platform::View::animate(
                0.1, [self] { self->m_animationView->setTransform(popupScale(0.9)); },
                [self](bool) {
                    if (!self || self->m_hiding)
                        return;
                    platform::View::animate(0.1, [self] { self->m_animationView->setTransform(QTransform()); });
                });
        });
}

void FVPopupContainerController::hide()
{
    if (m_hiding)
        return;
    m_hiding = true;
    QPointer<FVPopupContainerController> self(this);
    platform::View::animate(
        0.2,
        [this] {
            m_backgroundView->setAlpha(0);
            m_animationView->setTransform(popupScale(0.001));
        },
        [self](bool) {
            if (!self)
                return;
            self->view()->removeFromSuperview();
            if (self->m_dissmissCallback)
                self->m_dissmissCallback();
        });
}
