/*
 * Shows the action sheets, editors, progress display and editing lock prompt that belong to one
 * screen. The screen does the presenting, while the host supplies the item, the navigation
 * controller, the content view and whether the screen is embedded. On an iPad an editor appears as
 * a popover and elsewhere it is pushed, so closeEditor() makes the same choice as presentEditor().
 * Answers that arrive after this object is destroyed are dropped through guarded pointers.
 */
#include "details/DetailsSheets.h"

#include "details/DetailsTexts.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "settings/Toolbox.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/LockForEditing.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <memory>
#include <utility>

namespace {

// Shared by showProgress() and hideProgress(), which must use the same tag to mean the same
// display.
constexpr int progressTag = 903;

} // namespace

DetailsSheets::DetailsSheets(platform::ViewController *screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

DetailsSheets::~DetailsSheets() = default;

FVActionSheetViewController *DetailsSheets::currentSheet() const
{
    return m_currentSheet;
}

void DetailsSheets::setCurrentSheet(FVActionSheetViewController *sheet)
{
    m_currentSheet = sheet;
}

double DetailsSheets::lockDelay()
{
    return Toolbox::isIPad() ? 0 : 0.6;
}

FVActionSheetViewController *DetailsSheets::showActionSheet(const QString &title, const QString &destructive, const QStringList &entries,
                                                            platform::BarButtonItem *anchor,
                                                            std::function<void(qint64, FVActionSheetViewController *)> chosen,
                                                            const QString &cancel)
{
    QPointer<DetailsSheets> guard(this);
    // The callback needs the sheet, which does not exist until after the callback has been passed
    // to it. The shared holder bridges this: it is filled once the sheet is shown, and reads as
    // null if the sheet is destroyed.
    auto holder = std::make_shared<QPointer<FVActionSheetViewController>>();
    auto *sheet = new FVActionSheetViewController(
        title, cancel.isEmpty() ? detailsText("Cancel") : cancel, destructive, entries, FVActionSheetMode::FVActionSheetModeDefault,
        [guard, holder, chosen](qint64 index) {
            if (!guard)
                return;
            FVActionSheetViewController *answered = *holder;
            // A sheet that replaced this one while it slid away stays the current one.
            if (guard->m_currentSheet == answered)
                guard->m_currentSheet = nullptr;
            // Cancelling, a dismissal without a choice and a vanished sheet never reach the
            // caller. The destructive button does, so the sheet is passed along for telling the
            // buttons apart.
            if (!answered || index == FVActionSheetViewController::NSNotFound || index == answered->cancelButtonIndex())
                return;
            chosen(index, answered);
        },
        m_screen);
    // Only a popover can point at a bar button; otherwise the sheet is shown from the screen's
    // view with an empty rectangle.
    if (anchor && FVActionSheetViewController::styleByDevice() == FVActionSheetStyle::FVActionSheetStylePopover)
        sheet->showFromController(m_screen, anchor, true);
    else
        sheet->showFromController(m_screen, m_screen->view(), QRectF(), true);
    *holder = sheet;
    m_currentSheet = sheet;
    return sheet;
}

void DetailsSheets::removeCurrentSheets()
{
    // The member is cleared before the dismissal, so a callback run by it finds no current sheet.
    // The cancel index keeps the caller's chosen function from running.
    if (FVActionSheetViewController *sheet = std::exchange(m_currentSheet, nullptr))
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    if (platform::ViewController *presented = m_screen->presentedViewController())
        if (presented->modalPresentationStyle() == platform::ViewController::ModalPresentationStyle::Popover)
            m_screen->dismiss(true);
}

void DetailsSheets::presentEditor(platform::ViewController *editor, const QRectF &rect, bool wrap, platform::BarButtonItem *anchor)
{
    // When pushed, the editor gets its bar from the existing navigation controller, so rect, wrap
    // and anchor have no effect.
    if (!Toolbox::isIPad()) {
        if (platform::NavigationController *navigation = m_host.navigationController())
            navigation->pushViewController(editor, true);
        return;
    }
    platform::ViewController *shown = wrap ? new FVBaseNavigationController(editor) : editor;
    // Set before the popover controller is requested, as that controller serves this style.
    shown->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = shown->popoverPresentationController();
    if (anchor) {
        popover->setBarButtonItem(anchor);
    } else {
        popover->setSourceView(m_host.contentView());
        // The rectangle is in the coordinates of the host's content view and counts only without
        // an anchor.
        popover->setSourceRect(rect);
    }
    popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
    m_screen->present(shown, true);
}

void DetailsSheets::closeEditor()
{
    if (Toolbox::isIPad()) {
        if (m_screen->presentedViewController())
            m_screen->dismiss(true);
        return;
    }
    if (platform::NavigationController *navigation = m_host.navigationController())
        navigation->popViewController(true);
}

void DetailsSheets::showProgress(const QString &text)
{
    platform::View *view = m_screen->view();
    // An embedded screen shows progress in its superview, if it has one. hideProgress() repeats
    // this choice to find the same view.
    ProgressView::showInView(m_host.embedded() && view->superview() ? view->superview() : view, text, progressTag);
}

void DetailsSheets::hideProgress()
{
    platform::View *view = m_screen->view();
    ProgressView::removeFromView(m_host.embedded() && view->superview() ? view->superview() : view, progressTag);
}

void DetailsSheets::withEditingLock(std::function<void(int, const CollectionItemPtr &)> granted)
{
    QPointer<DetailsSheets> guard(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(m_screen, [guard, granted](int answer) {
        // The item is read when the answer arrives, so granted receives the one current then.
        // Without an item, or after cancelling, it is not called.
        const CollectionItemPtr item = guard ? guard->m_host.item() : nullptr;
        if (item && answer != LockForEditing::Cancelled)
            granted(answer, item);
    }, lockDelay());
}
