/*
 * Shows a warning above two rows, a switch and a button, where the switch decides whether the
 * button works. Colour, selection style, highlight and tap handling all ask isArmed(), which reads
 * the switch itself, so there is no second flag to keep in step; a change of the switch just
 * reloads the table. A tap on the armed button opens a sheet, and sheetAnswered() then either
 * starts the clearing and leaves, or turns the switch off again.
 */
#include "settings-ui/ClearCollectionViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "sync/CollectionJobs.h"
#include "sync/FVNetworkManager.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <memory>

namespace {

// These numbers are also the order on screen and must match the two sections the header reports.
// cellForRowAtIndexPath() treats whatever is not understandSection as the button, so a third
// section would need a branch of its own.
constexpr int understandSection = 0;
constexpr int clearSection = 1;

} // namespace

ClearCollectionViewController::ClearCollectionViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
}

ClearCollectionViewController::~ClearCollectionViewController()
{
    // The switch may outlive the screen inside a cell the table still holds.
    if (m_understandSwitch)
        m_understandSwitch->disconnect(this);
}

void ClearCollectionViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // One switch serves for the life of the screen. Cells come and go with each reload, so the on
    // or off state has to live outside them.
    m_understandSwitch = new platform::Switch;
    // The action may fire after the screen is gone; the QPointer is null by then and the call is
    // skipped.
    QPointer<ClearCollectionViewController> self(this);
    m_understandSwitch->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->switchValueChanged();
    });

    platform::TableView *table = tableView();
    auto *header = new platform::View;
    header->setBackgroundColor(Qt::transparent);
    auto *label = new platform::Label;
    label->setBackgroundColor(Qt::transparent);
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    // Zero lifts the line limit, so the long warning can wrap. Its height is measured later, in
    // viewDidLayoutSubviews().
    label->setNumberOfLines(0);
    label->setText(platform::localized(QStringLiteral(
        "This will clear all titles from your collection, and fully reset and empty your database on all devices "
        "connected to your user account. Are you sure that you would like to do this?")));
    header->addSubview(label);
    m_headerLabel = label;
    table->setTableHeaderView(header);
    // Comes last because it colours m_headerLabel, which must be set by then, and reloads the
    // table, whose first row needs the switch.
    applicationThemeDidChange();
}

void ClearCollectionViewController::viewDidLayoutSubviews()
{
    FVBaseTableViewController::viewDidLayoutSubviews();
    // The warning wraps to the table's width, which is known only once the view is laid out.
    platform::TableView *table = tableView();
    platform::View *header = table ? table->tableHeaderView() : nullptr;
    const double tableWidth = table ? table->bounds().width() : 0;
    // A width of 20 or less leaves nothing between the side margins. An unchanged width ends the
    // method too, so a further layout pass, even one brought on by setting the header below, does
    // no work and can't go round in circles.
    if (!header || !m_headerLabel || tableWidth <= 20 || tableWidth == m_headerWidth)
        return;
    m_headerWidth = tableWidth;
    const double width = tableWidth - 20;
    // For a table 320 wide the label gets 300. If the text then needs a height of 60, the label
    // sits at (10, 20) and the header becomes 80 high: 20 above the text and nothing below it.
    const QSizeF fitted = m_headerLabel->sizeThatFits(QSizeF(width, 0));
    m_headerLabel->setFrame(QRectF(10, 20, width, fitted.height()));
    header->setFrame(QRectF(0, 0, tableWidth, fitted.height() + 20));
    // The same view is set again after its frame has changed, so that the table takes up the new
    // height instead of the size the header had in viewDidLoad().
    table->setTableHeaderView(header);
}

void ClearCollectionViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::clearCollection);
}

void ClearCollectionViewController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // The header label is not part of a cell, so the reload below would not recolour it.
    if (m_headerLabel)
        m_headerLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
    tableView()->reloadData();
}

// A switch that does not exist counts as off, so nothing can be cleared before viewDidLoad() has
// run.
bool ClearCollectionViewController::isArmed() const
{
    return m_understandSwitch && m_understandSwitch->isOn();
}

platform::TableViewCell *ClearCollectionViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    // The theme is part of the identifier because a cell is given its theme when it is made; after
    // a theme change the old cells are no longer picked up. The suffix keeps the two kinds of row
    // in separate pools.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme) +
                               (indexPath.section() == understandSection ? QStringLiteral("cellReuseIdentifier")
                                                                         : QStringLiteral("cellReuseIdentifierWithSwitch"));
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, theme);
    // A dequeued cell still has the look of its last use, so what can differ is set again from
    // here on, for new and reused cells alike.
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    if (indexPath.section() == understandSection) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("I understand")));
        cell->textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        // The cell just displays the shared switch. A reload may put it into another cell without
        // losing its state.
        cell->setAccessoryView(m_understandSwitch);
    } else {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Clear Collection")));
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        cell->textLabel()->setTextColor(themes.colorForKey(
            isArmed() ? ThemeKey::TableViewButtonColor : ThemeKey::TableViewDisabledButtonColor, theme));
        cell->setSelectionStyle(isArmed() ? platform::TableViewCell::SelectionStyle::Default
                                          : platform::TableViewCell::SelectionStyle::None);
        // Clears what a reused cell might still carry, as the button row has no accessory.
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

// Keeps an unarmed button from reacting to a touch. This is about looks; didSelectRowAtIndexPath()
// tests the same conditions again before it acts.
bool ClearCollectionViewController::shouldHighlightRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    return indexPath.section() == clearSection && isArmed();
}

void ClearCollectionViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                            const platform::IndexPath &indexPath)
{
    // Done before the checks, so the row does not stay selected when the method returns early.
    tableView->deselectRowAtIndexPath(indexPath, true);
    // An open sheet blocks another one, so a quick second tap can't put two questions on screen.
    if (indexPath.section() != clearSection || !isArmed() || m_deleteSheet)
        return;
    QPointer<ClearCollectionViewController> self(this);
    // The sheet may be gone by the time it answers; its destructive index is kept here.
    auto destructive = std::make_shared<qint64>(FVActionSheetViewController::NSNotFound);
    // On a tablet the sheet is anchored to the row. The rectangle is in the table's coordinates,
    // which is why the table and not view() is passed with it below.
    const QRectF source = platform::Device::isPad() ? tableView->rectForRowAtIndexPath(indexPath) : QRectF();
    m_deleteSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Notice! All titles in your collection would be deleted. Are you sure?")),
        platform::localized(QStringLiteral("No")), platform::localized(QStringLiteral("Clear")), {}, this,
        platform::Device::isPad() ? static_cast<platform::View *>(tableView) : view(), source,
        [self, destructive](qint64 index) {
            if (self)
                self->sheetAnswered(index == *destructive);
        });
    // The index comes from the sheet, so it can be filled in only after the sheet is made; the
    // lambda shares the number and sees the update. If the sheet reports 1, an answer of 1 means
    // clear and an answer of 0 means no.
    if (m_deleteSheet)
        *destructive = m_deleteSheet->destructiveButtonIndex();
}

void ClearCollectionViewController::sheetAnswered(bool clear)
{
    // Reset at once, since the sheet object may still exist for a while and would block the next
    // tap.
    m_deleteSheet = nullptr;
    if (clear) {
        // The job belongs to the shared manager and no callback is given, so the screen can leave
        // right away without waiting for the outcome.
        FVNetworkManager::sharedManager().collectionJobs().clearCollection();
        if (platform::NavigationController *navigation = navigationController())
            navigation->popToRootViewController(true);
        return;
    }
    // A "No" also disarms the button, so another attempt has to begin with the switch. The switch
    // must go off before the reload below, because the row takes its look from isArmed().
    if (m_understandSwitch)
        m_understandSwitch->setOn(false, true);
    // Redrawn explicitly, without relying on setOn() to report a change made from code.
    tableView()->reloadRowsAtIndexPaths({platform::IndexPath(clearSection, 0)}, platform::TableView::RowAnimation::Fade);
}

void ClearCollectionViewController::switchValueChanged()
{
    // The button row reads isArmed() while it is built, so a reload is enough to switch its look.
    tableView()->reloadData();
}
