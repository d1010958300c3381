/*
 * Manages a single text view that grows with its text inside a table cell and stays clear of the
 * keyboard. An edit first makes the table measure the row again, then stores the text, informs the
 * screen and updates the placeholder. Keyboard notifications change the table's bottom inset, and
 * the first one also fixes the height cap that rowHeight applies. The tap recognizer is enabled
 * only during editing. Screens set the section, configure the cell and call layoutInCell again
 * once the cell has its size.
 */
#include "contribution-ui/ContributionDescriptionRow.h"

#include "platform/foundation/Localization.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextView.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QMarginsF>
#include <QMetaObject>
#include <QVariant>
#include <QtGlobal>
#include <limits>

namespace {

constexpr double descriptionTextInset = 10;
// What the caret rectangle grows by when it is scrolled into view.
constexpr double descriptionCaretSlack = 8;

} // namespace

// The text view is made without a parent and is placed in a cell later by configureCell. The
// screen view and the table belong to others and are only watched through guarded pointers.
ContributionDescriptionRow::ContributionDescriptionRow(platform::View *screenView, platform::TableView *tableView,
                                                       Options options, QObject *parent)
    : QObject(parent), m_screenView(screenView), m_tableView(tableView), m_options(std::move(options))
{
    m_textView = new platform::TextView;
    m_textView->setBackgroundColor(Qt::transparent);
    m_textView->setFont(NamedFonts::tableViewTitleFont());
    m_textView->setEditable(true);
    m_textView->setDetectsLinks(false);
    m_textView->setDidChange([this](platform::TextView *) { textViewDidChange(); });
    m_textView->setDidBeginEditing([this](platform::TextView *) {
        if (m_tap)
            m_tap->setEnabled(true);
    });
    m_textView->setDidEndEditing([this](platform::TextView *) {
        if (m_tap)
            m_tap->setEnabled(false);
    });

    m_tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidTap(); });
    // Starts disabled, and the editing callbacks above switch it, so that outside editing the
    // recognizer does not compete with taps on table rows.
    m_tap->setEnabled(false);
    screenView->addGestureRecognizer(m_tap);

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The notification callbacks hold a guarded pointer instead of this, so a call that comes
    // after the row's destruction does nothing.
    QPointer<ContributionDescriptionRow> self(this);
    m_observers.append(center.addObserver(platform::Keyboard::willShowNotification(), nullptr,
                                          [self](const platform::Notification &notification) {
                                              if (self)
                                                  self->keyboardWillShow(notification);
                                          }));
    m_observers.append(center.addObserver(platform::Keyboard::willHideNotification(), nullptr,
                                          [self](const platform::Notification &notification) {
                                              if (self)
                                                  self->keyboardWillHide(notification);
                                          }));
}

ContributionDescriptionRow::~ContributionDescriptionRow()
{
    // The cell that shows the text view may outlive the screen in the reuse pool.
    delete m_textView.data();
}

void ContributionDescriptionRow::applyTheme(const QString &theme)
{
    // Stored first because updatePlaceholder reads m_theme for its colour.
    m_theme = theme;
    m_textView->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, theme));
    // The cell may have been made before the screen knew its theme, when no colour was found.
    if (m_tableView)
        updatePlaceholder(m_tableView->cellForRowAtIndexPath(platform::IndexPath(m_section, 0)));
}

void ContributionDescriptionRow::configureCell(platform::TableViewCell *cell)
{
    platform::View *content = cell->contentView();
    // There is one text view for the whole row, so adding it to a new cell takes it out of the
    // previous one. The check avoids adding it again to the cell it is already in.
    if (m_textView->superview() != content) {
        content->addSubview(m_textView);
        m_textView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    }
    layoutInCell(cell);
    updatePlaceholder(cell);
}

void ContributionDescriptionRow::layoutInCell(platform::TableViewCell *cell)
{
    // Ignores a cell that does not hold the text view, so a stale cell cannot impose its size on
    // it.
    if (m_textView->superview() != cell->contentView())
        return;
    const QRectF area = cell->contentView()->bounds();
    // A content area 320 wide gives the text view x 10 and width 300; below 20 the width stops at
    // 0 instead of turning negative.
    m_textView->setFrame(QRectF(descriptionTextInset, 0, qMax(0.0, area.width() - 2 * descriptionTextInset), area.height()));
}

void ContributionDescriptionRow::updatePlaceholder(platform::TableViewCell *cell) const
{
    if (!cell || !cell->textLabel())
        return;
    cell->textLabel()->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PlaceholderTextColor, m_theme));
    // The text view is transparent, so the label would show through typed text unless it is
    // emptied.
    cell->textLabel()->setText(m_text.isEmpty() ? m_options.placeholder : QString());
}

double ContributionDescriptionRow::standardRowHeight(const platform::TableView *tableView)
{
    // A table without a positive row height of its own falls back to 44.
    return tableView->rowHeight() > 0 ? tableView->rowHeight() : 44.0;
}

QRectF ContributionDescriptionRow::visibleRect(const platform::TableView *tableView)
{
    const QPointF offset = tableView->contentOffset();
    const QMarginsF inset = tableView->contentInset();
    const QRectF bounds = tableView->bounds();
    // With offset 100, height 600 and insets of 64 at the top and 216 at the bottom, the visible
    // part starts at 164 and is 320 high.
    return QRectF(offset.x(), offset.y() + inset.top(), bounds.width(), bounds.height() - inset.top() - inset.bottom());
}

double ContributionDescriptionRow::rowHeight() const
{
    // The width leaves out the same side insets as layoutInCell, otherwise lines would wrap
    // differently from what is measured. The huge height lets the text take all the room it needs.
    double height = m_textView->sizeThatFits(QSizeF(m_tableView->frame().width() - 2 * descriptionTextInset,
                                                    double(std::numeric_limits<float>::max())))
                        .height();
    if (m_maxHeight)
        height = qMin(height, *m_maxHeight);
    // The minimum is applied after the cap and therefore wins. With a standard height of 44 and a
    // cap of 125, text 300 high gives 125 and text 20 high gives 44.
    return qMax(height, standardRowHeight(m_tableView));
}

void ContributionDescriptionRow::emptyUpdate()
{
    // An empty update batch makes the table ask for its row heights again without reloading the
    // cell, which would disturb the editing in progress.
    m_tableView->beginUpdates();
    m_tableView->endUpdates();
}

void ContributionDescriptionRow::textViewDidChange()
{
    // This may run before m_text is updated, because rowHeight measures the text view itself and
    // not the stored text.
    emptyUpdate();
    if (m_options.keepsCaretInView && m_textView->hasSelectedRange()) {
        // The editor moves its caret after telling of the change, and the table lays the taller
        // row out later: the caret is measured once both are done.
        QMetaObject::invokeMethod(this, [this] { keepCaretInView(); }, Qt::QueuedConnection);
    }
    // The text must be stored before the handler and the placeholder update, since both depend on
    // the new value.
    m_text = m_textView->text();
    if (m_textDidChange)
        m_textDidChange(m_text);
    updatePlaceholder(m_tableView->cellForRowAtIndexPath(platform::IndexPath(m_section, 0)));
}

void ContributionDescriptionRow::keepCaretInView()
{
    // This runs from the event queue, so the selection may have gone since the edit that asked for
    // it.
    if (!m_textView->hasSelectedRange())
        return;
    m_tableView->layoutIfNeeded();
    // The table's bounds are its content's coordinates.
    QRectF caret = m_textView->convertRectTo(m_textView->caretRect(), m_tableView);
    const QRectF visible = visibleRect(m_tableView);
    if (visible.contains(caret))
        return;
    // Only the lower edge moves. If the visible part ends at 320 and the caret spans 310 to 330,
    // the slack makes it 338 and the table scrolls by 18.
    caret.setHeight(caret.height() + descriptionCaretSlack);
    // Measured against the part above the keyboard, which the insets leave.
    QPointF offset = m_tableView->contentOffset();
    if (caret.bottom() > visible.bottom())
        offset.ry() += caret.bottom() - visible.bottom();
    else if (caret.top() < visible.top())
        offset.ry() -= visible.top() - caret.top();
    m_tableView->setContentOffset(m_tableView->clampedContentOffset(offset), true);
}

void ContributionDescriptionRow::viewDidTap()
{
    // Ending the editing also triggers the callback that disables the tap recognizer again.
    m_textView->resignFirstResponder();
}

void ContributionDescriptionRow::keyboardWillShow(const platform::Notification &notification)
{
    const QVariant value = notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey());
    if (value.typeId() != QMetaType::QRectF || !m_screenView)
        return;
    const QRectF frame = value.toRectF();
    const double top = m_screenView->convertPointFrom(frame.topLeft(), nullptr).y();
    // A view 800 high with the keyboard's top at 500 gives an overlap of 300; a keyboard wholly
    // below the view gives 0. Even a 0 is recorded, so that the matching hide has an entry to
    // remove.
    const double overlap = qMax(0.0, m_screenView->frame().height() - top);
    m_keyboardOverlaps.append(overlap);

    QMarginsF inset = m_tableView->contentInset();
    inset.setBottom(inset.bottom() + overlap);
    m_tableView->setContentInset(inset);
    // Computed with the new inset, so the scroll stops at the end of the content. Without a top
    // inset, content of 1000 in a table 800 high with 300 at the bottom allows 500, so an offset
    // of 300 moves to 500 and not to 600.
    const double largest = qMax(0.0, m_tableView->contentSize().height()
                                         - (m_tableView->frame().height() - inset.top() - inset.bottom()));
    const QPointF offset = m_tableView->contentOffset();
    m_tableView->setContentOffset(QPointF(offset.x(), qMin(largest, offset.y() + overlap)), true);
    // Taken once, after the inset has shrunk the visible part: 500 visible at a factor of 0.25
    // caps the row at 125. Later keyboards do not change it, and it still applies after the
    // keyboard has gone.
    if (!m_maxHeight)
        m_maxHeight = visibleRect(m_tableView).height() * m_options.capFactor;
    if (m_options.updatesAfterKeyboard)
        emptyUpdate();
}

void ContributionDescriptionRow::keyboardWillHide(const platform::Notification &notification)
{
    const QVariant value = notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey());
    // Without a recorded show there is nothing to take back, and the inset stays as it is.
    if (value.typeId() != QMetaType::QRectF || m_keyboardOverlaps.isEmpty())
        return;
    // The departing keyboard takes away what it added when it came.
    const double overlap = m_keyboardOverlaps.takeLast();
    QMarginsF inset = m_tableView->contentInset();
    inset.setBottom(inset.bottom() - overlap);
    m_tableView->setContentInset(inset);
    if (m_options.updatesAfterKeyboard)
        emptyUpdate();
}
