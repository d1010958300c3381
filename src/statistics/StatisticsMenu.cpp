#include "statistics/StatisticsMenu.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "statistics/StatisticViewController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QRectF>
#include <QSizeF>

namespace {

using Key = platform::ViewControllerContextTransitioning::Key;

// Puts the panel over the screen that presents it, which stays as it is; the panel animates
// itself in and out.
class OverCurrentContext : public platform::ViewControllerAnimatedTransitioning {
public:
    explicit OverCurrentContext(bool presenting) : m_presenting(presenting) {}
    double transitionDuration(platform::ViewControllerContextTransitioning *) override { return 0; }
    void animateTransition(platform::ViewControllerContextTransitioning *context) override
    {
        if (m_presenting) {
            platform::View *to = context->viewForKey(Key::To);
            const QRectF frame = context->finalFrameForViewController(context->viewControllerForKey(Key::To));
            to->setFrame(frame.isEmpty() ? context->containerView()->bounds() : frame);
            to->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
            context->containerView()->addSubview(to);
        } else if (platform::View *from = context->viewForKey(Key::From)) {
            from->removeFromSuperview();
        }
        context->completeTransition(true);
    }

private:
    bool m_presenting;
};

} // namespace

StatisticsMenu::StatisticsMenu(platform::ViewController *presenter, std::function<void()> updateSelectedIndexPath,
                               QObject *parent)
    : QObject(parent), m_presenter(presenter), m_updateSelectedIndexPath(std::move(updateSelectedIndexPath))
{
}

StatisticsMenu::~StatisticsMenu()
{
    if (m_overlay)
        m_overlay->setTransitioningDelegate(nullptr);
}

QStringList StatisticsMenu::buttonTitles()
{
    QStringList titles;
    for (StatisticType type : StatisticTypes::allCases())
        titles << StatisticTypes::title(type);
    return titles;
}

FVActionSheetViewController *StatisticsMenu::currentActionSheet() const
{
    return m_currentActionSheet;
}

StatisticViewController *StatisticsMenu::statisticViewController() const
{
    return m_statisticViewController;
}

void StatisticsMenu::startStatisticFlow()
{
    if (!m_presenter)
        return;
    QPointer<StatisticsMenu> self(this);
    auto *sheet = new FVActionSheetViewController(
        QString(), platform::localized(QStringLiteral("Cancel")), QString(), buttonTitles(),
        platform::PopoverPresentation::ArrowUp, FVActionSheetMode::FVActionSheetModeDefault,
        platform::Device::isPad() ? FVActionSheetStyle::FVActionSheetStylePopover : FVActionSheetStyle::FVActionSheetStyleSheet,
        QSizeF(540, 620), [self](qint64 index) {
            if (self)
                self->statisticTypeMenuDidSelect(index);
        });
    // Choosing a kind keeps the menu open under the statistic.
    sheet->setShouldHideOnSelect(false);
    m_currentActionSheet = sheet;
    // The sheet style reaches into the sheet's views before it asks for them.
    (void)sheet->view();
    sheet->showFromController(m_presenter, m_presenter->view(), QRectF(), true);
}

void StatisticsMenu::statisticTypeMenuDidSelect(qint64 index)
{
    FVActionSheetViewController *sheet = m_currentActionSheet;
    if (index == FVActionSheetViewController::NSNotFound
        || (sheet && (index == sheet->cancelButtonIndex() || index == sheet->destructiveButtonIndex()))) {
        m_currentActionSheet = nullptr;
        m_statisticViewController = nullptr;
        if (m_updateSelectedIndexPath)
            m_updateSelectedIndexPath();
        return;
    }
    const QList<StatisticType> &kinds = StatisticTypes::allCases();
    if (index >= 0 && index < kinds.size())
        openStatistic(kinds.at(int(index)));
}

void StatisticsMenu::openStatistic(StatisticType type)
{
    FVActionSheetViewController *sheet = m_currentActionSheet;
    if (!sheet || sheet->presentedViewController())
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    StatisticScreenConfiguration configuration;
    configuration.database = &VOVovazuduZeridav::sharedManager();
    configuration.theme = &themes;
    configuration.statisticType = type;
    StatisticViewController *screen = StatisticViewController::instantiate(configuration);
    m_statisticViewController = screen;

    auto *overlay = new DraggableDetailsOverlayViewController(screen, this);
    m_overlay = overlay;
    overlay->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    overlay->setTransitioningDelegate(this);
    overlay->setShadowEnabled(true);
    overlay->setShadowBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8f));
    overlay->setDraggableContainerTopCornersRadius(10);
    overlay->setDraggableContainerBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor));
    overlay->setHandleColor(themes.colorForKey(ThemeKey::MainTintColor));
    overlay->setHandleSize(QSizeF(36, 3.5));
    overlay->setHandleCornerRadius(1.75);
    overlay->isDragOffScreenToHideEnabled = true;
    overlay->isBounceEnabled = false;

    QPointer<DraggableDetailsOverlayViewController> panel(overlay);
    sheet->present(overlay, false, [panel] {
        if (!panel)
            return;
        panel->view()->layoutIfNeeded();
        panel->setVisible(true, true, DraggableDetailsOverlayAnchor::middle(300));
    });
}

QList<DraggableDetailsOverlayAnchor> StatisticsMenu::draggableDetailsOverlayAnchors(DraggableDetailsOverlayViewController *overlay)
{
    if (m_statisticViewController && m_currentActionSheet) {
        const double width = m_currentActionSheet->view()->bounds().width();
        return {DraggableDetailsOverlayAnchor::middle(m_statisticViewController->fittingHeight(width)
                                                      + overlay->handleContainerHeight())};
    }
    return {DraggableDetailsOverlayAnchor::top(0)};
}

void StatisticsMenu::draggableDetailsOverlayDidChangeVisibility(DraggableDetailsOverlayViewController *overlay)
{
    if (overlay->isVisible())
        return;
    if (FVActionSheetViewController *sheet = m_currentActionSheet) {
        sheet->deselectRowIfNeeded(true);
        if (sheet->presentedViewController())
            sheet->dismiss(true);
    }
    m_statisticViewController = nullptr;
}

platform::ViewControllerAnimatedTransitioning *StatisticsMenu::animationControllerForPresentedController(
    platform::ViewController *, platform::ViewController *, platform::ViewController *)
{
    // The transition owns its animator.
    return new OverCurrentContext(true);
}

platform::ViewControllerAnimatedTransitioning *StatisticsMenu::animationControllerForDismissedController(
    platform::ViewController *)
{
    return new OverCurrentContext(false);
}
