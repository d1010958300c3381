#pragma once

// The overlay header needs its handle view complete.
#include "ui/containers/DraggableDetailsOverlayHandleView.h"
#include "ui/containers/DraggableDetailsOverlayViewController.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "statistics/StatisticInteractor.h"
#include "statistics/StatisticType.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/ChartView.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QPointer>
#include <memory>

class FVThemeManager;
class VOVovazuduZeridav;

struct StatisticScreenConfiguration {
    VOVovazuduZeridav *database = nullptr;
    FVThemeManager *theme = nullptr;
    StatisticType statisticType = StatisticType::mediaFormats;
};

// One statistic: heading and subtitle above, the pie and/or line chart and the description in a
// scrolling area, and a share button that shares a picture of it. Shown in the draggable panel
// of the statistics menu; the chart area stands still while the panel is dragged.
class StatisticViewController : public FVBaseViewController,
                                public StatisticInteractorOutput,
                                public DraggableDetailsOverlayNestedInterface,
                                public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardName = QStringLiteral("Statistic");
    static inline const QString storyboardIdentifier = QStringLiteral("StatisticViewControllerID");

    // Registers the screen under its identifier; the factory below makes it from there.
    static void registerScreen();
    static StatisticViewController *instantiate(const StatisticScreenConfiguration &configuration);

    explicit StatisticViewController(QObject *parent = nullptr);
    ~StatisticViewController() override;

    StatisticInteractor *interactor() const { return m_interactor.get(); }
    FVThemeManager *theme() const { return m_theme; }

    platform::View *topLabelsContainer() const { return m_topLabelsContainer; }
    // The shared picture's file name: the statistic's title and the time, in letters, digits,
    // ".", "_" and "-" only.
    static QString sharePictureName(const QString &title, const QDateTime &when);
    platform::View *topTitleLabelContainer() const { return m_topTitleLabelContainer; }
    platform::Label *topTitleLabel() const { return m_topTitleLabel; }
    platform::Label *topSubtitleLabel() const { return m_topSubtitleLabel; }
    platform::Button *shareButton() const { return m_shareButton; }
    platform::View *chartsContainer() const { return m_chartsContainer; }
    platform::ScrollView *chartsScrollView() const { return m_chartsScrollView; }
    platform::View *chartsSnapshotContainer() const { return m_chartsSnapshotContainer; }
    platform::View *pieChartViewContainer() const { return m_pieChartViewContainer; }
    ChartView *pieChartView() const { return m_pieChartView; }
    platform::View *lineChartViewContainer() const { return m_lineChartViewContainer; }
    ChartView *lineChartView() const { return m_lineChartView; }
    platform::View *bottomLabelsContainer() const { return m_bottomLabelsContainer; }
    platform::Label *bottomLabel() const { return m_bottomLabel; }

    bool shouldPreventScrolling() const { return m_shouldPreventScrolling; }
    QPointF currentContentScrollOffset() const { return m_currentContentScrollOffset; }

    // The height the screen needs at a width: everything shown, nothing scrolled.
    double fittingHeight(double width);
    // The picture that is shared: heading, charts and description on the theme's background,
    // with "Shared from" and the logo under them when there is a logo.
    QImage sharePicture(const platform::Image &logo);
    // The "Common/logo" image; null when the resources lack it.
    static platform::Image logoImage();
    void shareButtonDidPress();

    void applicationThemeDidChange() override;

    void draggableDetailsOverlayPreventsContentScrolling(DraggableDetailsOverlayViewController *overlay, bool prevents) override;
    QList<platform::ScrollView *> draggableDetailsOverlayContentScrollViews(DraggableDetailsOverlayViewController *overlay) override;
    void setShouldPreventScrolling(bool prevents);

    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity,
                                   QPointF *targetContentOffset) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Places everything for the width; returns the height of the charts' content.
    double layoutContent(double width);

    std::unique_ptr<StatisticInteractor> m_interactor;
    FVThemeManager *m_theme = nullptr;
    bool m_shouldPreventScrolling = false;
    QPointF m_currentContentScrollOffset;

    QPointer<platform::View> m_topLabelsContainer;
    QPointer<platform::View> m_topTitleLabelContainer;
    QPointer<platform::Label> m_topTitleLabel;
    QPointer<platform::Label> m_topSubtitleLabel;
    QPointer<platform::Button> m_shareButton;
    QPointer<platform::View> m_chartsContainer;
    QPointer<platform::ScrollView> m_chartsScrollView;
    QPointer<platform::View> m_chartsSnapshotContainer;
    QPointer<platform::View> m_pieChartViewContainer;
    QPointer<ChartView> m_pieChartView;
    QPointer<platform::View> m_lineChartViewContainer;
    QPointer<ChartView> m_lineChartView;
    QPointer<platform::View> m_bottomLabelsContainer;
    QPointer<platform::Label> m_bottomLabel;
};
