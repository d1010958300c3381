/*
 * Wraps a QLineEdit in a control with a delegate, actions and an editing state of its own. Editing
 * is not the same as keyboard focus: m_editing may be set before the window can give focus, and it
 * may outlast the focus when the delegate refuses to end. The event filter turns the editor's
 * focus changes into the beginning and end of editing. What the user types goes through edited,
 * which asks the delegate and puts the old text back on refusal. Delegates and actions can delete
 * the field, so some paths check a QPointer after calling them.
 */
#include "platform/views/TextField.h"

#include "platform/views/GestureRecognizer.h"
#include "platform/views/Label.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace platform {

namespace {

// The dark look of the editing menu, independent of the desktop's colours.
QPalette darkMenuPalette()
{
    QPalette palette;
    // Active and inactive look alike, so the menu keeps its colours when its window is not the
    // active one; disabled entries differ below only by grey text.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, QColor(44, 44, 46));
        palette.setColor(group, QPalette::Base, QColor(44, 44, 46));
        palette.setColor(group, QPalette::WindowText, QColor(242, 242, 247));
        palette.setColor(group, QPalette::Text, QColor(242, 242, 247));
        palette.setColor(group, QPalette::ButtonText, QColor(242, 242, 247));
        palette.setColor(group, QPalette::Highlight, QColor(72, 72, 74));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(44, 44, 46));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(142, 142, 147));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(142, 142, 147));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(142, 142, 147));
    return palette;
}

// The screen a view is on: the nearest view a controller owns, else its window.
QWidget *screenOf(QWidget *widget)
{
    // The search begins with the widget itself and takes the nearest match, so that Tab stays
    // within the innermost controller's view.
    for (QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        auto *view = qobject_cast<View *>(ancestor);
        if (view && view->viewController())
            return ancestor;
    }
    return widget->window();
}

// Answers the input method's question for the Return key's label, and raises the editing
// menu in the field's keyboard appearance.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Both fields are set by the owning TextField, and read when the input method asks or the menu
    // opens.
    Qt::EnterKeyType enterKey = Qt::EnterKeyDefault;
    bool darkMenu = false;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnterKeyType)
            return int(enterKey);
        return QLineEdit::inputMethodQuery(query);
    }

protected:
    // Tab and Backtab go to the next text field of the same screen in reading order (rows
    // top to bottom), not in the order the fields were made: table cells are made in any order.
    bool focusNextPrevChild(bool next) override
    {
        // An editor that does not sit directly in a TextField keeps Qt's own order.
        auto *own = qobject_cast<TextField *>(parentWidget());
        QWidget *screen = own ? screenOf(own) : nullptr;
        if (!screen)
            return QLineEdit::focusNextPrevChild(next);
        QList<QPair<QPoint, TextField *>> fields;
        for (TextField *field : screen->findChildren<TextField *>()) {
            QLineEdit *editor = field->editor();
            // The field itself is taken in whatever its state, so the search for it below always
            // finds it; others count only when visible, enabled and reachable by Tab.
            if (field == own || (editor->isVisibleTo(screen) && editor->isEnabled() && (editor->focusPolicy() & Qt::TabFocus)))
                fields.append({field->mapTo(screen, QPoint()), field});
        }
        // With no other field to go to, Qt moves the focus to some other kind of widget.
        if (fields.size() < 2)
            return QLineEdit::focusNextPrevChild(next);
        // Rows are told apart by exact y: fields one point apart vertically are on different rows,
        // whatever their x.
        std::stable_sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        const auto at = std::find_if(fields.cbegin(), fields.cend(), [own](const auto &entry) { return entry.second == own; });
        const qsizetype count = fields.size();
        // Wraps around at both ends. Going back from the first of 3 fields gives (0 + 2) % 3 = 2,
        // the last; adding count - 1 instead of subtracting 1 keeps the number from going
        // negative.
        const qsizetype index = (at - fields.cbegin() + (next ? 1 : count - 1)) % count;
        fields.at(index).second->editor()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // createStandardContextMenu leaves the menu to its caller. As exec returns only when the
        // menu is closed, the local owner lives long enough.
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        if (darkMenu)
            menu->setPalette(darkMenuPalette());
        menu->exec(event->globalPos());
    }
};

} // namespace

// The editor is made as a LineEdit here, which is what the static casts in setKeyboardAppearance
// and setReturnKeyType rely on.
TextField::TextField(QWidget *parent) : Control(parent), m_edit(new LineEdit(this))
{
    m_edit->setFrame(false);
    // The field shows the background of its own view, as in every theme; the desktop's base
    // colour (white) would hide a light text colour.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->setFont(Label::systemFont(17));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    // A field made inside a shown view is shown by the view's constructor, before the editor
    // exists; the editor then stays hidden unless told.
    m_edit->show();
    // textEdited comes only from the user's edits and textChanged also from setText, so the
    // delegate is not asked about text set by the program, while the clear button follows both.
    connect(m_edit, &QLineEdit::textEdited, this, &TextField::edited);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { updateClearButton(); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // Return does what the delegate makes of it; the field ends editing by itself only for
        // an action that listens for the end on Return.
        if (delegate() && !delegate()->textFieldShouldReturn(this))
            return;
        if (!hasActions(EditingDidEndOnExit))
            return;
        // The action may delete the field, for instance by closing its screen.
        QPointer<TextField> alive(this);
        sendActions(EditingDidEndOnExit);
        if (alive)
            resignFirstResponder();
    });
}

// While the delegate is asked about a change, the editor already holds the new text, but the
// delegate still sees the old one here.
QString TextField::text() const
{
    return m_askingDelegate ? m_lastText : m_edit->text();
}

void TextField::setText(const QString &text)
{
    // Kept in step with the editor, as edited compares the next keystroke with it. No action is
    // sent for text set this way.
    m_lastText = text;
    m_edit->setText(text);
    m_edit->setModified(false);
    // A field at rest shows its text from the start; Qt would scroll it to its end. Text set as
    // a keystroke is handled leaves the cursor after it, where typing goes on.
    if (!m_editing && !m_handlingEdit)
        m_edit->setCursorPosition(0);
}

QString TextField::placeholder() const
{
    return m_edit->placeholderText();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

QFont TextField::font() const
{
    return m_edit->font();
}

void TextField::setFont(const QFont &font)
{
    m_edit->setFont(font);
}

void TextField::setTextColor(const QColor &color)
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, color);
    m_edit->setPalette(palette);
}

void TextField::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    QPalette palette = m_edit->palette();
    // An invalid colour goes back to the application palette's placeholder colour.
    palette.setColor(QPalette::PlaceholderText, color.isValid() ? color : QPalette().color(QPalette::PlaceholderText));
    m_edit->setPalette(palette);
}

// The field takes over the view and deletes the one before it. Setting the same view again returns
// early, as it would otherwise be deleted while still in use.
void TextField::setRightView(View *view)
{
    if (m_rightView == view)
        return;
    if (m_rightView) {
        m_rightView->removeFromSuperview();
        m_rightView->deleteLater();
    }
    m_rightView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    // Callers give only the horizontal part; the text stays centred vertically.
    m_edit->setAlignment(alignment | Qt::AlignVCenter);
}

// The hints only advise an input method on which keys to offer. The validator really restricts the
// text, also from a hardware keyboard or the clipboard, and is used for the number and phone types
// alone.
void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    QString pattern;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad:
        pattern = QStringLiteral("[0-9]*");
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::DecimalPad:
        // With a decimal comma this takes "3,5", "," and the empty text, but not "1,2,3" or "3.5".
        // The separator is that of the default locale at this call; a later change of locale is
        // not followed.
        pattern = QStringLiteral("[0-9]*[") + QRegularExpression::escape(QLocale().decimalPoint())
                  + QStringLiteral("]?[0-9]*");
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::PhonePad:
        pattern = QStringLiteral("[0-9+*#() -]*");
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::URL:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    case KeyboardType::ASCIICapable:
        hints = Qt::ImhLatinOnly | Qt::ImhPreferLatin;
        break;
    case KeyboardType::Default:
        break;
    }
    // setValidator does not delete the validator it replaces, which would otherwise stay with the
    // editor until the field goes.
    delete m_edit->validator();
    m_edit->setValidator(pattern.isEmpty() ? nullptr
                                           : new QRegularExpressionValidator(QRegularExpression(pattern), m_edit));
    // Kept apart from the autocorrection hint, so that either can be changed without losing the
    // other.
    m_keyboardHints = hints;
    updateInputMethodHints();
}

void TextField::setAutocorrectionType(AutocorrectionType type)
{
    m_autocorrection = type;
    updateInputMethodHints();
}

void TextField::updateInputMethodHints()
{
    Qt::InputMethodHints hints = m_keyboardHints;
    if (m_autocorrection == AutocorrectionType::No)
        hints |= Qt::ImhNoPredictiveText;
    m_edit->setInputMethodHints(hints);
}

void TextField::setKeyboardAppearance(KeyboardAppearance appearance)
{
    m_appearance = appearance;
    static_cast<LineEdit *>(m_edit)->darkMenu = appearance == KeyboardAppearance::Dark;
}

void TextField::setReturnKeyType(ReturnKeyType type)
{
    m_returnKey = type;
    Qt::EnterKeyType key = Qt::EnterKeyDefault;
    switch (type) {
    case ReturnKeyType::Go:
        key = Qt::EnterKeyGo;
        break;
    case ReturnKeyType::Next:
        key = Qt::EnterKeyNext;
        break;
    case ReturnKeyType::Done:
        key = Qt::EnterKeyDone;
        break;
    case ReturnKeyType::Default:
        break;
    }
    static_cast<LineEdit *>(m_edit)->enterKey = key;
    // An input method that is already showing has to be told to ask for the label again.
    if (m_edit->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnterKeyType);
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clearMode = mode;
    updateClearButton();
}

// Depends on the mode and on m_editing, so it has to be called after either changes. Qt itself
// shows an enabled clear button only when there is text.
void TextField::updateClearButton()
{
    bool show = false;
    switch (m_clearMode) {
    case ClearButtonMode::Always:
        show = true;
        break;
    case ClearButtonMode::WhileEditing:
        show = m_editing;
        break;
    case ClearButtonMode::UnlessEditing:
        show = !m_editing;
        break;
    case ClearButtonMode::Never:
        break;
    }
    // This runs at every text change, so the editor is touched only when the answer differs.
    if (m_edit->isClearButtonEnabled() != show)
        m_edit->setClearButtonEnabled(show);
}

void TextField::setSecureTextEntry(bool secure)
{
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

bool TextField::isSecureTextEntry() const
{
    return m_edit->echoMode() == QLineEdit::Password;
}

// The border also makes layoutSubviews inset the text, hence the new layout. Without it the
// background becomes an invalid colour, meaning none.
void TextField::setBorderStyleRoundedRect(bool rounded)
{
    setCornerRadius(rounded ? 5 : 0);
    setBorderWidth(rounded ? 1 : 0);
    setBorderColor(QColor(200, 200, 200));
    setBackgroundColor(rounded ? QColor(Qt::white) : QColor());
    setNeedsLayout();
}

// Asks the delegate only when editing is not yet under way; a call while editing just brings the
// keyboard focus back.
bool TextField::becomeFirstResponder()
{
    if (!isEnabled())
        return false;
    if (!m_editing) {
        if (delegate() && !delegate()->textFieldShouldBeginEditing(this))
            return false;
        // Set before the editor gets the focus: the event filter sees the FocusIn with editing
        // already on, and does not ask or tell the delegate a second time.
        m_editing = true;
        updateClearButton();
        if (delegate())
            delegate()->textFieldDidBeginEditing(this);
        sendActions(EditingDidBegin);
        // Typing goes on at the end of what the field holds.
        m_edit->end(false);
    }
    m_edit->setFocus(Qt::OtherFocusReason);
    // A screen makes its field first responder while it loads, before its window shows: the
    // keyboard focus follows once the field can take it.
    m_focusPending = !m_edit->hasFocus();
    return true;
}

// True when the field is not editing afterwards, also when it was not editing before; false when
// the delegate refuses or is still being asked.
bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    // The delegate's answer may take the focus (an alert): that focus change asks nothing again.
    if (m_askingToEnd)
        return false;
    m_askingToEnd = true;
    QPointer<TextField> alive(this);
    const bool mayEnd = !delegate() || delegate()->textFieldShouldEndEditing(this);
    // The delegate may have deleted the field, after which no member may be touched.
    if (!alive)
        return mayEnd;
    m_askingToEnd = false;
    if (!mayEnd) {
        // Keeps later focus losses from putting the same question again; the next FocusIn, or the
        // forced end of editing, clears it.
        m_endRefused = true;
        return false;
    }
    forceResignFirstResponder();
    return true;
}

// Ends editing without asking the delegate, which is only told afterwards, before the actions are
// sent.
void TextField::forceResignFirstResponder()
{
    if (!m_editing)
        return;
    // Cleared before the focus is given up, so that the FocusOut this causes does not lead back
    // into resignFirstResponder.
    m_editing = false;
    m_endRefused = false;
    m_focusPending = false;
    if (m_edit->hasFocus())
        m_edit->clearFocus();
    // At rest the field shows its text from the start.
    m_edit->setCursorPosition(0);
    updateClearButton();
    if (delegate())
        delegate()->textFieldDidEndEditing(this);
    sendActions(EditingDidEnd);
}

// Looks at the fields below the container, not at the container itself. A null container has none,
// which counts as ended.
bool TextField::endEditing(View *container, bool force)
{
    bool ended = true;
    for (TextField *field : container ? container->findChildren<TextField *>() : QList<TextField *>()) {
        if (!field->isEditing())
            continue;
        // Without force, resigning stands before the && so that the remaining fields are still
        // asked after one has refused.
        if (force)
            field->forceResignFirstResponder();
        else
            ended = field->resignFirstResponder() && ended;
    }
    return ended;
}

bool TextField::isFirstResponder() const
{
    return m_editing;
}

// Keeps a tap recogniser of another view, such as a table selecting rows, from taking a tap on the
// clear button. The field's own recognisers and other gestures go by the general rule.
bool TextField::gestureRecognizerShouldBegin(GestureRecognizer *recognizer)
{
    if (recognizer->view() == this || !qobject_cast<TapGestureRecognizer *>(recognizer) || !m_edit->isClearButtonEnabled())
        return Control::gestureRecognizerShouldBegin(recognizer);
    // The location is in the field's bounds coordinates, whose origin need not be 0, while the
    // editor is mapped from the widget's corner.
    const QPoint point = m_edit->mapFrom(this, (recognizer->locationInView(this) - bounds().topLeft()).toPoint());
    // Qt builds the clear button as a QToolButton inside the line edit and gives no direct access
    // to it.
    for (const QToolButton *button : m_edit->findChildren<QToolButton *>())
        if (button->isVisible() && button->geometry().contains(point))
            return false;
    return Control::gestureRecognizerShouldBegin(recognizer);
}

void TextField::clear()
{
    if (delegate() && !delegate()->textFieldShouldClear(this))
        return;
    // setText does not go through edited, so the change is announced here.
    setText(QString());
    sendActions(EditingChanged);
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (m_focusPending && m_editing && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
            // Queued, so that the focus is asked for after the show or activation has been dealt
            // with. Editing may have ended or the editor been hidden by then, so the conditions
            // are tested again.
            QMetaObject::invokeMethod(m_edit, [this] {
                if (m_focusPending && m_editing && m_edit->isVisible()) {
                    m_edit->setFocus(Qt::OtherFocusReason);
                    m_focusPending = !m_edit->hasFocus();
                }
            }, Qt::QueuedConnection);
        }
        // Focus that came by a click or Tab, not through becomeFirstResponder, begins editing
        // here.
        if (event->type() == QEvent::FocusIn && !m_editing) {
            if (delegate() && !delegate()->textFieldShouldBeginEditing(this)) {
                // The focus change is still going on, so the focus is given up only once it is
                // through.
                QMetaObject::invokeMethod(m_edit, [edit = m_edit] { edit->clearFocus(); }, Qt::QueuedConnection);
                return false;
            }
            m_editing = true;
            updateClearButton();
            if (delegate())
                delegate()->textFieldDidBeginEditing(this);
            sendActions(EditingDidBegin);
        } else if (event->type() == QEvent::FocusIn) {
            m_endRefused = false;
        } else if (event->type() == QEvent::FocusOut && m_editing && !m_endRefused) {
            // When the delegate refuses, the field goes on editing without the keyboard focus.
            resignFirstResponder();
        }
    }
    // The editor still handles the focus events itself; they are only watched here.
    return Control::eventFilter(watched, event);
}

void TextField::edited(const QString &text)
{
    // A copy, because the delegate may call setText and change m_lastText while it is asked.
    const QString old = m_lastText;
    if (text == old)
        return;
    // The changed range: what lies between the common start and the common end.
    int prefix = 0;
    while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix])
        ++prefix;
    int suffix = 0;
    // Neither end may reach into the common start. From "aaa" to "aa" the start takes 2 characters
    // and leaves none for the end, which gives one character removed at 2.
    while (suffix < old.size() - prefix && suffix < text.size() - prefix
           && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    // From "cat" to "cart" the start is "ca" and the end "t", so the delegate hears of 0
    // characters replaced at 2 by "r".
    const int length = int(old.size()) - prefix - suffix;
    const QString replacement = text.mid(prefix, text.size() - prefix - suffix);
    // From here text() gives the old text, and setText leaves the cursor alone.
    m_askingDelegate = true;
    m_handlingEdit = true;
    const bool accepted = !delegate() || delegate()->textFieldShouldChangeCharacters(this, prefix, length, replacement);
    m_askingDelegate = false;
    if (!accepted) {
        m_handlingEdit = false;
        // The cursor goes back behind the range that would have been replaced. Putting the old
        // text back emits no textEdited, so this method is not entered again.
        const int cursor = prefix + length;
        m_edit->setText(old);
        m_edit->setCursorPosition(qMin(cursor, int(old.size())));
        return;
    }
    m_lastText = text;
    QPointer<TextField> alive(this);
    sendActions(EditingChanged);
    // The action may have deleted the field, and then the flag is gone with it.
    if (alive)
        m_handlingEdit = false;
}

// The right view keeps its size, centred vertically at the right, and the editor gets what is
// left. In a bordered field 200 wide with a right view of 20, the inset area runs from 7 to 193,
// the view starts at 173 and the editor spans 7 to 173.
void TextField::layoutSubviews()
{
    const double inset = borderWidth() > 0 ? 7 : 0;
    QRectF area = bounds().adjusted(inset, 0, -inset, 0);
    if (m_rightView) {
        const QSizeF size = m_rightView->frame().size();
        m_rightView->setFrame(QRectF(area.right() - size.width(), (bounds().height() - size.height()) / 2, size.width(), size.height()));
        area.setRight(area.right() - size.width());
    }
    m_edit->setGeometry(area.toRect());
}

} // namespace platform
