/*
 * Builds a small text editor in one of two forms, chosen at construction: a one-line field or a
 * multi-line text view. loadView creates just one of the two widgets, and the later methods pick
 * their path by which pointer is set, so text set before the widget exists is dropped. Edits to
 * the one-line field pass through this class as its delegate, where numeric mode filters them.
 */
#include "ui/containers/PopoverWithTextFieldContainerViewController.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TapGestureRecognizer.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QChar>
#include <QPlainTextEdit>

PopoverWithTextFieldContainerViewController::PopoverWithTextFieldContainerViewController(bool multiline,
                                                                                         Callback callback)
    : m_callback(std::move(callback)), m_isMultiline(multiline)
{
}

FVBaseNavigationController *PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(bool multiline,
                                                                                                    Callback callback)
{
    auto *controller = new PopoverWithTextFieldContainerViewController(multiline, std::move(callback));
    const QSizeF size = multiline ? multilineSize : oneLineSize;
    controller->view()->setFrame(QRectF(QPointF(), size));
    controller->setPreferredContentSize(size);
    auto *navigation = new FVBaseNavigationController(controller);
    navigation->setModalPresentationStyle(ModalPresentationStyle::Popover);
    return navigation;
}

void PopoverWithTextFieldContainerViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), m_isMultiline ? multilineSize : oneLineSize));
    if (m_isMultiline) {
        auto *text = new platform::TextView;
        text->setEditable(false);
        text->setDetectsLinks(true);
        text->setFont(NamedFonts::textFieldFont());
        root->addSubview(text);
        m_textView = text;
        // A tap on the read-only text first tries the link under it; only when no link was
        // activated does the text become editable and take the focus. Once it is editable the
        // handler returns early, so links are no longer opened from here.
        auto *tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *recognizer) {
            if (!m_textView || m_textView->isEditable()
                || m_textView->activateLinkAt(recognizer->locationInView(m_textView)))
                return;
            m_textView->setEditable(true);
            m_textView->editor()->setFocus(Qt::MouseFocusReason);
        });
        text->addGestureRecognizer(tap);
    } else {
        auto *field = new platform::TextField;
        // Centred across the 320-wide popover: 20 + 280 = 300 leaves 20 on the right. Down its
        // height of 70, 20 + 31 = 51 leaves 19 below.
        field->setFrame(QRectF(20, 20, 280, 31));
        field->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
        field->setBorderStyleRoundedRect(true);
        field->setFont(NamedFonts::textFieldFont());
        field->setDelegate(this);
        root->addSubview(field);
        m_textField = field;
    }
    setView(root);
}

void PopoverWithTextFieldContainerViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::PopoverWithTextFieldBackgroundColor, theme));
    if (m_textView) {
        m_textView->setBackgroundColor(themes.colorForKey(ThemeKey::TextViewBackgroundColor, theme));
        m_textView->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    }
}

void PopoverWithTextFieldContainerViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    if (m_textView)
        m_textView->setFrame(view()->bounds());
}

void PopoverWithTextFieldContainerViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    if (m_textField)
        m_textField->becomeFirstResponder();
}

QString PopoverWithTextFieldContainerViewController::text() const
{
    if (m_textView)
        return m_textView->text();
    // Neither widget exists before loadView has run, and a QPointer goes null once its widget is
    // destroyed; in both cases the answer is a null QString.
    return m_textField ? m_textField->text() : QString();
}

void PopoverWithTextFieldContainerViewController::setText(const QString &text)
{
    if (m_textView)
        m_textView->setText(text);
    else if (m_textField)
        m_textField->setText(text);
}

void PopoverWithTextFieldContainerViewController::donePressed()
{
    // Calling an empty std::function throws std::bad_function_call, so a controller made without a
    // callback does nothing here.
    if (m_callback)
        m_callback(text(), m_key);
}

// Every character of the replacement counts, so a pasted "12ab" is refused as a whole.
bool PopoverWithTextFieldContainerViewController::textFieldShouldChangeCharacters(platform::TextField *, int, int,
                                                                                  const QString &replacement)
{
    // An empty replacement is a deletion, which has to pass even in numeric mode, or typed digits
    // could not be erased.
    if (!m_isNumeric || replacement.isEmpty())
        return true;
    // Going by code points keeps a character stored as two UTF-16 units whole. The category test
    // takes decimal digits of any script, so an Arabic-Indic three passes, while "½" or a minus
    // sign is refused.
    for (const char32_t c : replacement.toUcs4())
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return false;
    return true;
}

bool PopoverWithTextFieldContainerViewController::textFieldShouldReturn(platform::TextField *)
{
    donePressed();
    return true;
}
