/*
 * Builds a table of menu rows from a model and slides it over a parent screen. The model supplies
 * the row names once and describes each row when its cell is made, while the delegate hears about
 * choices, settings presses and closing. m_topSpace is the table's top edge: showing and closing
 * set it to the end position, and both the animation and a layout pass place the table from it.
 * m_isShown guards the overlap of the two slides, so a menu opened again during closing is not
 * removed.
 */
#include "ui/containers/DropdownMenuViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "settings/ImageResize.h"
#include "ui/cells/FVMenuStandartTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QtGlobal>

DropdownMenuViewController::DropdownMenuViewController(QObject *parent) : FVBaseViewController(parent)
{
    setShouldComputePreferredContentSize(true);
}

DropdownMenuViewController::~DropdownMenuViewController() = default;

void DropdownMenuViewController::setDropdownMenuModel(const DropdownMenuModel &model)
{
    if (m_model && m_model->type == model.type)
        return;
    m_model = model;
    // The names are fetched once and kept. reloadData() does not ask the model again, so rows that
    // change later need a new menu or a model of another type.
    m_menuRows = model.menuRows();
    reloadData();
}

void DropdownMenuViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    root->setClipsToBounds(true);
    auto *table = new platform::TableView(platform::TableView::Style::Plain);
    table->setAutoresizingMask(platform::View::FlexibleWidth);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setTableFooterView(new platform::View(QRectF(0, 0, 0, 0)));
    root->addSubview(table);
    setTableView(table);
    setView(root);
}

void DropdownMenuViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    if (!platform::Device::isPad()) {
        auto *tap = new platform::TapGestureRecognizer(
            [this](platform::GestureRecognizer *recognizer) { tableViewGestureTap(recognizer); });
        tap->setDelegate(this);
        view()->addGestureRecognizer(tap);
        m_tap = tap;
    }
    applicationThemeDidChange();
}

void DropdownMenuViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::Device::isPad())
        navigationItem()->setTitle(platform::localized(QStringLiteral("Menu")));
    // Clears the mark left on a row when the menu comes back into view, for example after a
    // chooser pushed on its navigation is closed.
    deselectSelectedRow();
}

void DropdownMenuViewController::placeTable()
{
    const QRectF area = view()->bounds();
    // Four rows of 56 make 224 points, so in a 600 point view the table is 224 high; twelve rows
    // would need 672 and are cut to 600.
    const double height = qMin(area.height(), m_menuRows.size() * rowHeight);
    tableView()->setFrame(QRectF(0, m_topSpace, area.width(), height));
}

void DropdownMenuViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    placeTable();
}

void DropdownMenuViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    platform::TableView *table = tableView();
    table->setBackgroundColor(themes.colorForKey(ThemeKey::MenuTableViewBackgroundColor, theme));
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MenuContainerViewBackgroundColor, theme));
    table->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
    if (platform::View *footer = table->tableFooterView())
        footer->setBackgroundColor(themes.colorForKey(ThemeKey::MenuTableViewFooterBackgroundColor, theme));
    table->reloadData();
}

void DropdownMenuViewController::showInController(platform::ViewController *controller, bool animated)
{
    if (!controller || m_isShown)
        return;
    m_isShown = true;
    controller->addChildViewController(this);
    view()->setFrame(controller->view()->bounds());
    controller->view()->addSubview(view());
    didMoveToParentViewController(controller);

    view()->setAlpha(0);
    // Lays the view out now, because the next line reads the table's height. Four rows then give a
    // start position of -224, just above the view.
    view()->layoutIfNeeded();
    m_topSpace = -tableView()->frame().height();
    placeTable();
    // Set before the animation, not inside it, so a layout pass during the slide also places the
    // table at its end position.
    m_topSpace = 0;
    if (animated) {
        platform::View::animate(slideSeconds, [this] {
            view()->setAlpha(1);
            placeTable();
        });
    } else {
        view()->setAlpha(1);
        placeTable();
    }
}

void DropdownMenuViewController::closeAnimated(bool animated)
{
    // Closing a menu that is not shown leaves it marked as not shown.
    m_isShown = false;
    m_topSpace = -tableView()->frame().height();
    // The menu can be deleted while it slides, since isShown() is already false and
    // DropdownMenuPresentation::dropIfClosed() may let it go.
    QPointer<DropdownMenuViewController> self(this);
    auto remove = [self] {
        // Shown again before the slide-up ended: it stays.
        if (!self || self->m_isShown)
            return;
        self->view()->removeFromSuperview();
        self->removeFromParentViewController();
    };
    if (animated) {
        platform::View::animate(
            slideSeconds,
            [this] {
                view()->setAlpha(0);
                placeTable();
            },
            [remove](bool) { remove(); });
    } else {
        view()->setAlpha(0);
        placeTable();
        remove();
    }
    // With animation this runs as soon as the slide is started, without waiting for its end;
    // without animation, after the view is removed. It is the last step, so nothing here touches
    // the menu after the delegate returns.
    if (m_delegate)
        m_delegate->menuClosed();
}

void DropdownMenuViewController::enableUserInteraction()
{
    tableView()->setUserInteractionEnabled(true);
}

void DropdownMenuViewController::disableUserInteraction()
{
    // This also stops the tap beside the rows from closing the menu, as
    // gestureRecognizerShouldBegin() checks the same flag.
    tableView()->setUserInteractionEnabled(false);
}

void DropdownMenuViewController::deselectSelectedRow()
{
    if (!isViewLoaded())
        return;
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, true);
}

void DropdownMenuViewController::reloadData()
{
    // Before the view is loaded there is nothing to refresh: viewDidLoad() reloads the table
    // through the theme change. The layout is needed because the table's height depends on the row
    // count.
    if (isViewLoaded()) {
        tableView()->reloadData();
        view()->setNeedsLayout();
    }
}

platform::TableViewCell *DropdownMenuViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                          const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = qobject_cast<FVMenuStandartTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new FVMenuStandartTableViewCell(identifier);
    cell->setBackgroundColor(Qt::transparent);
    const QString row = m_menuRows.value(indexPath.row());
    if (!m_model)
        return cell;
    cell->mainLabel()->setText(m_model->titleByRow(row));
    // A model without a tint of its own gets the menu's, not an invalid colour drawn black.
    const QColor tint = m_model->iconTintColorByRow(row);
    cell->mainImageView()->setTintColor(
        tint.isValid() ? tint : FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, applicationTheme()));
    platform::Image icon = m_model->iconByRow(row);
    if (m_model->shouldResizeImageByRow(row) && !icon.isNull()) {
        // The image view must have its real size before it is measured. At scale 2 a 24 point
        // square becomes 48 pixels, and giving the scale to the new image makes it 24 points
        // again.
        cell->layoutIfNeeded();
        const double scale = platform::Device::scale();
        const QSizeF side = cell->mainImageView()->frame().size() * scale;
        icon = platform::Image(ImageResize::resizedImageWithSize(icon.image(), side.toSize(),
                                                                 ImageResize::InterpolationDefault, scale,
                                                                 ImageResize::ScaleAspectFit),
                               scale)
                   .withRenderingMode(icon.renderingMode());
    }
    cell->mainImageView()->setImage(icon);
    platform::Button *settings = cell->settingsButton();
    // A reused cell still carries the action of its former row; without this, one press would be
    // reported more than once.
    settings->removeAllActions();
    const bool showSettings = m_delegate && m_delegate->shouldShowSettingsButtonForRow(row);
    settings->setHidden(!showSettings);
    if (showSettings) {
        settings->setTag(indexPath.row());
        settings->addAction(platform::Control::TouchUpInside,
                            [this, settings](platform::Control *) { settingsButtonDidPress(settings); });
    }
    cell->setAccessoryType(m_model->accessoryTypeForRow(row));
    cell->setNeedsLayout();
    return cell;
}

void DropdownMenuViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (m_delegate)
        m_delegate->menuRowSelected(m_menuRows.value(indexPath.row()));
}

void DropdownMenuViewController::settingsButtonDidPress(platform::Button *button)
{
    if (m_delegate && button)
        m_delegate->menuRowSettingsButtonDidPress(m_menuRows.value(button->tag()));
}

bool DropdownMenuViewController::isOnRow(platform::GestureRecognizer *recognizer) const
{
    platform::TableView *table = tableView();
    const QPointF point = recognizer->locationInView(table);
    return table->bounds().contains(point) && table->indexPathForRowAtPoint(point).isValid();
}

bool DropdownMenuViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    // Other recognizers are not held back; only the closing tap has to stay off the rows.
    if (recognizer != m_tap)
        return true;
    return !isOnRow(recognizer) && tableView()->isUserInteractionEnabled();
}

void DropdownMenuViewController::tableViewGestureTap(platform::GestureRecognizer *recognizer)
{
    // The place is tested again at the end of the tap, since the finger may have moved onto a row
    // since it began.
    if (recognizer->state() == platform::GestureRecognizer::State::Ended && !isOnRow(recognizer))
        closeAnimated(true);
}
