/*
 * Lays the kit scanner's guides and status lines over the camera picture and passes presses on the
 * bars to the scanner's flow. The delegate has to be set before the view loads, because
 * viewDidLoad puts the controls on the delegate's bars and returns early without one. Messages
 * enter through addStatus, which keeps them newest first in m_statuses; the table reads its rows
 * from that list, and statusAlpha turns a row number into a fade. The torch follows the stored
 * setting: viewWillAppear applies it and lightButtonDidPress passes on a change.
 */
#include "adding/ScannerKitOverlayViewController.h"

#include "adding/ScannerFlow.h"
#include "adding/ScannerKitViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "settings/ScannerSettings.h"
#include "ui/cells/CenteredLabelTableViewCell.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

namespace {

} // namespace

ScannerKitOverlayViewController::ScannerKitOverlayViewController(QObject *parent) : platform::BarcodePickerOverlay(parent)
{
    setViewfinderSize(1.0, 0.95, 1.0, 0.95);
    // The picker's own beep stays off: the scanner plays "beep.wav" itself, and only that one
    // follows Mute.
    setBeepEnabled(false);
    // The torch is switched from Light on the scanner's bar, which also keeps the setting, so the
    // picker's own button is hidden.
    setTorchButtonVisible(false);
    resetUI();
}

// Held weakly: once the scanner is destroyed the pointer reads null and the presses below do
// nothing. Setting it after the view has loaded builds no bars.
void ScannerKitOverlayViewController::setDelegate(ScannerKitViewController *delegate)
{
    m_delegate = delegate;
}

void ScannerKitOverlayViewController::loadView()
{
    platform::BarcodePickerOverlay::loadView();
    platform::View *root = view();
    m_topArrowImageView = new platform::ImageView(platform::Image::named(QStringLiteral("ScannerTopArrow")));
    m_bottomArrowImageView = new platform::ImageView(platform::Image::named(QStringLiteral("ScannerBottomArrow")));
    m_topLabel = ScannerFlow::makeGuideLabel(NamedFonts::labelFont(), 1);
    m_bottomLabel = ScannerFlow::makeGuideLabel(NamedFonts::labelFont(), 2);
    m_noticeLabel = ScannerFlow::makeGuideLabel(NamedFonts::noticeLabelFont(), 2);
    m_statusesTableView = new platform::TableView(platform::TableView::Style::Plain);
    // The table goes in first, so it lies beneath the arrows and labels where they overlap.
    for (platform::View *subview : std::initializer_list<platform::View *>{
             m_statusesTableView, m_topArrowImageView, m_bottomArrowImageView, m_topLabel, m_bottomLabel, m_noticeLabel})
        root->addSubview(subview);
}

void ScannerKitOverlayViewController::viewDidLoad()
{
    setGuiStyle(GuiStyle::None);
    view()->setBackgroundColor(Qt::transparent);
    m_statusesTableView->setBackgroundColor(Qt::transparent);
    m_statusesTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_statusesTableView->setAllowsSelection(false);
    m_statusesTableView->setScrollEnabled(false);
    m_statusesTableView->setUserInteractionEnabled(false);
    m_statusesTableView->setRowHeight(24);
    // Row 0 is the newest line, because addStatus prepends; drawing from the bottom up puts it
    // next to the top guide, with older lines above it.
    m_statusesTableView->setDrawsRowsBottomUp(true);
    m_statusesTableView->setDataSource(this);
    m_topLabel->setText(platform::localized(QStringLiteral("Align barcode edges with arrows.")));
    m_bottomLabel->setText(platform::localized(QStringLiteral("Barcode must be upright.\nAvoid glare and shadows.")));
    m_noticeLabel->setText(platform::localized(QStringLiteral(
        "Notice! You can only scan original barcodes.\nPlease remove store specific barcode stickers before scanning.")));
    if (!m_delegate)
        return;
    m_delegate->navigationItem()->setTitle(platform::localized(QStringLiteral("Barcode Scanner")));
    // The flow keeps these callbacks, so they hold the overlay weakly and a press after its
    // destruction does nothing. The last argument is empty: this overlay adds no step of its own
    // when a setting changes.
    QPointer<ScannerKitOverlayViewController> self(this);
    m_delegate->flow().buildBars(
        m_delegate, [self] { if (self) self->lightButtonDidPress(); }, [self] { if (self) self->cancelDidPress(); },
        [self] { if (self) self->doneDidPress(); }, {});
    updateUI();
    // The tip comes once per installation, whether or not Multi-scan is ever touched.
    if (!ScannerSettings::shared().isBarcodeScannerMultiscanAlertShown()) {
        CustomAlertController::makeWithTitle(
            QString(),
            platform::localized(
                QStringLiteral("If you are adding multiple titles, we suggest you click “Multi-Scan” in the lower right corner.")),
            std::nullopt)
            ->show();
        // Stored as soon as the tip is up, without waiting for it to be closed.
        ScannerSettings::shared().setIsBarcodeScannerMultiscanAlertShown(true);
    }
}

void ScannerKitOverlayViewController::viewWillAppear(bool animated)
{
    platform::BarcodePickerOverlay::viewWillAppear(animated);
    if (platform::BarcodePicker *picker = barcodePicker())
        picker->switchTorchOn(ScannerSettings::shared().isBarcodeScannerFlashEnabled());
}

// The order matters: the table's frame is computed from those of the notice and the top label, so
// both have to be placed first.
void ScannerKitOverlayViewController::viewDidLayoutSubviews()
{
    platform::BarcodePickerOverlay::viewDidLayoutSubviews();
    const QRectF area = view()->bounds();
    // The gap is 16 % of the height, up to 150: a height of 800 gives 128, while 1000 would give
    // 160 and is held at 150.
    ScannerFlow::placeGuides(area, std::min(area.height() * 0.16, 150.0), m_topArrowImageView, m_bottomArrowImageView,
                             m_topLabel, m_bottomLabel);
    const double labelWidth = area.width() - 40;
    ScannerFlow::placeGuideLabel(m_noticeLabel, area.width() / 2, 12, labelWidth);
    // The status lines fill the space between the notice and the top guide, newest lowest.
    const double tableTop = m_noticeLabel->frame().bottom() + 8;
    const double tableBottom = m_topLabel->frame().top() - 8;
    // With the notice ending at 60 and the top label starting at 200, the table runs from 68 to
    // 192, which is room for five rows of 24. On a low view the notice can reach past the top
    // label; the height then stays 0 instead of going negative.
    m_statusesTableView->setFrame(QRectF(20, tableTop, labelWidth, std::max(0.0, tableBottom - tableTop)));
}

void ScannerKitOverlayViewController::setGuidesHidden(bool hidden)
{
    // The guides are made in loadView, so an early call has to load the view first or the pointers
    // would still be null. The notice and the status lines stay visible.
    loadViewIfNeeded();
    for (platform::View *guide : std::initializer_list<platform::View *>{m_topArrowImageView, m_bottomArrowImageView, m_topLabel, m_bottomLabel})
        guide->setHidden(hidden);
}

// Row 0 gets 1.0, row 1 gets 0.8 and row 4 gets 0.2; row 5 gives 0, and later rows would go
// negative without the max. The cast keeps the division from being done in whole numbers.
double ScannerKitOverlayViewController::statusAlpha(int row)
{
    return std::max(0.0, 1.0 - double(row) / visibleStatuses);
}

void ScannerKitOverlayViewController::addStatus(const QString &text)
{
    // The list grows before the row is inserted, because the table asks numberOfRowsInSection for
    // the new count. Before the view is loaded the text is just kept, and the table shows it once
    // it has its data source.
    m_statuses.prepend(text);
    if (!isViewLoaded())
        return;
    m_statusesTableView->insertRowsAtIndexPaths({platform::IndexPath(0, 0)}, platform::TableView::RowAnimation::Fade);
    // Laying out now creates the new row's cell, so fadeStatuses finds it among the visible ones.
    m_statusesTableView->layoutIfNeeded();
    fadeStatuses();
}

// After an insert the older cells still have the alpha of their former row. The line that moved
// from row 0 to row 1, for example, goes from 1.0 to 0.8 here.
void ScannerKitOverlayViewController::fadeStatuses()
{
    QPointer<platform::TableView> table(m_statusesTableView);
    platform::View::animate(0.3, [table] {
        if (!table)
            return;
        for (platform::TableViewCell *cell : table->visibleCells()) {
            const int row = table->indexPathForCell(cell).row();
            if (auto *centered = dynamic_cast<CenteredLabelTableViewCell *>(cell))
                centered->titleLabel()->setAlpha(statusAlpha(row));
        }
    });
}

platform::TableViewCell *ScannerKitOverlayViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                const platform::IndexPath &path)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // An empty reuse queue and a cell of another class both give null here, and a new cell is
    // made.
    auto *cell = dynamic_cast<CenteredLabelTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new CenteredLabelTableViewCell(identifier);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    cell->contentView()->setBackgroundColor(Qt::transparent);
    cell->titleLabel()->setTextColor(m_noticeLabel->textColor());
    cell->titleLabel()->setFont(m_noticeLabel->font());
    cell->titleLabel()->setText(m_statuses.value(path.row()));
    // A reused cell still has the alpha of the row it showed before, so it is set along with the
    // text.
    cell->titleLabel()->setAlpha(statusAlpha(path.row()));
    return cell;
}

void ScannerKitOverlayViewController::cancelDidPress()
{
    if (m_delegate)
        m_delegate->flow().dismissScanner();
}

void ScannerKitOverlayViewController::doneDidPress()
{
    // Done goes through the scanner and not straight to the flow, because an empty multi-scan list
    // has to close the scanner.
    if (m_delegate)
        m_delegate->scannerKitOverlayViewControllerDidFinishMultiscan(this);
}

void ScannerKitOverlayViewController::lightButtonDidPress()
{
    if (!m_delegate)
        return;
    QPointer<ScannerKitOverlayViewController> self(this);
    // The flow flips the setting and hands the new value to the lambda. With no picker the setting
    // still changes, and viewWillAppear applies it later.
    m_delegate->flow().lightDidPress([self](bool on) {
        if (platform::BarcodePicker *picker = self ? self->barcodePicker() : nullptr)
            picker->switchTorchOn(on);
    });
}

void ScannerKitOverlayViewController::updateUI()
{
    if (m_delegate)
        m_delegate->flow().updateUI();
}
