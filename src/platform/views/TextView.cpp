/*
 * Wraps a QPlainTextEdit that fills the view, adding callbacks for editing and web links that open
 * on a touch. Editing starts and ends either through the responder calls or through the editor's
 * own focus events, seen by an event filter; both paths meet in m_editing, which keeps one session
 * from being reported twice. Setting text or switching link detection rewrites the document's
 * character formats under m_settingText, so the change callback stays quiet. Found links live in
 * the document as anchors, which a touch looks up by position once the text is read-only.
 */
#include "platform/views/TextView.h"

#include "platform/views/Label.h"
#include "platform/views/Touch.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFocusEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace platform {

namespace {

// One opener for every text view, built on first use; while it is empty, links go to
// QDesktopServices.
TextView::LinkOpener &linkOpener()
{
    static TextView::LinkOpener opener;
    return opener;
}

// Other schemes, such as mailto or file, are refused, and so is an address without a host.
bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

TextView::TextView(QWidget *parent) : View(parent), m_edit(new QPlainTextEdit(this))
{
    setFrame(QRectF(0, 0, 240, 120));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFont(Label::systemFont(17));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The view's own background shows through.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, m_textColor);
    m_edit->setPalette(palette);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText && m_didChange)
            m_didChange(this);
    });
    m_edit->setGeometry(rect());
    m_edit->installEventFilter(this);
    // Made inside a shown view, the view is shown before its editor exists (see TextField).
    m_edit->show();
}

bool TextView::becomeFirstResponder()
{
    if (!isEditable())
        return false;
    if (!m_editing) {
        // Set before setFocus below, so the FocusIn it causes finds editing already begun and does
        // not report it again.
        m_editing = true;
        if (m_didBeginEditing)
            m_didBeginEditing(this);
    }
    m_edit->setFocus(Qt::OtherFocusReason);
    return true;
}

void TextView::resignFirstResponder()
{
    if (!m_editing)
        return;
    // Cleared before clearFocus: the FocusOut that sends comes back through eventFilter, which
    // must find editing over.
    m_editing = false;
    if (m_edit->hasFocus())
        m_edit->clearFocus();
    if (m_didEndEditing)
        m_didEndEditing(this);
}

// Checks everything afresh because a queued call runs later: by then the focus may have moved on,
// editing may have begun by another path, or the text may have become read-only.
void TextView::beginEditingIfFocused()
{
    if (m_editing || !isEditable() || !m_edit->hasFocus())
        return;
    m_editing = true;
    if (m_didBeginEditing)
        m_didBeginEditing(this);
}

bool TextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn && !m_editing && isEditable()) {
            // A click gives the focus while its press is still on its way to the gesture
            // recognisers: editing begins once the press has arrived, as a touch-up begins it
            // on the phone, so that what the beginning enables (a tap that ends editing) does
            // not take part in the same click.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QMetaObject::invokeMethod(this, [this] { beginEditingIfFocused(); }, Qt::QueuedConnection);
            else
                beginEditingIfFocused();
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            // The reason for the focus loss is not looked at, so another window becoming active
            // ends editing too.
            resignFirstResponder();
        }
    }
    return View::eventFilter(watched, event);
}

QRectF TextView::caretRect() const
{
    QTextCursor cursor = m_edit->textCursor();
    // Collapses a copy of the cursor, so the user's selection stays: with characters 3 to 8
    // selected, the rectangle is that of position 3.
    cursor.setPosition(cursor.selectionStart());
    const QRect inViewport = m_edit->cursorRect(cursor);
    return QRectF(m_edit->viewport()->mapTo(this, inViewport.topLeft()), QSizeF(inViewport.size()));
}

QSizeF TextView::sizeThatFits(const QSizeF &size) const
{
    // Measured on a copy, so the shown document keeps its own layout width.
    std::unique_ptr<QTextDocument> copy(m_edit->document()->clone());
    // The clone gets Qt's default layout, whose height is in pixels; the editor's plain-text
    // layout counts it in lines.
    copy->setDefaultFont(m_edit->font());
    // At least 1, since a text width of -1 would turn wrapping off.
    const double width = qMax(1.0, size.width() - 2 * m_edit->frameWidth());
    copy->setTextWidth(width);
    const double height = copy->size().height() + 2 * m_edit->frameWidth();
    return QSizeF(size.width(), std::ceil(height));
}

QString TextView::text() const
{
    return m_edit->toPlainText();
}

void TextView::setText(const QString &text)
{
    // Both setPlainText and the formatting in markLinks emit textChanged; the flag must span the
    // two.
    m_settingText = true;
    m_edit->setPlainText(text);
    markLinks();
    m_settingText = false;
}

void TextView::setDetectsLinks(bool detects)
{
    if (m_detectsLinks == detects)
        return;
    m_detectsLinks = detects;
    m_settingText = true;
    markLinks();
    m_settingText = false;
}

void TextView::markLinks()
{
    QTextCursor all(m_edit->document());
    all.select(QTextCursor::Document);
    // Wipes the links of an earlier pass first, which is also how turning detection off removes
    // them.
    all.setCharFormat(QTextCharFormat());
    if (!m_detectsLinks)
        return;
    static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\"]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString text = m_edit->toPlainText();
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString href = match.captured();
        // Closing punctuation of the sentence is not part of the address.
        while (!href.isEmpty() && QStringLiteral(".,;:!?)'").contains(href.back()))
            href.chop(1);
        if (!isWebLink(QUrl(href, QUrl::StrictMode)))
            continue;
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(int(match.capturedStart()));
        // Only the end was trimmed, so the start still holds: a match of 20 characters at 10 that
        // ends in ")." loses two and the anchor covers 10 to 28.
        cursor.setPosition(int(match.capturedStart() + href.size()), QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(href);
        link.setFontUnderline(true);
        link.setForeground(QColor(0, 122, 255));
        cursor.setCharFormat(link);
    }
}

QUrl TextView::linkAt(const QPointF &point) const
{
    if (!m_detectsLinks)
        return {};
    // Takes off the bounds origin to get widget coordinates, then maps to the viewport, which
    // anchorAt expects.
    const QPoint inViewport = m_edit->viewport()->mapFrom(this, (point - bounds().topLeft()).toPoint());
    const QUrl url(m_edit->anchorAt(inViewport), QUrl::StrictMode);
    return isWebLink(url) ? url : QUrl();
}

// True means a link was found and handed over, not that it opened. Editable text declines, leaving
// the touch to the base class.
bool TextView::activateLinkAt(const QPointF &point)
{
    if (isEditable())
        return false;
    const QUrl url = linkAt(point);
    if (url.isEmpty())
        return false;
    if (linkOpener())
        linkOpener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void TextView::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

void TextView::touchesEnded(const Touch &touch)
{
    if (!activateLinkAt(touch.locationInView(this)))
        View::touchesEnded(touch);
}

QFont TextView::font() const
{
    return m_edit->font();
}

void TextView::setFont(const QFont &font)
{
    m_edit->setFont(font);
}

void TextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, color);
    m_edit->setPalette(palette);
}

bool TextView::isEditable() const
{
    return !m_edit->isReadOnly();
}

void TextView::setEditable(bool editable)
{
    // Goes first, because setReadOnly sets interaction flags of its own that would replace those
    // chosen below.
    m_edit->setReadOnly(!editable);
    // Read-only text can still be selected and copied.
    m_edit->setTextInteractionFlags(editable ? Qt::TextEditorInteraction
                                             : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString TextView::placeholder() const
{
    return m_edit->placeholderText();
}

void TextView::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

void TextView::layoutSubviews()
{
    m_edit->setGeometry(rect());
}

} // namespace platform
