/*
 * Shows a list of buttons, with an optional heading and cancel button, and reports the chosen
 * index through one callback. The constructor stores the rows in m_content and the cancel title
 * apart, and loadView() builds the views from them. Showing splits by style: a popover is
 * presented by a controller, while a sheet is put on an overlay layer of the window and slid up by
 * hand. Closing goes through dismissWithClickedButtonIndex(), which either only reports or closes
 * first. m_closing keeps one closing from being reported twice, and m_actionWindow marks a sheet
 * that is on the window.
 */
#include "ui/containers/FVActionSheetViewController.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/TableView.h"
#include "platform/views/Touch.h"
#include "platform/views/Window.h"
#include "ui/cells/FVActionSheetViewControllerCell.h"
#include "ui/services/ImageUtilities.h"
#include "ui/theme/ThemeKeys.h"

#include <QList>
#include <QtGlobal>
#include <algorithm>

namespace {

// Each row in m_content is a map with these two keys: addButtonWithTitle() writes them, and the
// row getters and cells read them back.
const QString titleKey = QStringLiteral("title");
const QString typeKey = QStringLiteral("type");
constexpr double cancelHeight = 44;
constexpr double cancelGap = 10;
constexpr double slideSeconds = 0.3;
// The slide waits a moment, so the tap that opened or closed the sheet shows first.
constexpr double slideDelaySeconds = 0.1;

QColor sheetColor(const QString &key, const QString &theme)
{
    return FVThemeManager::sharedManager().colorForKey(key, theme);
}

} // namespace

FVActionSheetViewController::FVActionSheetViewController(const QString &title, const QString &cancelButtonTitle,
                                                         const QString &destructiveButtonTitle,
                                                         const QStringList &otherButtonTitles,
                                                         Arrows popoverPermittedArrowDirection, FVActionSheetMode mode,
                                                         FVActionSheetStyle actionSheetStyle,
                                                         const QSizeF &preferredContentSize, Callback callback,
                                                         QObject *parent)
    : FVBaseViewController(parent), m_actionTitle(title), m_mode(mode), m_style(actionSheetStyle),
      m_arrows(popoverPermittedArrowDirection),
      m_selectedButtonIndex(mode == FVActionSheetMode::FVActionSheetModeSingleChoice ? 0 : -1),
      m_callback(std::move(callback))
{
    // Section 0 must exist first, because addButtonWithTitle() appends to m_content[0].
    m_content.append(QVariantList());
    // Rows are numbered in this order, with the destructive one last. Empty titles are skipped:
    // "A", "", "B" give A index 0 and B index 1, so a reported index can differ from the position
    // in otherButtonTitles.
    for (const QString &other : otherButtonTitles)
        addButtonWithTitle(other, FVActionSheetButtonType::FVActionSheetButtonTypeDefault);
    addButtonWithTitle(cancelButtonTitle, FVActionSheetButtonType::FVActionSheetButtonTypeCancel);
    addButtonWithTitle(destructiveButtonTitle, FVActionSheetButtonType::FVActionSheetButtonTypeDestructive);

    const bool popover = m_style == FVActionSheetStyle::FVActionSheetStylePopover;
    double width = preferredContentSize.width();
    // A default QSizeF is -1 by -1, so this test catches a size that was not given as well as a
    // zero one.
    if (width <= 0)
        width = popover ? 320 : 0;
    double height = preferredContentSize.height();
    // The calculation goes through view(), and loadView() builds from the titles, mode and style,
    // so it must come after the buttons are added. A cancel button adds 44 + 10 = 54 points to the
    // height of the rows and heading.
    if (height <= 0)
        height = calculateOptionsContainerViewSizeWithWidth(width).height()
                 + (hasCancelButton() ? cancelHeight + cancelGap : 0);
    setPreferredContentSize(QSizeF(width, height));
}

FVActionSheetViewController::FVActionSheetViewController(const QString &title, const QString &cancelButtonTitle,
                                                         const QString &destructiveButtonTitle,
                                                         const QStringList &otherButtonTitles, FVActionSheetMode mode,
                                                         Callback callback, QObject *parent)
    : FVActionSheetViewController(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                                  platform::PopoverPresentation::ArrowUp, mode, styleByDevice(), QSizeF(),
                                  std::move(callback), parent)
{
}

FVActionSheetViewController::~FVActionSheetViewController()
{
    // A window taken down while the sheet slides away ends the slide as its views go: the
    // slide's end must not touch them then.
    m_destroying = true;
}

FVActionSheetStyle FVActionSheetViewController::styleByDevice()
{
    return platform::Device::isPad() ? FVActionSheetStyle::FVActionSheetStylePopover
                                     : FVActionSheetStyle::FVActionSheetStyleSheet;
}

FVActionSheetViewController *FVActionSheetViewController::currentActionSheetWithTitle(
    const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, platform::ViewController *presentationController, platform::View *sourceView,
    const QRectF &sourceRect, Callback callback, FVActionSheetMode mode, Arrows popoverPermittedArrowDirection)
{
    return currentActionSheetWithTitle(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                                       presentationController, sourceView, sourceRect, mode,
                                       popoverPermittedArrowDirection, styleByDevice(), std::move(callback));
}

FVActionSheetViewController *FVActionSheetViewController::currentActionSheetWithTitle(
    const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, platform::ViewController *presentationController, platform::View *sourceView,
    const QRectF &sourceRect, FVActionSheetMode mode, Arrows popoverPermittedArrowDirection,
    FVActionSheetStyle actionSheetStyle, Callback callback)
{
    // The presenter holds the sheet until it is shown; a sheet that never shows goes with it.
    auto *sheet = new FVActionSheetViewController(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                                                  popoverPermittedArrowDirection, mode, actionSheetStyle, QSizeF(),
                                                  std::move(callback), presentationController);
    // With a null presenter or source view this returns at once, and the caller still gets the
    // sheet, not shown. A sheet in the sheet style deletes itself after closing, so a caller that
    // keeps the pointer should hold it in a QPointer.
    sheet->showFromController(presentationController, sourceView, sourceRect, true);
    return sheet;
}

// Changes the data only. The table picks up a new row at the next reloadRows(), which both ways of
// showing call. A cancel title never becomes a row, and a later one replaces the earlier.
void FVActionSheetViewController::addButtonWithTitle(const QString &title, FVActionSheetButtonType type)
{
    if (title.isEmpty())
        return;
    if (type == FVActionSheetButtonType::FVActionSheetButtonTypeCancel) {
        m_cancelTitle = title;
        return;
    }
    m_content[0].append(QVariantMap{{titleKey, title}, {typeKey, static_cast<int>(type)}});
}

// A popover in the default mode has none, because a tap outside closes it. In single-choice mode
// picking a row leaves the popover open, so there the button stays.
bool FVActionSheetViewController::hasCancelButton() const
{
    return !m_cancelTitle.isEmpty()
           && (m_style == FVActionSheetStyle::FVActionSheetStyleSheet
               || m_mode == FVActionSheetMode::FVActionSheetModeSingleChoice);
}

double FVActionSheetViewController::margin() const
{
    return m_style == FVActionSheetStyle::FVActionSheetStylePopover ? 0 : 10;
}

double FVActionSheetViewController::topLayoutGuideLength() const
{
    // A desktop window has no status bar: a sheet long enough to reach the top would cover the
    // navigation bar to the window's edge, so it keeps the bar's height clear instead.
    return m_style == FVActionSheetStyle::FVActionSheetStylePopover ? 0 : platform::NavigationBar::height;
}

int FVActionSheetViewController::rowCount() const
{
    return static_cast<int>(m_content.value(0).size());
}

// Row 0..n-1, then the cancel button at n + 1: callers compare with this, never with positions.
qint64 FVActionSheetViewController::cancelButtonIndex() const
{
    // With three rows the indexes are 0 to 2 and cancel is 4; 3 belongs to no button. Without a
    // cancel button the answer is NSNotFound.
    return hasCancelButton() ? rowCount() + 1 : NSNotFound;
}

qint64 FVActionSheetViewController::destructiveButtonIndex() const
{
    const QVariantList rows = m_content.value(0);
    for (qint64 row = rows.size() - 1; row >= 0; --row)
        if (rows.at(row).toMap().value(typeKey).toInt()
            == static_cast<int>(FVActionSheetButtonType::FVActionSheetButtonTypeDestructive))
            return row;
    return NSNotFound;
}

bool FVActionSheetViewController::choseOtherButton(const FVActionSheetViewController *sheet, qint64 index)
{
    // NSNotFound is ruled out first because it is what a cancel reports when the sheet has no
    // cancel button. With a null sheet that is the only test left.
    return index != NSNotFound && !(sheet && (index == sheet->cancelButtonIndex() || index == sheet->destructiveButtonIndex()));
}

QString FVActionSheetViewController::buttonTitleAtIndex(qint64 index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return m_content.value(0).at(index).toMap().value(titleKey).toString();
}

bool FVActionSheetViewController::isVisible() const
{
    // A popover is known by its presenter; a sheet on the phone is not presented at all, only laid
    // on the window, so its layer is the sign.
    if (platform::Device::isPad())
        return presentingViewController() != nullptr;
    return !m_actionWindow.isNull();
}

void FVActionSheetViewController::updateTitle(const QString &title)
{
    m_actionTitle = title;
    if (m_actionTitleView)
        m_actionTitleView->setText(title);
    reloadRows();
    // A longer or shorter title changes the heading's height, and with it the room left for the
    // table.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void FVActionSheetViewController::deselectRowIfNeeded(bool animated)
{
    if (!tableView())
        return;
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

// The dimming view and the moving view are kept apart so that the first can fade in place while
// the second slides. The heading, the table and the cancel button sit inside the moving view and
// travel with it; the clipping container around it hides what lies below the edge.
void FVActionSheetViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    const auto fill = platform::View::FlexibleWidth | platform::View::FlexibleHeight;

    auto *dim = new platform::View(root->bounds());
    dim->setAutoresizingMask(fill);
    dim->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.4f));
    root->addSubview(dim);
    m_backgroundView = dim;

    auto *container = new platform::View(root->bounds());
    container->setAutoresizingMask(fill);
    container->setClipsToBounds(true);
    root->addSubview(container);
    m_containerView = container;

    auto *moving = new platform::View(container->bounds());
    moving->setAutoresizingMask(fill);
    container->addSubview(moving);
    m_animationContainerView = moving;

    auto *options = new platform::View;
    options->setClipsToBounds(true);
    if (m_style == FVActionSheetStyle::FVActionSheetStyleSheet || rowCount() >= 2)
        options->setCornerRadius(5);
    moving->addSubview(options);
    m_optionsContainerView = options;

    if (!m_actionTitle.isEmpty()) {
        auto *heading = new platform::Label;
        heading->setNumberOfLines(0);
        heading->setTextAlignment(Qt::AlignCenter);
        heading->setFont(NamedFonts::labelSmallFont());
        heading->setText(m_actionTitle);
        options->addSubview(heading);
        m_actionTitleView = heading;
    }

    auto *table = new platform::TableView(platform::TableView::Style::Plain);
    table->setAutoresizingMask(fill);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setRowHeight(rowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    options->addSubview(table);
    setTableView(table);

    // m_cancelContainerView stays null without a cancel button, and viewDidLayoutSubviews() picks
    // its spacing by that.
    if (hasCancelButton()) {
        auto *cancelContainer = new platform::View;
        cancelContainer->setCornerRadius(5);
        cancelContainer->setClipsToBounds(true);
        moving->addSubview(cancelContainer);
        m_cancelContainerView = cancelContainer;
        auto *cancel = new platform::Button(platform::Button::Type::Custom);
        cancel->setBackgroundColor(Qt::transparent);
        cancel->setTitle(m_cancelTitle);
        // The same size as the rows above it.
        cancel->setTitleFont(platform::Label::systemFont(FVActionSheetViewControllerCell::titleFontSize));
        cancel->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { cancelButtonDidTouch(); });
        cancelContainer->addSubview(cancel);
        m_cancelButton = cancel;
    }
    setView(root);
}

void FVActionSheetViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    applicationThemeDidChange();
}

void FVActionSheetViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const QString theme = applicationTheme();
    view()->setBackgroundColor(Qt::transparent);
    if (m_style == FVActionSheetStyle::FVActionSheetStylePopover)
        m_animationContainerView->setBackgroundColor(sheetColor(ThemeKey::ActionSheetViewControllerBackgroundColor, theme));
    const QColor background = sheetColor(ThemeKey::MainBackgroundColor, theme);
    for (platform::View *part : {m_optionsContainerView.data(), static_cast<platform::View *>(tableView()),
                                 m_cancelContainerView.data(), static_cast<platform::View *>(m_actionTitleView.data())})
        if (part)
            part->setBackgroundColor(background);
    if (m_cancelButton) {
        m_cancelButton->setTitleColor(sheetColor(ThemeKey::MainTintColor, theme));
        m_cancelButton->setBackgroundImage(
            ImageUtilities::backgroundOnePixelImage(sheetColor(ThemeKey::TableViewCellSelectedBackgroundColor, theme)),
            platform::Control::Highlighted);
    }
    if (m_actionTitleView)
        m_actionTitleView->setTextColor(sheetColor(ThemeKey::MainDetailColor, theme));
    reloadRows();
}

// The height is the heading plus the rows, limited to what the view leaves. For a sheet 800 points
// high with a 60 point heading and a cancel button, the rows may take 800 - (60 + 10 + 10 + 44) =
// 676 points less the bar height. If nothing is left, the table gets 0 and not a negative height.
QSizeF FVActionSheetViewController::calculateOptionsContainerViewSizeWithWidth(double width)
{
    const double m = margin();
    const double w = width - 2 * m;
    platform::View *root = view();
    double heading = 0;
    // The text is measured 40 points narrower than the panel, for 20 on each side, and 40 points
    // are added to its height. viewDidLayoutSubviews() repeats this sum, and the two must agree or
    // the table gets the wrong height.
    if (m_actionTitleView)
        heading = m_actionTitleView->sizeThatFits(QSizeF(w - 40, 100)).height() + 40;
    const double room =
        root->bounds().height() - (heading + m + (hasCancelButton() ? m + cancelHeight : 0) + topLayoutGuideLength());
    const double content = rowCount() * rowHeight;
    return QSizeF(w, heading + std::max(0.0, std::min(room, content)));
}

// Places the parts from the bottom up. In a sheet 800 points high the cancel button starts at 800
// - 10 - 44 = 746, and a 300 point options panel at 746 - (300 + 10) = 436. Without the button the
// panel starts at 800 - 310 = 490.
void FVActionSheetViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double m = margin();
    const QSizeF options = calculateOptionsContainerViewSizeWithWidth(bounds.width());
    double bottom = bounds.height();
    if (m_cancelContainerView) {
        bottom = bounds.height() - m - cancelHeight;
        m_cancelContainerView->setFrame(QRectF(m, bottom, options.width(), cancelHeight));
        m_cancelButton->setFrame(m_cancelContainerView->bounds());
    }
    const double gap = m_cancelContainerView ? cancelGap : m;
    m_optionsContainerView->setFrame(QRectF(m, bottom - (options.height() + gap), options.width(), options.height()));
    double heading = 0;
    if (m_actionTitleView) {
        heading = m_actionTitleView->sizeThatFits(QSizeF(options.width() - 40, 100)).height() + 40;
        m_actionTitleView->setFrame(QRectF(20, 0, options.width() - 40, heading));
    }
    platform::TableView *table = tableView();
    table->setFrame(QRectF(0, heading, options.width(), options.height() - heading));
    const bool scrolls = table->frame().height() < rowCount() * rowHeight;
    table->setScrollEnabled(scrolls);
    // Cells draw other lines when the table scrolls, so a change needs a reload. Reloading only on
    // a change keeps ordinary layout passes from making the rows again.
    if (scrolls != m_tableScrolls) {
        m_tableScrolls = scrolls;
        reloadRows();
    }
}

int FVActionSheetViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return rowCount();
}

platform::TableViewCell *FVActionSheetViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                           const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = qobject_cast<FVActionSheetViewControllerCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new FVActionSheetViewControllerCell(identifier);
    const QVariantMap row = m_content.value(0).value(indexPath.row()).toMap();
    const bool destructive = row.value(typeKey).toInt()
                             == static_cast<int>(FVActionSheetButtonType::FVActionSheetButtonTypeDestructive);
    // Set for both kinds of row, since a reused cell may still have the colour of the other kind.
    cell->textLabel()->setTextColor(sheetColor(destructive ? ThemeKey::MainRedColor : ThemeKey::MainTintColor, applicationTheme()));
    cell->textLabel()->setText(row.value(titleKey).toString());

    // A scrolling list draws a line above every row and closes with one under the last; a
    // still one only separates rows (and the heading from the first row).
    if (m_tableScrolls) {
        cell->setTopLinesHidden(false);
        cell->setBottomLinesHidden(indexPath.row() != rowCount() - 1);
    } else {
        cell->setTopLinesHidden(indexPath.row() == 0 && !m_actionTitleView);
        cell->setBottomLinesHidden(true);
    }
    return cell;
}

// In single-choice mode the table keeps the mark on the chosen row across reloads.
void FVActionSheetViewController::reloadRows()
{
    platform::TableView *table = tableView();
    if (!table)
        return;
    table->reloadData();
    if (m_mode == FVActionSheetMode::FVActionSheetModeSingleChoice && m_selectedButtonIndex >= 0
        && m_selectedButtonIndex < rowCount())
        table->selectRowAtIndexPath(platform::IndexPath(0, static_cast<int>(m_selectedButtonIndex)), false,
                                    platform::TableView::ScrollPosition::None);
}

void FVActionSheetViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const qint64 row = indexPath.row();
    if (m_mode == FVActionSheetMode::FVActionSheetModeSingleChoice) {
        // Picking the marked row again is no new choice, so nothing is reported.
        if (row == m_selectedButtonIndex)
            return;
        m_selectedButtonIndex = row;
    }
    // In single-choice mode this only reports the row, as dismissWithClickedButtonIndex() closes
    // there for cancel alone. In the default mode it closes first and reports afterwards.
    if (m_shouldHideOnSelect)
        dismissWithClickedButtonIndex(row, true);
    else
        report(row);
}

void FVActionSheetViewController::report(qint64 index)
{
    if (m_callback)
        m_callback(index);
}

void FVActionSheetViewController::showFromController(platform::ViewController *controller, platform::View *sourceView,
                                                     const QRectF &sourceRect, bool,
                                                     std::function<void()> presentationCompletion)
{
    if (!sourceView || !controller)
        return;
    if (m_style == FVActionSheetStyle::FVActionSheetStylePopover)
        showAsPopover(controller, sourceView, sourceRect, nullptr, std::move(presentationCompletion));
    else
        showAsSheet(controller, sourceView, std::move(presentationCompletion));
}

void FVActionSheetViewController::showFromController(platform::ViewController *controller,
                                                     platform::BarButtonItem *item, bool,
                                                     std::function<void()> presentationCompletion)
{
    if (!item || !controller)
        return;
    // A sheet has no use for the bar button; it only needs a window, which showAsSheet() then
    // finds through the controller's view.
    if (m_style == FVActionSheetStyle::FVActionSheetStylePopover)
        showAsPopover(controller, nullptr, QRectF(), item, std::move(presentationCompletion));
    else
        showAsSheet(controller, nullptr, std::move(presentationCompletion));
}

void FVActionSheetViewController::showAsPopover(platform::ViewController *controller, platform::View *sourceView,
                                                const QRectF &sourceRect, platform::BarButtonItem *item,
                                                std::function<void()> completion)
{
    reloadRows();
    setModalPresentationStyle(ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = popoverPresentationController();
    // Makes a tap outside arrive in popoverDidDismiss(), which is where such a closing is
    // reported.
    popover->setDelegate(this);
    popover->setPermittedArrowDirections(m_arrows);
    popover->setBackgroundColor(sheetColor(ThemeKey::PopoverControllerBackgroundColor, applicationTheme()));
    if (item) {
        popover->setBarButtonItem(item);
    } else {
        popover->setSourceView(sourceView);
        // An empty rectangle anchors at the middle of the source view.
        popover->setSourceRect(sourceRect.isEmpty()
                                   ? QRectF(sourceView->frame().width() / 2, sourceView->frame().height() / 2, 1, 1)
                                   : sourceRect);
    }
    controller->present(this, true, std::move(completion));
}

void FVActionSheetViewController::showAsSheet(platform::ViewController *controller, platform::View *sourceView,
                                              std::function<void()> completion)
{
    // The key window is the fallback when the source view, or the controller's view in its place,
    // is in no window. With no window at all the sheet is not shown and the completion does not
    // run.
    platform::Window *window = platform::Window::windowOf(sourceView ? sourceView : controller->view());
    if (!window)
        window = platform::Window::keyWindow();
    if (!window)
        return;
    reloadRows();
    // The sheet covers the window. The source view only names the window: it may be moving
    // (a side menu sliding closed), and a sheet placed from it would open where it stood.
    const QRectF frame = window->bounds();
    auto *layer = new platform::View(window->bounds());
    layer->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    window->addOverlay(layer, platform::Window::LevelActionSheet);
    // From here on the sheet counts as shown: cancelByKey() and dismissWithClickedButtonIndex() go
    // by this pointer, and so does isVisible() on the phone.
    m_actionWindow = layer;
    // The layer holds the shown sheet; closing drops both.
    setParent(layer);

    m_backgroundView->setAlpha(0);
    view()->setFrame(frame);
    layer->addSubview(view());
    // The view is added to the layer by hand, not presented, so the sheet must announce its own
    // appearance. The call is closed by endAppearanceTransition() when the slide ends.
    beginAppearanceTransition(true, true);
    const QSizeF size = view()->bounds().size();
    // Starts exactly one view height down: in a view 800 points high the moving part begins at y =
    // 800, out of sight.
    m_animationContainerView->setFrame(QRectF(QPointF(0, size.height()), size));
    // Gives the panel and the cancel button their frames before the slide, so that only the move
    // itself is animated.
    view()->layoutIfNeeded();
    QPointer<FVActionSheetViewController> self(this);
    platform::View::animate(
        slideSeconds, slideDelaySeconds, platform::View::AnimationCurve::EaseInOut,
        [this] {
            m_backgroundView->setAlpha(1);
            m_animationContainerView->setFrame(view()->bounds());
        },
        [self, completion = std::move(completion)](bool) {
            if (self)
                self->endAppearanceTransition();
            if (completion)
                completion();
        });
}

void FVActionSheetViewController::dismissWithClickedButtonIndex(qint64 buttonIndex, bool animated)
{
    // The default mode closes on any index. In single-choice mode with three rows, index 2 is
    // reported and the sheet stays, while 4, the cancel index, closes it.
    const bool closes = m_mode == FVActionSheetMode::FVActionSheetModeDefault || buttonIndex == cancelButtonIndex();
    if (!closes) {
        report(buttonIndex);
        return;
    }
    // A second request (a double tap on Cancel) must not call back twice.
    if (m_closing)
        return;
    m_closing = true;
    QPointer<FVActionSheetViewController> self(this);
    if (m_style == FVActionSheetStyle::FVActionSheetStylePopover) {
        // Copied because the sheet may be gone when the dismissal ends, and the callback must
        // still be made.
        Callback callback = m_callback;
        // A popover that is not presented has nothing to slide away, so the answer is given at
        // once. The sheet branch below does the same when there is no layer.
        if (!presentingViewController()) {
            report(buttonIndex);
            return;
        }
        dismiss(animated, [callback, buttonIndex] {
            if (callback)
                callback(buttonIndex);
        });
        return;
    }
    if (!m_actionWindow) {
        report(buttonIndex);
        return;
    }
    beginAppearanceTransition(false, animated);
    // Without animation the sheet is gone, and its callback made, before this returns.
    platform::View::animate(
        animated ? slideSeconds : 0, animated ? slideDelaySeconds : 0, platform::View::AnimationCurve::EaseInOut,
        [this] {
            const QRectF moving = m_animationContainerView->frame();
            m_animationContainerView->setFrame(QRectF(QPointF(0, moving.height()), moving.size()));
            m_backgroundView->setAlpha(0);
        },
        [self, buttonIndex](bool) {
            if (!self || self->m_destroying)
                return;
            self->endAppearanceTransition();
            platform::View *layer = self->m_actionWindow;
            self->m_actionWindow = nullptr;
            self->view()->removeFromSuperview();
            // The layer became the sheet's parent in showAsSheet(). The sheet must leave it before
            // the layer is deleted, or it would be destroyed along with it.
            self->setParent(nullptr);
            // Taken out of the sheet before the sheet is given up, and called last, when the
            // overlay is already off the window, so the callback can open something else at once.
            Callback callback = self->m_callback;
            self->deleteLater();
            if (layer) {
                layer->removeFromSuperview();
                layer->deleteLater();
            }
            if (callback)
                callback(buttonIndex);
        });
}

void FVActionSheetViewController::cancelButtonDidTouch()
{
    dismissWithClickedButtonIndex(cancelButtonIndex(), true);
}

bool FVActionSheetViewController::cancelByKey()
{
    // A panel the sheet holds over its rows (a statistic) closes first; the sheet stays.
    const QList<platform::ViewController *> children = childViewControllers();
    // Asks the children from the last to the first, so a panel added later closes before an
    // earlier one.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->cancelByKey())
            return true;
    // As a sheet, like a tap beside it; as a popover, like a tap outside the popover.
    if (!m_actionWindow)
        return platform::ViewController::cancelByKey();
    dismissWithClickedButtonIndex(cancelButtonIndex(), true);
    return true;
}

// The popover has already closed itself here, so this only reports. Setting m_closing first stops
// a closing request made from inside the callback from reporting again. In the default mode the
// reported index is NSNotFound, as a popover has no cancel button there.
void FVActionSheetViewController::popoverDidDismiss(platform::PopoverPresentation *)
{
    m_closing = true;
    report(cancelButtonIndex());
}

void FVActionSheetViewController::touchesBegan(const platform::Touch &touch)
{
    // True only when the touch lands on the bare moving view, that is, beside the panel and the
    // cancel button, which are views of their own.
    m_shouldDismiss = touch.view && touch.view == m_animationContainerView;
}

void FVActionSheetViewController::touchesMoved(const platform::Touch &)
{
    // A finger that moves is not a tap, so dragging beside the sheet does not close it.
    m_shouldDismiss = false;
}

void FVActionSheetViewController::touchesEnded(const platform::Touch &)
{
    if (!m_shouldDismiss)
        return;
    m_shouldDismiss = false;
    // Closes even without a cancel button: the index is then NSNotFound, which equals
    // cancelButtonIndex() and so passes the closing test in either mode.
    dismissWithClickedButtonIndex(cancelButtonIndex(), true);
}

void FVActionSheetViewController::touchesCancelled(const platform::Touch &)
{
    m_shouldDismiss = false;
}
