/*
 * Runs the form for adding an episode, from prefilled fields to the request and its outcome.
 * setupWithOptions() builds the field models and m_rows says which row shows which field, so
 * cells, taps and edits go from index path to row to field type to model. Edits end in
 * updateDoneButtonState(), which enables Done once the required fields hold values. Done passes
 * the values to FVNetworkManager, whose start and stop notifications then drive the progress view
 * and the closing message. Setup has to come before the table asks for cells, since a row without
 * a model is left unconfigured.
 */
#include "contribution-ui/ContributionAddEpisodeViewController.h"

#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "database/ResourceLookups.h"
#include "settings/ThemeSettings.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"
#include "sync/SyncRunValues.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/KeyboardHandler.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/ThemeKeys.h"

#include <QRegularExpression>

using platform::IndexPath;
using Base = GeneralDataFieldType::Base;

namespace {

QString addEpisodeText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

// This is the order of the rows on screen, and hasCellFor() also uses it to decide whether a field
// may have a row at all. A field added here needs a model in setupWithOptions() and a case in
// cellForRowAtIndexPath() as well.
const QList<Base> addEpisodeFieldOrder{Base::settingsCountryName, Base::settingsLanguage, Base::seasonNumber, Base::episodeNumber,
                                       Base::title,               Base::sortTitle,        Base::firstAired};

// The form's own fields are exactly those it has cells for.
bool hasCellFor(const GeneralDataFieldType &type)
{
    return type.base() != Base::remote && addEpisodeFieldOrder.contains(type.base());
}

void logUnsupportedFieldType(const GeneralDataFieldType &type)
{
    platform::logLine(QStringLiteral("The episode form has no row for the field %1: left out").arg(type.debugDescription()));
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

ContributionAddEpisodeViewController::ContributionAddEpisodeViewController(QObject *parent) : FVBaseViewController(parent)
{
    // The rows exist from construction on, before setupWithOptions() has supplied any model, which
    // is one reason why fieldModel() can return null for a field that has a row.
    m_rows = rowsForFields({addEpisodeFieldOrder.begin(), addEpisodeFieldOrder.end()});
}

QList<ContributionAddEpisodeViewController::Row>
ContributionAddEpisodeViewController::rowsForFields(const QList<GeneralDataFieldType> &fields)
{
    QList<Row> rows;
    for (const GeneralDataFieldType &field : fields) {
        if (hasCellFor(field))
            rows.append(Row::value(field));
        else
            logUnsupportedFieldType(field);
    }
    return rows;
}

ContributionAddEpisodeViewController::~ContributionAddEpisodeViewController() = default;

void ContributionAddEpisodeViewController::setupWithOptions(const ContributionAddEpisodeViewControllerOptions &options)
{
    m_serieItem = options.serieItem;
    m_settingsCountryName = nonEmpty(options.settingsCountryName);
    // The language arrives as a code but is kept as the name found for it. If the lookup gives no
    // string, the language field starts empty, and Done then stays disabled because the form has
    // no way to fill that field in.
    if (!options.settingsLanguageCode.isEmpty()) {
        const QVariant name = ResourceLookups::languageForCode(options.settingsLanguageCode).value(QStringLiteral("name"));
        m_settingsLanguageName = name.typeId() == QMetaType::QString ? std::optional<QString>(name.toString()) : std::nullopt;
    }
    m_lastSeasonNumber = options.lastSeasonNumber;
    m_lastEpisodeNumber = options.lastEpisodeNumber;
    // The form opens on the episode after the last one: with season 3 and episode 7 as the last,
    // the fields start at 3 and 8. Name and sort name start empty, so Done needs at least a typed
    // name. The value type chosen for each model must match the type that the later setValue() and
    // valueAs() calls use for that field.
    m_fieldsModels = {
        std::make_shared<ContributionAddEpisodeFieldModel<QString>>(Base::settingsCountryName, m_settingsCountryName),
        std::make_shared<ContributionAddEpisodeFieldModel<QString>>(Base::settingsLanguage, m_settingsLanguageName),
        std::make_shared<ContributionAddEpisodeFieldModel<qint64>>(Base::seasonNumber, m_lastSeasonNumber),
        std::make_shared<ContributionAddEpisodeFieldModel<qint64>>(Base::episodeNumber, m_lastEpisodeNumber + 1),
        std::make_shared<ContributionAddEpisodeFieldModel<QString>>(Base::title, std::nullopt),
        std::make_shared<ContributionAddEpisodeFieldModel<QString>>(Base::sortTitle, std::nullopt),
        std::make_shared<ContributionAddEpisodeFieldModel<QDateTime>>(Base::firstAired, std::nullopt),
    };
}

void ContributionAddEpisodeViewController::loadView()
{
    setTitle(addEpisodeText("Add Episode"));
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Grouped, root);
    // These three identifiers are the ones cellForRowAtIndexPath() dequeues by, so a new kind of
    // cell has to be registered here first.
    table->registerCell(DetailsTableViewCell::reuseIdentifier, [] { return new DetailsTableViewCell; });
    table->registerCell(DetailsTextFieldTableViewCell::reuseIdentifier, [] { return new DetailsTextFieldTableViewCell; });
    table->registerCell(ContributionDatePickerTableViewCell::cellReuseIdentifier, [] { return new ContributionDatePickerTableViewCell; });
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);
    setView(root);
}

void ContributionAddEpisodeViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    QPointer<ContributionAddEpisodeViewController> self(this);
    // Stores the reported height as the strip to keep clear below the table, then runs the layout
    // again inside the animation block, so the table changes size over the given duration and not
    // in one jump.
    m_keyboardHandler = std::make_unique<KeyboardHandler>([self](double height, double duration) {
        if (!self)
            return;
        platform::View::animate(duration, 0, platform::View::AnimationCurve::Linear, [self, height] {
            self->m_tableViewBottom = height;
            self->viewDidLayoutSubviews();
        });
    });
    // Notifications can concern other series or other kinds of operation, so both handlers start
    // by asking concernsThisScreen().
    ContributionScreenParts::observeSyncOperations(
        this, m_observers, [this](const platform::Notification &n) { collectionItemSyncOperationDidStart(n); },
        [this](const platform::Notification &n) { collectionItemSyncOperationDidStop(n); });
    m_doneBarButtonItem = new platform::BarButtonItem(addEpisodeText("Done"), platform::BarButtonItem::Style::Done,
                                                      [this](platform::BarButtonItem *) { doneButtonDidPress(); }, this);
    navigationItem()->setRightBarButtonItems({m_doneBarButtonItem});
    // Themes the newly made table at once, without waiting for the next theme change.
    applicationThemeDidChange();
    // The help text is presented each time the view loads. If the registry makes no help
    // controller, the form opens without it. This block stays last in the method because its early
    // return would skip whatever came after it.
    auto *help = platform::Registry::shared().make<ContributionHelpViewController>(ContributionStoryboard::helpStoryboardIdentifier,
                                                                                  ContributionStoryboard::name());
    if (!help)
        return;
    help->setText(addEpisodeText(
        "Episodes added are directly contributed to the online service when adding. Episodes names and sort names refers "
        "specifically to the language you are contributing it in, and if the episode does not have a name in the specified "
        "language, you should change the language to the originally aired language or English and provide name and sort name "
        "in that language.\n\nFirst aired refers specifically to the country you are contributing the episode in. If the "
        "episode have not been aired in this country, please leave this field empty, or select the country where the series "
        "origins from, and select the first aired date for this country."));
    present(help, true);
}

void ContributionAddEpisodeViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // A tablet's keyboard leaves the table room enough.
    m_keyboardHandler->setIsActive(!Toolbox::isIPad());
    // setupWithOptions() fills the models without touching the button, so its state is worked out
    // here, before the form is seen.
    updateDoneButtonState();
}

void ContributionAddEpisodeViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    // Another screen may now be in front, and its keyboard must not resize this table.
    m_keyboardHandler->setIsActive(false);
}

void ContributionAddEpisodeViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // The keyboard strip can be taller than the view, hence the lower limit: with 300 of height
    // and 346 taken, the table gets 0 and not -46.
    tableView()->setFrame(QRectF(bounds.left(), bounds.top(), bounds.width(), qMax(0.0, bounds.height() - m_tableViewBottom)));
}

void ContributionAddEpisodeViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    ContributionScreenParts::applyTableTheme(this);
}

// Returns null for a type without a model, and for every type before setupWithOptions() has run.
// The callers in this file test for that before they use the result.
ContributionAddEpisodeViewController::FieldModelPtr ContributionAddEpisodeViewController::fieldModel(GeneralDataFieldType type) const
{
    for (const FieldModelPtr &model : m_fieldsModels)
        if (model->type() == type)
            return model;
    return nullptr;
}

// Looks for a value row of this type, so the date picker's row can't match. The result is -1 when
// the field has no row.
int ContributionAddEpisodeViewController::rowIndex(GeneralDataFieldType type) const
{
    return int(m_rows.indexOf(Row::value(type)));
}

void ContributionAddEpisodeViewController::updateDoneButtonState()
{
    // First aired is the one optional field; the others must all hold a value. A mirrored sort
    // name counts as filled, so typing just the name satisfies both fields.
    bool complete = true;
    for (const FieldModelPtr &model : m_fieldsModels)
        if (model->type().base() != Base::firstAired)
            complete = complete && !model->isEmpty();
    // The button is null until viewDidLoad() has made it.
    if (m_doneBarButtonItem)
        m_doneBarButtonItem->setEnabled(complete);
}

platform::TableViewCell *ContributionAddEpisodeViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                    const IndexPath &indexPath)
{
    const Row &row = m_rows.at(indexPath.row());
    platform::TableViewCell *made = nullptr;
    if (row.kind == Row::Kind::datePicker) {
        auto *cell = ViewHelpers::dequeueReusableCell<ContributionDatePickerTableViewCell>(
            tableView, indexPath, ContributionDatePickerTableViewCell::cellReuseIdentifier);
        // A dequeued cell may still show another date, so the picker is brought to the model's
        // value. With no stored date it is left as it is.
        if (const FieldModelPtr aired = fieldModel(Base::firstAired))
            if (const auto date = aired->valueAs<QDateTime>())
                cell->datePicker()->setDate(*date, false);
        cell->setDelegate(this);
        made = cell;
    } else {
        // Rows of kind value in m_rows are built by Row::value(), so the field type is set here;
        // it is empty for the picker row, which was handled above.
        const GeneralDataFieldType type = *row.fieldType;
        const FieldModelPtr model = fieldModel(type);
        switch (type.base()) {
        case Base::title:
        case Base::sortTitle:
        case Base::episodeNumber: {
            auto *cell = ViewHelpers::dequeueReusableCell<DetailsTextFieldTableViewCell>(tableView, indexPath,
                                                                                         DetailsTextFieldTableViewCell::reuseIdentifier);
            if (model)
                cell->configure(*model);
            // Beside, as in the form's other rows: above, its value sat apart from theirs.
            cell->setCaptionPlacement(DetailsTextFieldTableViewCell::CaptionPlacement::Beside);
            cell->setDelegate(this);
            // Set on each pass and not once, because a dequeued cell can come from a row that had
            // other settings.
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            made = cell;
            break;
        }
        case Base::settingsCountryName:
        case Base::settingsLanguage:
        case Base::seasonNumber:
        case Base::firstAired: {
            auto *cell = ViewHelpers::dequeueReusableCell<DetailsTableViewCell>(tableView, indexPath, DetailsTableViewCell::reuseIdentifier);
            // True for the two fields whose iconName() can return a name.
            const bool shown = type.base() == Base::settingsCountryName || type.base() == Base::settingsLanguage;
            if (model)
                cell->configure(*model, DetailsTableViewCellOptions{shown});
            const bool season = type.base() == Base::seasonNumber;
            cell->setAccessoryType(season ? platform::TableViewCell::AccessoryType::DisclosureIndicator
                                          : platform::TableViewCell::AccessoryType::None);
            // First aired can be tapped until the picker row exists; after that the date is
            // changed in the picker and the row loses its highlight. This is why
            // didSelectRowAtIndexPath() reloads the row while it inserts the picker. Season stays
            // selectable throughout, as it opens a chooser.
            const bool pickerShown = m_rows.contains(Row::datePicker());
            const bool selectable = season || (type.base() == Base::firstAired && !pickerShown);
            cell->setSelectionStyle(selectable ? platform::TableViewCell::SelectionStyle::Default
                                               : platform::TableViewCell::SelectionStyle::None);
            made = cell;
            break;
        }
        default: {
            // Never a row the form has no cell for (rowsForFields); an empty row rather than a stop.
            logUnsupportedFieldType(type);
            auto *cell = ViewHelpers::dequeueReusableCell<DetailsTableViewCell>(tableView, indexPath, DetailsTableViewCell::reuseIdentifier);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            made = cell;
            break;
        }
        }
    }
    // Theming here reaches each cell as it is handed out, whichever branch made it. The cast
    // leaves a cell of another base class as it is.
    if (auto *themed = dynamic_cast<FVBaseTableViewCell *>(made))
        themed->setApplicationTheme(ThemeSettings::shared().applicationTheme());
    return made;
}

std::optional<double> ContributionAddEpisodeViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                                   const IndexPath &indexPath)
{
    // An index beyond the list gives a default Row, whose kind is value, so it gets the ordinary
    // height.
    if (m_rows.value(indexPath.row()).kind == Row::Kind::datePicker)
        return FVCustomDatePicker::pickerHeight();
    return tableView->rowHeight();
}

void ContributionAddEpisodeViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // A copy and not a reference, which matters because the first-aired case appends to m_rows and
    // may move its elements.
    const Row row = m_rows.value(indexPath.row());
    if (row.kind == Row::Kind::datePicker || !fieldModel(*row.fieldType))
        return;
    const GeneralDataFieldType type = *row.fieldType;
    switch (type.base()) {
    // Typed fields are edited inside their own cells, and country and language are fixed for this
    // form, so a tap on these rows does nothing more.
    case Base::title:
    case Base::sortTitle:
    case Base::episodeNumber:
    case Base::settingsCountryName:
    case Base::settingsLanguage:
        return;
    case Base::firstAired: {
        if (m_rows.contains(Row::datePicker()))
            return;
        // Opening the picker already sets a date, the current one, so the row and the new picker
        // show the same value from the start.
        fieldModel(type)->setValue(QDateTime::currentDateTime());
        // The list grows before the table is told, because numberOfRowsInSection() has to return
        // the new count when the update ends. With seven field rows the list grows to eight, and
        // the picker is inserted at index 7. It lands directly beneath first aired only because
        // that field is last in addEpisodeFieldOrder.
        m_rows.append(Row::datePicker());
        tableView->beginUpdates();
        tableView->reloadRowsAtIndexPaths({indexPath});
        tableView->insertRowsAtIndexPaths({IndexPath(0, int(m_rows.size()) - 1)});
        tableView->endUpdates();
        updateDoneButtonState();
        return;
    }
    case Base::seasonNumber: {
        ContributionSelectRowModels seasons;
        // Offers the last season and the one after it: a last season of 3 gives 3 and 4. Each
        // value is wrapped as a qint64, the one type that the chooser callback accepts and the
        // season model can store.
        for (const qint64 season : {m_lastSeasonNumber, m_lastSeasonNumber + 1})
            seasons.append(std::make_shared<ContributionRowModel>(QString::number(season), QVariant(season)));
        auto *chooser = platform::Registry::shared().make<ContributionChooserViewController>(
            ContributionChooserViewController::storyboardIdentifier, ContributionStoryboard::name());
        if (!chooser)
            return;
        chooser->setItems(seasons);
        chooser->setMultiselection(false);
        chooser->setShowIcons(false);
        chooser->setDelegate(this);
        // Marks the season now in the form as chosen. If the field is empty or holds neither
        // offered number, the chooser opens with nothing marked.
        const QVariant current = fieldModel(type)->value();
        ContributionSelectRowModels chosen;
        for (const ContributionSelectRowModelPtr &season : seasons)
            if (season->value() == current)
                chosen.append(season);
        chooser->setChoosedItems(chosen);
        // Without a navigation controller nothing takes the chooser over, so it is deleted here to
        // avoid a leak.
        if (platform::NavigationController *navigation = navigationController())
            navigation->pushViewController(chooser, true);
        else
            delete chooser;
        return;
    }
    default:
        logUnsupportedFieldType(type);
        return;
    }
}

void ContributionAddEpisodeViewController::contributionChooserViewController(ContributionChooserViewController *chooser,
                                                                             const ContributionSelectRowModels &choosedItems)
{
    // Pops only while the chooser is on top, so a late or repeated callback can't close some other
    // screen.
    if (platform::NavigationController *navigation = navigationController(); navigation && navigation->topViewController() == chooser)
        navigation->popViewController(true);
    const FieldModelPtr season = fieldModel(Base::seasonNumber);
    const FieldModelPtr episode = fieldModel(Base::episodeNumber);
    // An empty choice still closes the chooser but leaves both numbers as they were.
    if (!season || !episode || choosedItems.isEmpty())
        return;
    const QVariant chosen = choosedItems.first()->value();
    // Any other type would make setValue() empty the season field, so it is turned away before the
    // model is touched.
    if (chosen.metaType() != QMetaType::fromType<qint64>())
        return;
    const qint64 number = chosen.toLongLong();
    season->setValue(number);
    // Numbering starts again in a new season. With season 3 and episode 7 as the last, choosing 3
    // gives episode 8 and choosing 4 gives episode 1. A number the user typed earlier is replaced
    // in both cases, so the two rows are reloaded together.
    episode->setValue(number == m_lastSeasonNumber ? m_lastEpisodeNumber + 1 : qint64(1));
    updateDoneButtonState();
    tableView()->beginUpdates();
    tableView()->reloadRowsAtIndexPaths({IndexPath(0, rowIndex(Base::seasonNumber)), IndexPath(0, rowIndex(Base::episodeNumber))});
    tableView()->endUpdates();
}

bool ContributionAddEpisodeViewController::detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *cell,
                                                                                         platform::TextField *, const QString &text)
{
    const IndexPath path = tableView()->indexPathForCell(cell);
    const Row row = m_rows.value(path.row());
    // Only the episode number is filtered. Empty text is let through so the user can delete the
    // old number before typing a new one; the model is then empty and Done is disabled in the
    // meantime.
    if (!path.isValid() || row.kind != Row::Kind::value || row.fieldType->base() != Base::episodeNumber || text.isEmpty())
        return true;
    // Digits only: an episode number has no sign.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The two tests catch different input: "-3" and "+3" convert but fail the digit pattern, while
    // a row of twenty nines matches the pattern but overflows a qint64.
    bool fits = false;
    text.toLongLong(&fits);
    return fits && digits.match(text).hasMatch();
}

void ContributionAddEpisodeViewController::detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell,
                                                                                                platform::TextField *textField)
{
    const IndexPath path = tableView()->indexPathForCell(cell);
    // The row is the only link from a cell to its field, so an edit from a cell with no current
    // place in the table is dropped.
    if (!path.isValid() || path.row() >= m_rows.size())
        return;
    const Row row = m_rows.at(path.row());
    if (row.kind != Row::Kind::value)
        return;
    const FieldModelPtr model = fieldModel(*row.fieldType);
    if (!model)
        return;
    const QString text = textField->text();
    switch (row.fieldType->base()) {
    case Base::title: {
        // Empty text is stored as no value, because an empty QString would count as filled in
        // isEmpty() and could enable Done.
        model->setValue(text.isEmpty() ? QVariant() : QVariant(text));
        const FieldModelPtr sort = fieldModel(Base::sortTitle);
        // The sort name is the user's own when it holds text and isn't flagged as a placeholder.
        // Typing the name "The Return" mirrors it; typing the sort name "Return, The" clears the
        // flag, and later changes to the name then leave the sort name alone.
        const bool typedByUser = sort && !sort->isPlaceholderValue() && !sort->value().toString().isEmpty();
        if (!typedByUser)
            mirrorSortTitle();
        updateDoneButtonState();
        return;
    }
    case Base::sortTitle:
        // Typed text becomes the user's own sort name, and the row isn't reloaded since its cell
        // already shows the text. Clearing it goes back to mirroring the name.
        if (!text.isEmpty()) {
            model->setIsPlaceholderValue(false);
            model->setValue(text);
        } else {
            mirrorSortTitle();
        }
        updateDoneButtonState();
        return;
    case Base::episodeNumber: {
        bool ok = false;
        // Text that doesn't convert, empty text included, empties the field; otherwise the 0 that
        // toLongLong() returns on failure would be stored as an episode number.
        const qint64 number = text.toLongLong(&ok);
        model->setValue(ok ? QVariant(number) : QVariant());
        updateDoneButtonState();
        return;
    }
    default:
        return;
    }
}

// The sort name follows the name until the user types one of their own.
void ContributionAddEpisodeViewController::mirrorSortTitle()
{
    const FieldModelPtr name = fieldModel(Base::title);
    const FieldModelPtr sort = fieldModel(Base::sortTitle);
    if (!name || !sort)
        return;
    const QString text = name->value().toString();
    // Flag and value change together: with a name, the sort field holds the same text and is
    // marked as a placeholder; without one, both are cleared, so Done is disabled as well.
    sort->setIsPlaceholderValue(!text.isEmpty());
    sort->setValue(text.isEmpty() ? QVariant() : QVariant(text));
    // Just the sort-name row is reloaded, which leaves the name's cell alone while the user is
    // typing in it. Animation is off because this runs again as the name changes.
    const int row = rowIndex(Base::sortTitle);
    if (row >= 0)
        tableView()->reloadRowsAtIndexPaths({IndexPath(0, row)}, platform::TableView::RowAnimation::None);
}

void ContributionAddEpisodeViewController::dateDidChange(const QDateTime &date)
{
    const FieldModelPtr aired = fieldModel(Base::firstAired);
    if (!aired)
        return;
    // Only the first-aired row is reloaded to show the new date; the picker has a row of its own
    // and isn't rebuilt while in use.
    aired->setValue(date);
    tableView()->reloadRowsAtIndexPaths({IndexPath(0, rowIndex(Base::firstAired))});
    updateDoneButtonState();
}

void ContributionAddEpisodeViewController::doneButtonDidPress()
{
    const FieldModelPtr season = fieldModel(Base::seasonNumber);
    const FieldModelPtr episode = fieldModel(Base::episodeNumber);
    const FieldModelPtr name = fieldModel(Base::title);
    const FieldModelPtr sort = fieldModel(Base::sortTitle);
    // The values are read afresh and each must be present and of the right type, so a missing
    // model or an empty field ends the method without a request, whatever state the button is in.
    // A mirrored sort name is sent like a typed one, as the placeholder flag isn't consulted.
    const auto seasonNumber = season ? season->valueAs<qint64>() : std::nullopt;
    const auto episodeNumber = episode ? episode->valueAs<qint64>() : std::nullopt;
    const auto title = name ? name->valueAs<QString>() : std::nullopt;
    const auto sortTitle = sort ? sort->valueAs<QString>() : std::nullopt;
    if (!seasonNumber || !episodeNumber || !title || !sortTitle)
        return;
    const FieldModelPtr aired = fieldModel(Base::firstAired);
    // A first-aired date that was never set goes out as an invalid QDateTime.
    const QDateTime firstAired = aired ? aired->valueAs<QDateTime>().value_or(QDateTime()) : QDateTime();
    // The form stays open after this call. What happens next is decided by the start and stop
    // notifications.
    FVNetworkManager::sharedManager().contributeNewEpisodeWithSerieItem(m_serieItem, *seasonNumber, *episodeNumber, *title, *sortTitle,
                                                                       firstAired);
}

bool ContributionAddEpisodeViewController::concernsThisScreen(const platform::Notification &notification) const
{
    const QVariant id = notification.userInfo.value(QStringLiteral("id"));
    const QVariant type = notification.userInfo.value(QStringLiteral("operationType"));
    // Both the series and the kind of operation must match, so other work on the same series is
    // ignored. The series is tested first because its id is read through the pointer. The
    // isValid() test is needed because a missing type would otherwise read as 0 and be compared as
    // if it were a real one.
    return m_serieItem && id.typeId() == QMetaType::QString && id.toString() == m_serieItem->serviceId() && type.isValid()
           && type.toULongLong() == quint64(FVNetworkOperationType::ContributeNewEpisode);
}

void ContributionAddEpisodeViewController::collectionItemSyncOperationDidStart(const platform::Notification &notification)
{
    if (concernsThisScreen(notification))
        ProgressView::showInView(view(), FVNetworkManager::sharedManager().runValues().activity());
}

void ContributionAddEpisodeViewController::collectionItemSyncOperationDidStop(const platform::Notification &notification)
{
    if (!concernsThisScreen(notification))
        return;
    // Removed before the outcome is looked at, so that a failed or cancelled operation, which
    // returns below, also uncovers the form for another try.
    ProgressView::removeFromView(view());
    const QVariantMap &info = notification.userInfo;
    // A cancelled operation never reached the service: nothing to thank for, the values stay.
    if (info.contains(QStringLiteral("error")) || info.value(QStringLiteral("cancelled")).toBool())
        return;
    const QVariant message = info.value(QStringLiteral("message"));
    // A message that came with the notification is preferred; a missing, empty or non-string one
    // gives way to the built-in thanks.
    const bool own = message.typeId() == QMetaType::QString && !message.toString().isEmpty();
    showThankYou(own ? message.toString() : addEpisodeText("Thank you for your contribution to our service."));
}

void ContributionAddEpisodeViewController::showThankYou(const QString &message)
{
    // The alert may outlast this screen, so its action holds a guarded pointer. The form is left
    // when the user presses OK and not when the operation stops, which keeps it in place behind
    // the message.
    QPointer<ContributionAddEpisodeViewController> self(this);
    CustomAlertController::makeWithTitle(QString(), message,
                                         QList<AlertAction>{{addEpisodeText("OK"), AlertAction::Style::Cancel, [self](const AlertAction &) {
                                                                 if (!self)
                                                                     return;
                                                                 if (platform::NavigationController *navigation = self->navigationController())
                                                                     navigation->popViewController(true);
                                                             }}})
        ->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}
