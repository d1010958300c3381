/*
 * Lets the user pick a kind of statistic from an action sheet and shows the choice over that sheet
 * in a draggable panel. The sheet's callback passes the chosen index to
 * statisticTypeMenuDidSelect, which either ends the flow or has openStatistic build the screen and
 * its panel. The panel then turns to this object, as its delegate, for its height and to report
 * that it has hidden, which is when it is taken down and the sheet can be used again. Sheet,
 * screen and panel are held in QPointers, so each reads as null once it is destroyed or cleared,
 * and the steps here branch on that.
 */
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


StatisticsMenu::StatisticsMenu(platform::ViewController *presenter, std::function<void()> updateSelectedIndexPath,
                               QObject *parent)
    : QObject(parent), m_presenter(presenter), m_updateSelectedIndexPath(std::move(updateSelectedIndexPath))
{
}

StatisticsMenu::~StatisticsMenu() = default;

QStringList StatisticsMenu::buttonTitles()
{
    QStringList titles;
    // The order of allCases matters: statisticTypeMenuDidSelect uses a button's index to look up
    // the kind in the same list.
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

void StatisticsMenu::startStatisticFlow(const QRectF &sourceRect)
{
    if (!m_presenter)
        return;
    // The callback holds a guarded pointer instead of a bare this, because the sheet may outlive
    // this object; after that a choice does nothing.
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
    // Stored before the sheet is shown, because the selection handler and openStatistic both find
    // the sheet through this member.
    m_currentActionSheet = sheet;
    // The sheet style reaches into the sheet's views before it asks for them.
    (void)sheet->view();
    sheet->showFromController(m_presenter, m_presenter->view(), sourceRect, true);
}

void StatisticsMenu::statisticTypeMenuDidSelect(qint64 index)
{
    FVActionSheetViewController *sheet = m_currentActionSheet;
    // A choice that is none of the listed kinds ends the flow. The pointers are cleared before the
    // callback runs, so code called from there already finds no open menu and no statistic.
    if (!FVActionSheetViewController::choseOtherButton(sheet, index)) {
        m_currentActionSheet = nullptr;
        m_statisticViewController = nullptr;
        if (m_updateSelectedIndexPath)
            m_updateSelectedIndexPath();
        return;
    }
    const QList<StatisticType> &kinds = StatisticTypes::allCases();
    // The range check keeps at() within the list: with five kinds, 0 to 4 open a statistic and 5
    // is ignored.
    if (index >= 0 && index < kinds.size())
        openStatistic(kinds.at(int(index)));
}

void StatisticsMenu::openStatistic(StatisticType type)
{
    FVActionSheetViewController *sheet = m_currentActionSheet;
    // The panel needs the sheet as its host, and one panel at a time is allowed, so a second
    // choice made while one is up is dropped.
    if (!sheet || m_overlay)
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    StatisticScreenConfiguration configuration;
    configuration.database = &VOVovazuduZeridav::sharedManager();
    configuration.theme = &themes;
    configuration.statisticType = type;
    StatisticViewController *screen = StatisticViewController::instantiate(configuration);
    // Must be set before the panel is made visible, since draggableDetailsOverlayAnchors measures
    // this screen to work out the panel's height.
    m_statisticViewController = screen;

    auto *overlay = new DraggableDetailsOverlayViewController(screen, this);
    m_overlay = overlay;
    overlay->setShadowEnabled(true);
    overlay->setShadowBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8f));
    overlay->setDraggableContainerTopCornersRadius(10);
    overlay->setDraggableContainerBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor));
    overlay->setHandleColor(themes.colorForKey(ThemeKey::MainTintColor));
    overlay->setHandleSize(QSizeF(36, 3.5));
    overlay->setHandleCornerRadius(1.75);
    overlay->isDragOffScreenToHideEnabled = true;
    overlay->isBounceEnabled = false;

    // The sheet shows the panel over its own view (on a tablet, inside its popover), where the
    // sheet's overlay level keeps it above everything else.
    sheet->addChildViewController(overlay);
    // The panel covers the whole sheet view, and the flexible mask keeps it so when the sheet
    // changes size.
    overlay->view()->setFrame(sheet->view()->bounds());
    overlay->view()->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    sheet->view()->addSubview(overlay->view());
    overlay->didMoveToParentViewController(sheet);
    overlay->view()->layoutIfNeeded();
    overlay->setVisible(true, true, DraggableDetailsOverlayAnchor::middle(300));
}

QList<DraggableDetailsOverlayAnchor> StatisticsMenu::draggableDetailsOverlayAnchors(DraggableDetailsOverlayViewController *overlay)
{
    if (m_statisticViewController && m_currentActionSheet) {
        // The panel fills the sheet's view, so the sheet's width is the one to measure at. The
        // handle takes its own space besides the content: a screen needing 400 with a handle of 20
        // gives an anchor of 420.
        const double width = m_currentActionSheet->view()->bounds().width();
        return {DraggableDetailsOverlayAnchor::middle(m_statisticViewController->fittingHeight(width)
                                                      + overlay->handleContainerHeight())};
    }
    // Without a screen or a sheet there is nothing to measure, so a single top anchor with no
    // offset is returned.
    return {DraggableDetailsOverlayAnchor::top(0)};
}

void StatisticsMenu::draggableDetailsOverlayDidChangeVisibility(DraggableDetailsOverlayViewController *overlay)
{
    // Called for showing as well as hiding; the teardown below is for hiding alone.
    if (overlay->isVisible())
        return;
    if (FVActionSheetViewController *sheet = m_currentActionSheet)
        sheet->deselectRowIfNeeded(true);
    // The panel has animated itself away: take it off the sheet.
    overlay->willMoveToParentViewController(nullptr);
    // The view leaves the sheet between the two parent notifications. Deletion is deferred because
    // the panel itself is making this call and still has to return from it.
    overlay->view()->removeFromSuperview();
    overlay->removeFromParentViewController();
    overlay->deleteLater();
    // Cleared by hand because the deferred deletion leaves the QPointer set for a while, and
    // openStatistic would refuse a new choice until then.
    m_overlay = nullptr;
    m_statisticViewController = nullptr;
}
