#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "platform/views/Control.h"

#include <QColor>
#include <QFont>
#include <QPointer>

class QLineEdit;

namespace platform {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField *) { return true; }
    virtual void textFieldDidBeginEditing(TextField *) {}
    // Asked before editing ends (focus leaving, Return, resignFirstResponder, a view's
    // endEditing without force); refusing keeps the field editing.
    virtual bool textFieldShouldEndEditing(TextField *) { return true; }
    virtual void textFieldDidEndEditing(TextField *) {}
    // Each change the user makes: `length` characters at `start` become `replacement`.
    // Refusing leaves the text as it was.
    virtual bool textFieldShouldChangeCharacters(TextField *, int, int, const QString &) { return true; }
    virtual bool textFieldShouldClear(TextField *) { return true; }
    virtual bool textFieldShouldReturn(TextField *) { return true; }
};

// One line of editable text. The keyboard kind restricts what can be typed (digits for the
// number pad), the delegate can refuse each change, and Return goes to the delegate; it ends
// editing only when an action listens for EditingDidEndOnExit.
class TextField : public Control {
    Q_OBJECT
public:
    enum class KeyboardType { Default, NumberPad, DecimalPad, EmailAddress, URL, PhonePad, ASCIICapable };
    // The label of the keyboard's Return key; input methods that show one are told.
    enum class ReturnKeyType { Default, Go, Next, Done };
    enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };
    // Off tells input methods to offer no completion or spelling corrections.
    enum class AutocorrectionType { Default, No, Yes };
    // The look of what the field raises for input; here the editing menu takes a dark palette.
    enum class KeyboardAppearance { Default, Dark, Light };

    explicit TextField(QWidget *parent = nullptr);

    // While the delegate is asked about a change, the text as it was before the change.
    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QFont font() const;
    void setFont(const QFont &font);
    void setTextColor(const QColor &color);
    // The placeholder in its own colour; invalid for the style's grey.
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    // Always shown at the right end, centred vertically, at its own size; the field owns it.
    View *rightView() const { return m_rightView; }
    void setRightView(View *view);
    void setTextAlignment(Qt::Alignment alignment);
    KeyboardType keyboardType() const { return m_keyboard; }
    void setKeyboardType(KeyboardType type);
    AutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(AutocorrectionType type);
    KeyboardAppearance keyboardAppearance() const { return m_appearance; }
    void setKeyboardAppearance(KeyboardAppearance appearance);
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(ReturnKeyType type);
    ClearButtonMode clearButtonMode() const { return m_clearMode; }
    void setClearButtonMode(ClearButtonMode mode);
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const;
    void setBorderStyleRoundedRect(bool rounded);
    TextFieldDelegate *delegate() const { return m_delegate.get(); }
    // Held weakly: a field can lose its focus after the screen that answered for it is gone, as
    // its window closes.
    void setDelegate(TextFieldDelegate *delegate) { m_delegate.set(delegate); }

    bool becomeFirstResponder();
    // False when the delegate refused to end editing; the field then stays editing.
    bool resignFirstResponder();
    // Ends editing without asking the delegate.
    void forceResignFirstResponder();
    // Ends the editing of every field inside `container`; without force each field's delegate is
    // asked and may refuse. True when no field inside is editing afterwards.
    static bool endEditing(View *container, bool force);
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }
    // Empties the field as its clear button does, asking the delegate first.
    void clear();

    // The Qt editor inside, for key input in tests.
    QLineEdit *editor() const { return m_edit; }
    void layoutSubviews() override;
    // A tap on the clear button is the button's own, as a tap on any control is.
    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override;

protected:
    bool tracksTouches() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited(const QString &text);
    void updateClearButton();
    void updateInputMethodHints();

    QLineEdit *m_edit;
    QColor m_placeholderColor;
    bool m_askingDelegate = false;
    QPointer<View> m_rightView;
    QString m_lastText;
    KeyboardType m_keyboard = KeyboardType::Default;
    Qt::InputMethodHints m_keyboardHints = Qt::ImhNone; // what the keyboard kind asks
    AutocorrectionType m_autocorrection = AutocorrectionType::Default;
    KeyboardAppearance m_appearance = KeyboardAppearance::Default;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    ClearButtonMode m_clearMode = ClearButtonMode::Never;
    WeakDelegate<TextFieldDelegate> m_delegate;
    bool m_editing = false;
    // Set after a refused end until the field has focus again, so that the focus an alert takes
    // does not ask a second time.
    bool m_endRefused = false;
    bool m_askingToEnd = false;
    // Made first responder before the editor could take the keyboard focus.
    bool m_focusPending = false;
    // While what was just typed goes to the delegate and the actions (a formatter sets the text).
    bool m_handlingEdit = false;
};

} // namespace platform
