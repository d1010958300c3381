/*
 * Serves a grouped table that holds the text field in section 0 and one row for each fixed value
 * in section 1. A single field object is built on first need, by the table's questions or by
 * viewDidLoad, and is seeded with the text and placeholder stored until then. From that point the
 * field, not m_text, holds the current text. The Done button, the return key and a tapped value
 * all end in donePressed, which reads text() and hands it to the callback.
 */
#include "ui/ChooserWithTextField.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "ui/FVBaseTableViewCell.h"
#include "ui/FVThemeManager.h"
#include "ui/NamedFonts.h"

namespace {

const QString kTextRow = QStringLiteral("ChooserWithTextFieldTextRow");
const QString kValueRow = QStringLiteral("ChooserWithTextFieldValueRow");

} // namespace

ChooserWithTextField::ChooserWithTextField(Callback callback, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_callback(std::move(callback))
{
}

// What the user types goes into the field and is not copied back to m_text, so the stored string
// counts only while there is no field.
QString ChooserWithTextField::text() const
{
    return m_textField ? m_textField->text() : m_text;
}

// Keeps the string as well as passing it on, so that text set before the view loads still reaches
// the field in makeTextField.
void ChooserWithTextField::setText(const QString &text)
{
    m_text = text;
    if (m_textField)
        m_textField->setText(text);
}

void ChooserWithTextField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    if (m_textField)
        m_textField->setPlaceholder(placeholder);
}

// Builds the field once and at the same moment settles whether section 1 exists. Values set after
// that do not add or remove the section: going from none to three leaves the table at one section.
void ChooserWithTextField::makeTextField()
{
    if (m_textField)
        return;
    // The table may ask for its rows while the view loads, before viewDidLoad.
    m_showsFixedValues = !m_fixedValues.isEmpty();
    m_textField = new platform::TextField;
    m_textField->setFont(NamedFonts::textFieldFont());
    m_textField->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    m_textField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    m_textField->setText(m_text);
    m_textField->setPlaceholder(m_placeholder);
    m_textField->setDelegate(this);
}

void ChooserWithTextField::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    makeTextField();
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    // makeTextField sets no colours, so the new field gets them from this call.
    applicationThemeDidChange();
}

void ChooserWithTextField::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // A theme change can come before the field is built; there is nothing to colour then.
    if (!m_textField)
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    m_textField->setTextColor(themes.colorForKey(QStringLiteral("kFVMainTitleColor")));
    m_textField->setPlaceholderColor(themes.colorForKey(QStringLiteral("kFVPlaceholderTextColor")));
}

void ChooserWithTextField::donePressed()
{
    // Calling an empty std::function throws, so a screen made without a callback ignores Done.
    if (m_callback)
        m_callback(text(), false);
}

void ChooserWithTextField::chooseFixedValue(int index)
{
    // With three values, indexes 0 to 2 pass; -1 or 3 returns without touching the text or the
    // callback.
    if (index < 0 || index >= m_fixedValues.size())
        return;
    // The text must be set first, because donePressed reads it back through text().
    setText(m_fixedValues.at(index));
    donePressed();
}

int ChooserWithTextField::numberOfSections(platform::TableView *)
{
    // Must run before the return, since it is what sets m_showsFixedValues.
    makeTextField();
    return m_showsFixedValues ? 2 : 1;
}

int ChooserWithTextField::numberOfRowsInSection(platform::TableView *, int section)
{
    return section == 0 ? 1 : int(m_fixedValues.size());
}

QString ChooserWithTextField::titleForHeaderInSection(platform::TableView *, int section)
{
    return section == 1 ? m_fixedValuesTitle : QString();
}

platform::TableViewCell *ChooserWithTextField::cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    makeTextField();
    FVThemeManager &themes = FVThemeManager::sharedManager();
    // Two identifiers keep the cell that hosts the field from being reused as a value row.
    const QString identifier = indexPath.section() == 0 ? kTextRow : kValueRow;
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier);
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    }
    // Colours are set on each request, not just on creation, so a reused cell takes the current
    // theme.
    cell->setBackgroundColor(themes.colorForKey(QStringLiteral("kFVTableViewCellBackgroundColor")));
    cell->textLabel()->setTextColor(themes.colorForKey(QStringLiteral("kFVMainTitleColor")));
    if (indexPath.section() == 0) {
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        // The one field moves into whichever cell now stands for the text row.
        cell->contentView()->addSubview(m_textField);
        const QRectF bounds = cell->contentView()->bounds();
        // Insets the field by 15 on the left and 5 on the other sides: a 320 by 44 content view
        // gives 300 by 34. qMax stops the size going negative while the cell is still smaller than
        // its insets.
        m_textField->setFrame(QRectF(15, 5, qMax(0.0, bounds.width() - 20), qMax(0.0, bounds.height() - 10)));
        m_textField->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    } else {
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
        cell->textLabel()->setText(m_fixedValues.value(indexPath.row()));
    }
    return cell;
}

platform::IndexPath ChooserWithTextField::willSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    // Returns an empty index path for the text row. didSelectRowAtIndexPath looks at the row
    // number alone, so a selection there would be taken as fixed value 0.
    return indexPath.section() == 0 ? platform::IndexPath() : indexPath;
}

void ChooserWithTextField::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    chooseFixedValue(indexPath.row());
}

bool ChooserWithTextField::textFieldShouldReturn(platform::TextField *)
{
    donePressed();
    return true;
}
