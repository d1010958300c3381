/*
 * Lets the user type a text, pick one of a few fixed values or choose "Not Specified", and passes
 * the outcome to one callback as a text and a flag. The sections are laid out once in
 * viewDidLoad(), and later code finds its way by section name. Each path, whether a tapped row,
 * the Done button or the return key, ends in report(), which reads the current text and flag, so
 * these must be up to date before it is called. One text field serves the controller for its whole
 * life and is placed into a cell when its row is shown.
 */
#include "ui/controls/ChooserWithTextField.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "ui/cells/TextFieldRow.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

const QString ChooserWithTextField::rTextField = QStringLiteral("rTextField");
const QString ChooserWithTextField::rValues = QStringLiteral("rValues");
const QString ChooserWithTextField::rNotSpecified = QStringLiteral("rNotSpecified");

namespace {
constexpr double rowHeight = 44;
}

ChooserWithTextField::ChooserWithTextField(Callback callback, bool notSpecifiedEnabled, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_callback(std::move(callback)),
      m_notSpecifiedEnabled(notSpecifiedEnabled), m_textField(new platform::TextField)
{
    // The field is made here rather than with its cell, so text and placeholder can be set before
    // the view loads.
    setShouldComputePreferredContentSize(true);
    m_textField->setFont(NamedFonts::textFieldFont());
    m_textField->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    m_textField->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    m_textField->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    m_textField->setDelegate(this);
}

// The field was created without a parent and may sit inside a cell at this point, so its removal
// is left to TextFieldRow.
ChooserWithTextField::~ChooserWithTextField()
{
    TextFieldRow::dispose(m_textField);
}

// Called for every cell that leaves the screen; passing the cell along lets TextFieldRow relate it
// to the shared field.
void ChooserWithTextField::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell,
                                                const platform::IndexPath &)
{
    TextFieldRow::release(m_textField, cell);
}

void ChooserWithTextField::setFixedValuesTitle(const QString &title)
{
    m_fixedValuesTitle = title;
    // Before loading there is nothing to refresh: the table asks for the title when it first
    // builds its headers.
    if (isViewLoaded())
        tableView()->reloadData();
}

void ChooserWithTextField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    // A null string leaves the field as it is, while an empty but non-null one is still applied.
    if (placeholder.isNull())
        return;
    m_textField->setPlaceholder(placeholder);
    m_textField->setPlaceholderColor(
        FVThemeManager::sharedManager().colorForKey(ThemeKey::PlaceholderTextColor, applicationTheme()));
}

void ChooserWithTextField::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(rowHeight);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    // The text field's section comes first. The fixed values must be set before this point, since
    // an empty list gets no section and the sections are not worked out again later.
    m_sections = {rTextField};
    if (!m_fixedValues.isEmpty())
        m_sections << rValues;
    if (m_notSpecifiedEnabled)
        m_sections << rNotSpecified;
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    // Comes last because it reloads the table, which needs the sections and the data source in
    // place.
    applicationThemeDidChange();
}

void ChooserWithTextField::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void ChooserWithTextField::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    auto &themes = FVThemeManager::sharedManager();
    // The field outlives its cells, so reloading the rows would not recolour it; its colours are
    // set directly.
    m_textField->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
    if (!m_placeholder.isNull())
        m_textField->setPlaceholderColor(themes.colorForKey(ThemeKey::PlaceholderTextColor, applicationTheme()));
    tableView()->reloadData();
}

int ChooserWithTextField::numberOfRowsInSection(platform::TableView *, int section)
{
    return m_sections.value(section) == rValues ? static_cast<int>(m_fixedValues.size()) : 1;
}

platform::TableViewCell *ChooserWithTextField::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                     const platform::IndexPath &indexPath)
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString section = m_sections.value(indexPath.section());
    // This row wraps the one shared field, so it bypasses the reuse of ordinary cells below.
    if (section == rTextField)
        return TextFieldRow::makeCell(m_textField, tableView->rowHeight(), QString(), theme);
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, theme);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    }
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    cell->textLabel()->setText(section == rValues ? m_fixedValues.value(indexPath.row())
                                                  : platform::localized(QStringLiteral("Not Specified")));
    return cell;
}

QString ChooserWithTextField::titleForHeaderInSection(platform::TableView *, int section)
{
    return m_sections.value(section) == rValues ? m_fixedValuesTitle : QString();
}

void ChooserWithTextField::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString section = m_sections.value(indexPath.section());
    if (section == rTextField)
        return;
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (section == rValues) {
        chooseFixedValue(indexPath.row());
        return;
    }
    // Flag and text are both set before the report, so the callback receives a null text together
    // with true.
    m_notSpecifiedSelected = true;
    setText(QString());
    report();
}

// Indexes outside the list are ignored without a report: with three values, 0 to 2 are accepted.
// The flag is cleared first, so an earlier "Not Specified" does not stick to the value.
void ChooserWithTextField::chooseFixedValue(int index)
{
    if (index < 0 || index >= m_fixedValues.size())
        return;
    m_notSpecifiedSelected = false;
    setText(m_fixedValues.at(index));
    report();
}

void ChooserWithTextField::donePressed()
{
    report();
}

// Does not close the screen; that is left to the callback. Without a callback nothing happens.
void ChooserWithTextField::report()
{
    if (m_callback)
        m_callback(text(), m_notSpecifiedSelected);
}

// The return key acts like Done; false tells the field not to carry out its own return handling.
bool ChooserWithTextField::textFieldShouldReturn(platform::TextField *)
{
    donePressed();
    return false;
}
