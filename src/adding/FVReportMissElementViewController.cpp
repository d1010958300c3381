/*
 * Runs a form of title, year, country and web address and sends it to the service on a background
 * queue. Rows are known by the strings from rows(), and the three text rows use the same strings
 * as keys in m_textFields. The fields belong to the controller: textField makes each on first use,
 * cells only show them, and submitPressed reads them. The country is held apart in m_country,
 * filled from the settings or by the Chooser. After submitPressed has checked the input, send
 * blocks interaction until the reply is back on the main queue.
 */
#include "adding/FVReportMissElementViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "service/ServiceCommands.h"
#include "settings/ErrorAlert.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/controls/ProgressView.h"
#include "ui/cells/TextFieldRow.h"
#include "ui/theme/ThemeKeys.h"

#include <memory>

namespace {

using platform::localized;

constexpr double captionWidth = 90;

} // namespace

FVReportMissElementViewController::FVReportMissElementViewController(Texts texts, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_texts(std::move(texts))
{
}

// Fields are disposed of here because they are kept apart from the cells that show them. The
// QPointer check skips those already destroyed.
FVReportMissElementViewController::~FVReportMissElementViewController()
{
    for (const QPointer<platform::TextField> &field : std::as_const(m_textFields))
        if (field)
            TextFieldRow::dispose(field);
}

// The fields outlive the cells, so the typed text stays while rows come and go.
void FVReportMissElementViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell,
                                                             const platform::IndexPath &)
{
    // Nothing records which field a cell shows, so each living field is passed along with the cell
    // that is going away.
    for (const QPointer<platform::TextField> &field : std::as_const(m_textFields))
        if (field)
            TextFieldRow::release(field, cell);
}

// An empty map means no country yet, so the settings are asked again on each call until they give
// one. From then on a change in the settings no longer alters this form.
QVariantMap FVReportMissElementViewController::country()
{
    if (m_country.isEmpty())
        m_country = TitleDefaultsSettings::shared().settingsCountry();
    return m_country;
}

// Returns null for the country row and for unknown names; checking first also keeps stray keys out
// of the map, because operator[] inserts what it does not find. The reference lets the new field
// be stored in place, and a field that was destroyed is made anew, without its former text.
platform::TextField *FVReportMissElementViewController::textField(const QString &row)
{
    if (row != titleRow && row != yearRow && row != websiteRow)
        return nullptr;
    QPointer<platform::TextField> &field = m_textFields[row];
    if (!field) {
        field = new platform::TextField();
        field->setFont(NamedFonts::textFieldFont());
        field->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
        field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
        field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
        field->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
        if (row == yearRow)
            field->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
        field->setDelegate(this);
        field->setPlaceholder(localized("(required)"));
        field->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor));
        field->setPlaceholderColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PlaceholderTextColor));
    }
    return field;
}

void FVReportMissElementViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    tableView()->setRowHeight(44);
    setTitle(m_texts.navigationTitle);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        localized("Send"), platform::BarButtonItem::Style::Done, [this](platform::BarButtonItem *) { submitPressed(); }, this));
    applicationThemeDidChange();
}

void FVReportMissElementViewController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FVReportMissElementViewController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    const QColor text = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor);
    const QColor placeholder = FVThemeManager::sharedManager().colorForKey(ThemeKey::PlaceholderTextColor);
    // Fields are kept across table reloads, so their colours have to be renewed by hand. Those not
    // made yet take the current colours in textField.
    for (const QPointer<platform::TextField> &field : std::as_const(m_textFields)) {
        if (!field)
            continue;
        field->setTextColor(text);
        field->setPlaceholderColor(placeholder);
    }
}

platform::TableViewCell *FVReportMissElementViewController::cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &indexPath)
{
    // The value() lookup gives an empty string for a row out of range instead of asserting as at()
    // would.
    const QString row = rows().value(indexPath.row());
    const QColor captionColor = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, applicationTheme());
    if (row == countryRow) {
        auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, row, applicationTheme());
        cell->textLabel()->setTextColor(captionColor);
        cell->textLabel()->setText(localized("Country"));
        const QVariantMap chosen = country();
        cell->detailTextLabel()->setText(chosen.isEmpty() ? localized("(required)")
                                                          : chosen.value(QStringLiteral("name_localized")).toString());
        const QString icon = chosen.value(QStringLiteral("icon_name")).toString();
        if (!icon.isEmpty())
            cell->imageView()->setImage(platform::Image::named(icon));
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, row, applicationTheme());
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    // Laid out at the table's width, so the field's flexible width starts right.
    cell->setFrame(QRectF(0, 0, table->bounds().width(), 44));
    cell->textLabel()->setTextColor(captionColor);
    cell->textLabel()->setText(row == titleRow ? localized("Title") : row == yearRow ? localized("Year") : localized("WebSite"));
    // The country row has returned above, so the rows that get here have a text field.
    platform::TextField *field = textField(row);
    cell->contentView()->addSubview(field);
    // The field starts 15 past the caption and ends 10 short of the right edge: at a table width
    // of 320 it begins at 105 and is 205 wide. The lower bound of 0 keeps a very narrow table from
    // giving a negative width.
    field->setFrame(QRectF(captionWidth + 15, 5, qMax(0.0, table->bounds().width() - captionWidth - 25), 34));
    field->setAutoresizingMask(platform::View::FlexibleWidth);
    return cell;
}

void FVReportMissElementViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (rows().value(indexPath.row()) != countryRow)
        return;
    const QVariantMap chosen = country();
    // The current country, if there is one, goes in as the existing choice, and the "country" tag
    // comes back in chooser() to tell what was chosen.
    auto *chooser = new Chooser(VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("name_localized"),
                                QStringLiteral("icon_name"), chosen.isEmpty() ? QVariantList() : QVariantList{chosen}, QVariant(),
                                chosen.isEmpty(), this, QStringLiteral("country"));
    chooser->setTitle(localized("Country"));
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
}

void FVReportMissElementViewController::chooser(Chooser *, const QVariantList &choosedItems, bool, const QVariant &tag)
{
    // An empty choice keeps the previous country. The screen is popped either way, and the reload
    // then shows the current name and icon.
    if (tag.toString() == QLatin1String("country") && !choosedItems.isEmpty())
        m_country = choosedItems.last().toMap();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    tableView()->reloadData();
}

// Finds the row by comparing pointers. A field that is not in the map gives an empty name, which
// acceptsText treats as plain text with the longer limit.
QString FVReportMissElementViewController::rowOfField(const platform::TextField *field) const
{
    for (auto it = m_textFields.cbegin(); it != m_textFields.cend(); ++it)
        if (it.value() == field)
            return it.key();
    return {};
}

// Judges text while it is being typed, so an empty or unfinished year such as "19" passes here and
// is left to yearIsAcceptable on sending. "19956" fails on length. The comparison with '0' and '9'
// admits ASCII digits only, where QChar::isDigit would also take digits of other scripts.
bool FVReportMissElementViewController::acceptsText(const QString &row, const QString &resulting)
{
    if (row == yearRow) {
        if (resulting.size() > maximumYearLength)
            return false;
        for (const QChar c : resulting)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    }
    return resulting.size() <= maximumTextLength;
}

bool FVReportMissElementViewController::textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                                                       const QString &replacement)
{
    // The resulting text is checked, so pasted text cannot get past the limits.
    const QString resulting = field->text().replace(start, length, replacement);
    // With "1999" in the year field, start 2, length 2 and replacement "05", the text checked is
    // "1905", which is accepted.
    return acceptsText(rowOfField(field), resulting);
}

bool FVReportMissElementViewController::textFieldShouldReturn(platform::TextField *field)
{
    field->resignFirstResponder();
    return true;
}

void FVReportMissElementViewController::submitPressed()
{
    // textField also makes a field whose row was never displayed, so these calls get an empty text
    // and not a null pointer.
    const QString title = textField(titleRow)->text();
    const QString year = textField(yearRow)->text();
    const QString web = textField(websiteRow)->text();
    QString problem;
    // The first failing check wins, in row order, so one message is shown at a time: with title
    // and web address both empty, only the title's text appears.
    if (title.isEmpty())
        problem = m_texts.emptyTitle;
    else if (!yearIsAcceptable(year))
        problem = m_texts.yearMessage;
    else if (web.isEmpty())
        problem = m_texts.emptyWebAddress;
    if (!problem.isEmpty()) {
        CustomAlertController::makeWithTitle(problem, QString())->show();
        return;
    }
    // The service gets the country's "name" entry, while the row on screen shows "name_localized".
    send({{QStringLiteral("title"), title}, {QStringLiteral("year"), year},
          {QStringLiteral("country"), country().value(QStringLiteral("name")).toString()}, {QStringLiteral("weblink"), web}});
}

void FVReportMissElementViewController::send(const QVariantMap &params)
{
    ProgressView::showInView(view(), localized("Sending..."));
    // The whole application takes no input while the report is on its way.
    auto block = std::make_shared<platform::InteractionBlock>();
    // The user interface may drop the controller before the reply arrives, so the queued work
    // holds a QPointer and its own copies of the command and parameters, and never reads members
    // from the background queue.
    QPointer<FVReportMissElementViewController> guard(this);
    const QString command = m_texts.command;
    platform::DispatchQueue::global().async([guard, command, params, block] {
        const platform::Result<QVariant> reply = ServiceCommands::reportMissingTitle(command, params);
        // error() is read only from a failed reply; a null Error stands for success further down.
        const platform::Error error = reply.ok() ? platform::Error() : reply.error();
        // Views may be touched on the main queue only, so the outcome is carried back there.
        platform::DispatchQueue::main().async([guard, error, block] {
            // Released before the guard is tested, so input returns even when the controller no
            // longer exists.
            block->release();
            if (!guard)
                return;
            ProgressView::removeFromView(guard->view());
            // After a failure the form stays open with its text, and the user can send again.
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            // The form is left only when OK is pressed. The guard is tested again because the
            // controller may have gone while the alert was up.
            AlertAction ok{localized("OK"), AlertAction::Style::Cancel, [guard](const AlertAction &) {
                               if (guard)
                                   if (platform::NavigationController *navigation = guard->navigationController())
                                       navigation->popViewController(true);
                           }};
            CustomAlertController::makeWithTitle(QString(), localized("Thank you for your report.\nThe database maintainers will look into it."),
                                                 QList<AlertAction>{ok})
                ->show();
        });
    });
}
