/*
 * Edits one string on a screen of its own. The flags for the kind of view, editing and Cancel are
 * read in loadView and viewDidLoad, so they must be set before the view loads; loadView then fills
 * either m_textField or m_textView, and later code branches on which one is there. Placeholder and
 * colours reach the widgets through applicationThemeDidChange, run at load and again on later
 * changes. The edited text stays in the widget until donePressed hands it to the callback; m_text
 * keeps the starting value.
 */
#include "ui/controls/TextEditor.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TapGestureRecognizer.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPlainTextEdit>

namespace {

constexpr QSizeF textEditorSize{320, 600};

} // namespace

TextEditor::TextEditor(const QString &text, Completion completion, QObject *parent)
    : FVBaseViewController(parent), m_text(text), m_callbackBlock(std::move(completion))
{
    setPreferredContentSize(textEditorSize);
}

void TextEditor::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    // Before loading, storing the text is enough: viewDidLoad ends by applying it.
    if (isViewLoaded())
        applicationThemeDidChange();
}

void TextEditor::loadView()
{
    if (m_isMultiline) {
        auto *text = new platform::TextView;
        text->setFrame(QRectF(QPointF(), textEditorSize));
        text->setFont(platform::Label::systemFont(14));
        // Read-only even when m_isEditable is set: textViewDidTap turns editing on, and
        // viewDidLoad adds its recognizer only for an editable editor.
        text->setEditable(false);
        text->setDetectsLinks(true);
        text->setText(m_text);
        m_textView = text;
        setView(text);
        return;
    }
    auto *table = new platform::TableView(platform::TableView::Style::Grouped);
    table->setFrame(QRectF(QPointF(), textEditorSize));
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setContentInset(QMarginsF(0, 50, 0, 0));
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);

    // The field gets no parent here; cellForRowAtIndexPath puts it into the row's cell.
    auto *field = new platform::TextField;
    field->setFrame(QRectF(10, 0, 280, 44));
    field->setEnabled(m_isEditable);
    field->setKeyboardType(m_isNumeric ? platform::TextField::KeyboardType::NumberPad
                                       : platform::TextField::KeyboardType::ASCIICapable);
    field->setText(m_text);
    field->setFont(NamedFonts::textFieldFont());
    m_textField = field;
    setView(table);
}

void TextEditor::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // A read-only editor gets no Done button, no keyboard and no tap handler, so nothing on its
    // screen runs the callback.
    if (m_isEditable) {
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
        if (m_textField) {
            m_textField->becomeFirstResponder();
        } else if (m_textView) {
            auto *tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *recognizer) {
                textViewDidTap(recognizer->locationInView(m_textView));
            });
            m_textView->addGestureRecognizer(tap);
        }
    }
    if (m_showCancelButton)
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Cancel, [this](platform::BarButtonItem *) { cancelPressed(); }, this));
    applicationThemeDidChange();
}

void TextEditor::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The screen before may have hidden the bar, and Done and Cancel live in it.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

platform::TableViewCell *TextEditor::cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    // One row that holds the field: made anew, never reused.
    auto *cell = new platform::TableViewCell;
    cell->setBackgroundColor(
        FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    // A reload makes a new cell but puts the same field into it, so the typed text belongs to the
    // field and not to the cell.
    if (m_textField)
        cell->contentView()->addSubview(m_textField);
    m_fieldCell = cell;
    return cell;
}

void TextEditor::textViewDidTap(const QPointF &point)
{
    // Once editing has begun, further taps end here, so they no longer open links by this path.
    if (!m_textView || m_textView->isEditable())
        return;
    if (m_textView->activateLinkAt(point))
        return;
    m_textView->setEditable(true);
    m_textView->editor()->setFocus(Qt::MouseFocusReason);
    applicationThemeDidChange();
}

void TextEditor::donePressed()
{
    // Falls back to the starting text while neither widget exists, as before loading.
    const QString current = m_textView ? m_textView->text() : m_textField ? m_textField->text() : m_text;
    if (m_callbackBlock)
        m_callbackBlock(current);
}

void TextEditor::cancelPressed()
{
    // The return keeps a modal editor that also sits in a navigation controller from being popped
    // as well.
    if (m_modal) {
        dismiss(true);
        return;
    }
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

bool TextEditor::buttonsEnabled() const
{
    // Only Done is asked: while there is none, as in a read-only editor, the answer is false even
    // after setButtonsEnabled(true).
    platform::BarButtonItem *done = const_cast<TextEditor *>(this)->navigationItem()->rightBarButtonItem();
    return done && done->isEnabled();
}

void TextEditor::setButtonsEnabled(bool enabled)
{
    platform::NavigationItem *item = navigationItem();
    for (platform::BarButtonItem *button :
         {item->rightBarButtonItem(), item->leftBarButtonItem(), item->backBarButtonItem()})
        if (button)
            button->setEnabled(enabled);
}

void TextEditor::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QColor title = themes.colorForKey(ThemeKey::MainTitleColor, theme);
    if (m_textView) {
        m_textView->setBackgroundColor(themes.colorForKey(ThemeKey::TextViewBackgroundColor, theme));
        m_textView->setTextColor(title);
    }
    if (m_textField) {
        m_textField->setTextColor(title);
        // Set even when empty, so that clearing the placeholder removes the old one from the
        // field.
        m_textField->setPlaceholder(m_placeholder);
        if (!m_placeholder.isEmpty())
            m_textField->setPlaceholderColor(themes.colorForKey(ThemeKey::PlaceholderTextColor, theme));
    }
    if (platform::TableView *table = tableView()) {
        table->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, theme));
        table->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
        // The row's background is chosen when its cell is made, so a reload is what brings it the
        // new theme's colour.
        table->reloadData();
    }
}
