#include "platform/views/TextView.h"

#include "platform/views/Label.h"

#include <QPlainTextEdit>

namespace platform {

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
}

QString TextView::text() const
{
    return m_edit->toPlainText();
}

void TextView::setText(const QString &text)
{
    m_settingText = true;
    m_edit->setPlainText(text);
    m_settingText = false;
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
