/*
 * Shows one statistic full screen: heading, subtitle and share button on top, and below them a
 * scroll view with the pie, the line chart and the description. instantiate() supplies the
 * interactor and theme before the view loads, and viewDidLoad() then fetches data and texts once.
 * The hidden flags set there steer both layoutContent() and the shared picture, which is drawn
 * from the frames of the last layout. While an overlay wants the content still, the scroll
 * callbacks keep putting back a saved offset.
 */
#include "statistics/StatisticViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/devices/ShareService.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/Registry.h"
#include "statistics/StatisticChartData.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/ViewSnapshot.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double margin = 16;
constexpr double shareButtonSize = 44;

bool isBlank(const std::optional<QString> &text)
{
    // Missing and empty count alike, so a text that is empty after translation hides its label
    // too.
    return !text || text->isEmpty();
}

// Draws `view` at `origin` unless it is hidden.
void drawIfShown(platform::View *view, QPainter &painter, const QPointF &origin)
{
    // The hidden state is checked here so that the shared picture leaves out what the screen
    // leaves out.
    if (view && !view->isHidden())
        drawViewHierarchy(view, painter, origin);
}

} // namespace

void StatisticViewController::registerScreen()
{
    platform::Registry &registry = platform::Registry::shared();
    // Registers only when the identifier is free, so instantiate() can call this every time.
    if (!registry.hasController(storyboardIdentifier, storyboardName))
        registry.registerController(storyboardIdentifier, [] { return new StatisticViewController; }, storyboardName);
}

StatisticViewController *StatisticViewController::instantiate(const StatisticScreenConfiguration &configuration)
{
    registerScreen();
    // The registry builds by identifier and may hold another class under it. The cast then gives
    // null, and qFatal ends the program instead of going on without a screen.
    auto *controller = dynamic_cast<StatisticViewController *>(
        platform::Registry::shared().makeController(storyboardIdentifier, storyboardName));
    if (!controller)
        qFatal("Controller is nil.");
    // The interactor keeps a reference to this database, so one passed in the configuration must
    // outlive the controller.
    VOVovazuduZeridav &database = configuration.database ? *configuration.database : VOVovazuduZeridav::sharedManager();
    controller->m_interactor = std::make_unique<StatisticInteractor>(database, configuration.statisticType);
    controller->m_interactor->setOutput(controller);
    // Held as a plain pointer: a theme manager from the configuration must last as long as the
    // screen.
    controller->m_theme = configuration.theme ? configuration.theme : &FVThemeManager::sharedManager();
    controller->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    return controller;
}

StatisticViewController::StatisticViewController(QObject *parent) : FVBaseViewController(parent) {}

StatisticViewController::~StatisticViewController()
{
    // The scroll view holds a pointer to this controller as its delegate, and clearing it prevents
    // calls into a destroyed object. There is no scroll view if the view was never loaded.
    if (m_chartsScrollView)
        m_chartsScrollView->setDelegate(nullptr);
}

void StatisticViewController::loadView()
{
    // The screen size is only a starting frame; layoutContent() places everything from the real
    // width.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_topLabelsContainer = new platform::View(root);
    m_topTitleLabelContainer = new platform::View(m_topLabelsContainer);
    m_topTitleLabel = new platform::Label(m_topTitleLabelContainer);
    m_topSubtitleLabel = new platform::Label(m_topLabelsContainer);
    m_shareButton = new platform::Button(platform::Button::Type::System, root);
    m_chartsContainer = new platform::View(root);
    m_chartsScrollView = new platform::ScrollView(m_chartsContainer);
    // Holds the whole scrolled content in one view, so the shared picture can include what is
    // scrolled out of sight. The share button is a child of the root instead, which keeps it from
    // scrolling and out of the picture.
    m_chartsSnapshotContainer = new platform::View(m_chartsScrollView);
    m_pieChartViewContainer = new platform::View(m_chartsSnapshotContainer);
    m_pieChartView = new ChartView(m_pieChartViewContainer);
    m_lineChartViewContainer = new platform::View(m_chartsSnapshotContainer);
    m_lineChartView = new ChartView(m_lineChartViewContainer);
    m_bottomLabelsContainer = new platform::View(m_chartsSnapshotContainer);
    m_bottomLabel = new platform::Label(m_bottomLabelsContainer);
    setView(root);
}

void StatisticViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_topTitleLabel->setFont(NamedFonts::labelFont());
    m_topSubtitleLabel->setFont(NamedFonts::noticeLabelFont());
    m_bottomLabel->setFont(NamedFonts::noticeLabelFont());
    // Zero means no limit on lines. The price and value subtitles contain a line break and need at
    // least two.
    m_topSubtitleLabel->setNumberOfLines(0);
    m_bottomLabel->setNumberOfLines(0);
    // A template image is drawn in the tint colour, which applicationThemeDidChange() sets from
    // the theme.
    m_shareButton->setImage(platform::Image::named(QStringLiteral("StatisticShareIcon"))
                                .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    // The action may outlive the controller, so it goes through a guarded pointer and does nothing
    // once the controller is gone.
    QPointer<StatisticViewController> self(this);
    m_shareButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->shareButtonDidPress();
    });
    m_chartsScrollView->setDelegate(this);
    m_chartsScrollView->setAlwaysBounceVertical(true);

    // One set of looks serves both charts. The background is left out here and set for each chart
    // when the theme is applied.
    platform::ChartAppearance appearance;
    appearance.noDataText = platform::localized(QStringLiteral("No chart data available."));
    appearance.noDataFont = platform::Label::systemFont(15);
    appearance.noDataColor = Qt::gray;
    appearance.legendTextColor = Qt::gray;
    appearance.legendFont = platform::Label::systemFont(12);
    appearance.legendFormSize = 12;
    appearance.gridColor = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3, 0.5);
    appearance.gridDashPattern = {3, 3};
    appearance.axisLabelColor = Qt::gray;
    appearance.axisFont = platform::Label::systemFont(10);
    appearance.leftAxisText = [](double value) { return StatisticInteractor::compactNumberText(value); };
    // Tied to the line chart because its visible range decides the date form. The shared pointer
    // keeps one formatter alive for as long as any copy of the callback exists.
    auto dayFormatter = std::make_shared<DayAxisValueFormatter>(m_lineChartView);
    appearance.xAxisText = [dayFormatter](double value, double) { return dayFormatter->stringForValue(value); };
    appearance.rightAxisEnabled = false;
    m_pieChartView->setAppearance(appearance);
    m_lineChartView->setAppearance(appearance);

    // A controller made without instantiate() has no interactor, and its charts and labels stay
    // unfilled.
    if (m_interactor) {
        // The data goes in before the containers are shown or hidden, because those flags are read
        // back from the charts.
        m_pieChartView->setPieData(m_interactor->pieChartData());
        m_lineChartView->setLineData(m_interactor->lineChartData());
        // A chart without data (watch hours has no pie) hides; an empty one says so.
        m_pieChartViewContainer->setHidden(!m_pieChartView->pieData());
        m_lineChartViewContainer->setHidden(!m_lineChartView->lineData());
        const StatisticTexts texts = m_interactor->statisticTexts();
        m_topTitleLabel->setText(texts.heading.value_or(QString()));
        m_topSubtitleLabel->setText(texts.subtitle.value_or(QString()));
        m_bottomLabel->setText(texts.description.value_or(QString()));
        m_topTitleLabelContainer->setHidden(isBlank(texts.heading));
        m_topSubtitleLabel->setHidden(isBlank(texts.subtitle));
        // The container goes away only when both labels are blank; with one of them left it still
        // takes space in the header.
        m_topLabelsContainer->setHidden(isBlank(texts.heading) && isBlank(texts.subtitle));
        m_bottomLabelsContainer->setHidden(isBlank(texts.description));
    }
    // Comes last because it recolours the pie's labels, which takes pie data already in place.
    applicationThemeDidChange();
}

void StatisticViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    // Sent on each appearance and not on load, so coming back to the screen counts again.
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::statistic);
}

void StatisticViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the labels and charts exist. Nothing is lost by leaving,
    // since viewDidLoad() calls this method again.
    if (!isViewLoaded())
        return;
    FVThemeManager &themes = m_theme ? *m_theme : FVThemeManager::sharedManager();
    const QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor);
    const QColor title = themes.colorForKey(ThemeKey::MainTitleColor);
    view()->setBackgroundColor(background);
    m_topTitleLabel->setTextColor(title);
    m_topSubtitleLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    m_bottomLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    m_shareButton->setTintColor(themes.colorForKey(ThemeKey::MainTintColor));
    // The names beside the slices take the theme's text colour: black would vanish on the dark
    // theme's background.
    for (ChartView *chart : {m_pieChartView.data(), m_lineChartView.data()}) {
        // Changes a copy and sets it back, which keeps the fonts, grid and axis callbacks from
        // viewDidLoad().
        platform::ChartAppearance appearance = chart->appearance();
        appearance.backgroundColor = background;
        chart->setAppearance(appearance);
    }
    // pieChartData() starts with black entry labels, replaced here by the theme's title colour.
    // The data is a copy, so it has to be set again to take effect. Watch hours has no pie and
    // skips this.
    if (auto pie = m_pieChartView->pieData()) {
        pie->entryLabelColor = title;
        m_pieChartView->setPieData(pie);
    }
}

// Stacks the visible parts from top to bottom for the given width and returns the height that
// header and content need together. Hidden parts take no space. Both the normal layout pass and
// fittingHeight() use it.
double StatisticViewController::layoutContent(double width)
{
    const bool tablet = platform::Device::isPad();
    // Leaves room for two margins and the share button: a width of 375 gives 375 - 32 - 44 = 299.
    // Very narrow widths give 0, not a negative size.
    const double labelsWidth = std::max(0.0, width - 2 * margin - shareButtonSize);
    double y = 8;
    if (!m_topTitleLabelContainer->isHidden()) {
        // The height of 1e6 leaves the text free to wrap as far as it needs, and rounding up keeps
        // a fraction of a point from cutting the last line.
        const double height = std::ceil(m_topTitleLabel->sizeThatFits(QSizeF(labelsWidth, 1e6)).height());
        m_topTitleLabelContainer->setFrame(QRectF(0, y, labelsWidth, height));
        m_topTitleLabel->setFrame(m_topTitleLabelContainer->bounds());
        y += height + 4;
    }
    if (!m_topSubtitleLabel->isHidden()) {
        const double height = std::ceil(m_topSubtitleLabel->sizeThatFits(QSizeF(labelsWidth, 1e6)).height());
        m_topSubtitleLabel->setFrame(QRectF(0, y, labelsWidth, height));
        y += height + 4;
    }
    // y already holds the 8 above and the 4 after each label. A title 20 high without subtitle
    // gives 8 + 20 + 4 + 4 = 36, and the header below is then 44, the height of the share button.
    const double labelsHeight = m_topLabelsContainer->isHidden() ? 0 : y + 4;
    m_topLabelsContainer->setFrame(QRectF(margin, 0, labelsWidth, labelsHeight));
    m_shareButton->setFrame(QRectF(width - margin - shareButtonSize, 0, shareButtonSize, shareButtonSize));
    const double headerHeight = std::max(labelsHeight, shareButtonSize);

    double content = 0;
    if (!m_pieChartViewContainer->isHidden()) {
        // Nine tenths of the width within limits: 375 gives 337.5, 320 gives 288 and is raised to
        // 300, and 430 gives 387, cut to 380 on a phone but kept on a tablet.
        const double height = std::clamp(width * 0.9, 300.0, tablet ? 460.0 : 380.0);
        m_pieChartViewContainer->setFrame(QRectF(0, content, width, height));
        m_pieChartView->setFrame(m_pieChartViewContainer->bounds().adjusted(margin / 2, 0, -margin / 2, 0));
        content += height;
    }
    if (!m_lineChartViewContainer->isHidden()) {
        // A fixed height: unlike the pie, the line chart stretches with the width alone.
        const double height = tablet ? 340 : 280;
        m_lineChartViewContainer->setFrame(QRectF(0, content, width, height));
        m_lineChartView->setFrame(m_lineChartViewContainer->bounds().adjusted(margin / 2, 0, -margin / 2, 0));
        content += height;
    }
    if (!m_bottomLabelsContainer->isHidden()) {
        const double textWidth = std::max(0.0, width - 2 * margin);
        const double height = std::ceil(m_bottomLabel->sizeThatFits(QSizeF(textWidth, 1e6)).height());
        // The container adds a margin above and below the text, and the label is placed inside it
        // by the same margin.
        m_bottomLabelsContainer->setFrame(QRectF(0, content, width, height + 2 * margin));
        m_bottomLabel->setFrame(QRectF(margin, margin, textWidth, height));
        content += height + 2 * margin;
    }
    content += 8;
    // As tall as the whole content, even beyond the visible area. sharePicture() takes its height
    // from here.
    m_chartsSnapshotContainer->setFrame(QRectF(0, 0, width, content));
    // The scroll area gets what the header leaves. A view shorter than the header, as before its
    // first real layout, gives 0.
    m_chartsContainer->setFrame(QRectF(0, headerHeight, width, std::max(0.0, view()->bounds().height() - headerHeight)));
    m_chartsScrollView->setFrame(m_chartsContainer->bounds());
    m_chartsScrollView->setContentSize(QSizeF(width, content));
    return headerHeight + content;
}

void StatisticViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // Runs on every layout pass, so a new width, such as after a rotation, measures the texts
    // again.
    layoutContent(view()->bounds().width());
}

// The discarded view() call has the view loaded first, since the layout measures labels that
// loadView() creates and viewDidLoad() fills. The frames keep this width until the next layout
// pass.
double StatisticViewController::fittingHeight(double width)
{
    (void)view();
    return layoutContent(width);
}

platform::Image StatisticViewController::logoImage()
{
    // The asset catalogue's "Common/logo" sits in the images' Common folder.
    return platform::Image::named(QStringLiteral("logo"));
}

// Draws the header labels and the full chart content on the theme's background, with a line of
// text and the logo below if there is a logo. The sizes come from the current frames, so a layout
// must have run before.
QImage StatisticViewController::sharePicture(const platform::Image &logo)
{
    FVThemeManager &themes = m_theme ? *m_theme : FVThemeManager::sharedManager();
    const double width = view()->bounds().width();
    const double labelsHeight = m_topLabelsContainer->isHidden() ? 0 : m_topLabelsContainer->bounds().height();
    const double chartsHeight = m_chartsSnapshotContainer->bounds().height();
    // The 40 is 20 above the labels and 20 below the charts. Labels of 60 and charts of 700 give
    // 800; a logo 80 high adds 40 + 50 for 890, where the 50 covers the text line, the gap of 10
    // and the space at the bottom.
    double height = chartsHeight + labelsHeight + 40;
    if (!logo.isNull())
        height += logo.size().height() / 2 + 50;

    // The image is sized in device pixels but drawn in points: at scale 3 a width of 375 makes
    // 1125 pixels, and the painter still counts to 375. The ratio must be set before the painter
    // is created.
    const double scale = platform::Device::scale();
    QImage picture(QSize(int(std::ceil(width * scale)), int(std::ceil(height * scale))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    // A new QImage has undefined contents, so the areas that nothing is drawn on need this fill.
    picture.fill(themes.colorForKey(ThemeKey::MainBackgroundColor));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawIfShown(m_topLabelsContainer, painter, QPointF(m_topLabelsContainer->frame().left(), 20));
    // Starts right below the labels, or at 20 when they are hidden and labelsHeight is 0.
    drawIfShown(m_chartsSnapshotContainer, painter, QPointF(0, labelsHeight + 20));
    if (!logo.isNull()) {
        const QString text = platform::localized(QStringLiteral("Shared from"));
        QColor color = themes.colorForKey(ThemeKey::MainDetailColor);
        // Without a valid theme colour the text is still drawn, in black.
        if (!color.isValid())
            color = Qt::black;
        const QFont font = NamedFonts::noticeLabelFont();
        painter.setFont(font);
        painter.setPen(color);
        // The wrapped height depends on font and language, and the logo is placed 10 below
        // wherever the text ends.
        const QRectF measured = painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text);
        const double textTop = labelsHeight + chartsHeight + 40;
        painter.drawText(QRectF(0, textTop, width, measured.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
        const QSizeF logoSize = logo.size() / 2;
        // Drawn at half its size and centred, matching the half height added to the picture above.
        logo.draw(painter, QRectF(QPointF((width - logoSize.width()) / 2, textTop + measured.height() + 10), logoSize));
    }
    // Painting has to end before the image is handed on, as a painter must not be active on a
    // device that goes away.
    painter.end();
    return picture;
}

QString StatisticViewController::sharePictureName(const QString &title, const QDateTime &when)
{
    // A file name the share service accepts as it is (letters, digits, ".", "_" and "-"): one
    // with spaces used to be refused and saved as "Picture".
    QString name = QStringLiteral("Statistic ") + title + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString safe;
    for (const QChar c : std::as_const(name)) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_';
        // A run of other characters becomes one "-", so "Genres / Categories" turns into
        // "Genres-Categories". The hyphens of the date take this path as well and come out
        // unchanged. Accented letters are not kept.
        if (kept)
            safe += c;
        else if (!safe.endsWith(QLatin1Char('-')))
            safe += QLatin1Char('-');
    }
    // Matters when the name ends in a separator: an invalid time gives no text, and
    // "Statistic-Genres-" is cut to "Statistic-Genres".
    while (safe.endsWith(QLatin1Char('-')) || safe.endsWith(QLatin1Char('.')))
        safe.chop(1);
    return safe;
}

void StatisticViewController::shareButtonDidPress()
{
    const QImage picture = sharePicture(logoImage());
    // The disc release countries have no heading, so their file name is just "Statistic" and the
    // time.
    const QString name = sharePictureName(m_topTitleLabel ? m_topTitleLabel->text() : QString(), QDateTime::currentDateTime());
    const platform::ShareService::Result result = platform::ShareService::shared().shareImage(picture, name);
    // An alert follows either outcome. The title is translated here, while the message is shown as
    // the share service gives it.
    CustomAlertController::makeWithTitle(platform::localized(result.shared ? QStringLiteral("Shared")
                                                                           : QStringLiteral("Error")),
                                         result.message)
        ->show();
}

void StatisticViewController::draggableDetailsOverlayPreventsContentScrolling(DraggableDetailsOverlayViewController *,
                                                                              bool prevents)
{
    // The overlay's request ends up in one flag, which both scroll callbacks below check.
    setShouldPreventScrolling(prevents);
}

QList<platform::ScrollView *> StatisticViewController::draggableDetailsOverlayContentScrollViews(
    DraggableDetailsOverlayViewController *)
{
    // Before the view is loaded the overlay gets an empty list, not a list with a null entry.
    if (!m_chartsScrollView)
        return {};
    return {m_chartsScrollView.data()};
}

void StatisticViewController::setShouldPreventScrolling(bool prevents)
{
    // Stored even without a scroll view, so the callbacks follow the latest request once there is
    // one.
    m_shouldPreventScrolling = prevents;
    if (!m_chartsScrollView)
        return;
    // The charts stand still while the panel moves: no bar may suggest they scroll.
    m_chartsScrollView->setShowsVerticalScrollIndicator(!prevents);
    // The position at the moment of locking is the one held. Releasing leaves the old offset in
    // place, where it is ignored until the next lock takes a new one.
    if (prevents)
        m_currentContentScrollOffset = m_chartsScrollView->contentOffset();
}

void StatisticViewController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    // Setting the offset can call this method again. The comparison ends that chain, because the
    // second call finds the saved offset already in place. Other scroll views are left alone.
    if (m_shouldPreventScrolling && scrollView == m_chartsScrollView
        && scrollView->contentOffset() != m_currentContentScrollOffset)
        scrollView->setContentOffset(m_currentContentScrollOffset);
}

void StatisticViewController::scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &,
                                                        QPointF *targetContentOffset)
{
    // A released drag would otherwise glide on to its own target. Pointing the target at the saved
    // offset makes it come to rest where the content was locked.
    if (m_shouldPreventScrolling && scrollView == m_chartsScrollView && targetContentOffset)
        *targetContentOffset = m_currentContentScrollOffset;
}
