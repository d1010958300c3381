/*
 * Runs the form in which the user creates or edits a disc title. Its rows show one map of values,
 * m_dataToSend, keyed by row tag: text rows write into it at each change, selector rows open an
 * editor, and covers are kept apart in m_covers. updateUI() enables the submit button from that
 * map and two change flags. Submitting ends text editing, builds a request from the changed parts
 * and sends it on a worker thread; the answer returns to the main queue, which updates the record
 * and then closes the form or shows the error.
 */
#include "adding/CreateTitle.h"
#include "adding/AddingScreens.h"

#include "adding/CreateTitleCell.h"
#include "ui/services/CreateTitleCovers.h"
#include "contribution/CreateTitleDocument.h"
#include "adding/CreateTitleHeader.h"
#include "adding/CreateTitleSend.h"
#include "ui/services/DetailsFormatters.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/ErrorAlert.h"
#include "settings/StringCustoms.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QRegularExpression>
#include <thread>

namespace {

using platform::localized;

// Finds the English label of a row tag and localizes it. A tag without an entry gives a null
// pointer from the hash, so a new row needs its label added here.
QString rowTitle(const QString &tag)
{
    static const QHash<QString, const char *> titles{
        {QStringLiteral("colnum"), "Col.#"},
        {QStringLiteral("group"), "Group"},
        {QStringLiteral("title"), "Title"},
        {QStringLiteral("ortitle"), "Orig. Title"},
        {QStringLiteral("sorttitle"), "Sort Title"},
        {QStringLiteral("edition"), "Edition"},
        {QStringLiteral("barcode"), "Barcode"},
        {QStringLiteral("country"), "Country"},
        {QStringLiteral("type"), "Type"},
        {QStringLiteral("runtime"), "Running Time"},
        {QStringLiteral("year"), "Product. Year"},
        {QStringLiteral("reldate"), "Release Date"},
        {QStringLiteral("asprat"), "Aspect Ratio"},
        {QStringLiteral("vidstd"), "Video Std."},
        {QStringLiteral("parrate"), "Par. Rating"},
        {QStringLiteral("discs"), "Discs"},
        {QStringLiteral("imdb"), "IMDB Id"},
        {QStringLiteral("isPersonsInherited"), "Inherited cast and crew"},
        {QStringLiteral("desc"), "Description"},
        {QStringLiteral("extra"), "Extra Features"},
    };
    return localized(titles.value(tag));
}

} // namespace

// ---- opening

CreateTitle::CreateTitle(const std::shared_ptr<DiscItem> &title, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Plain, parent),
      m_covers({this, [this] { return m_header; },
                [this] {
                    // The flag makes makeSendRequest() include the covers; updateUI() must follow
                    // it, or the submit button would not notice the change.
                    m_coversChanged = true;
                    updateUI();
                }})
{
    // A title without a service id counts as new: the form then works on a fresh record and not on
    // the one passed in.
    if (title && !title->serviceId().isEmpty()) {
        m_titleObj = title;
        navigationItem()->setTitle(localized("Edit Title"));
        (void)m_titleObj->loadFromDatabase();
        // Comes after loading from the database, because it copies the record's values into the
        // form.
        loadInfoWithIdOnServer();
    } else {
        m_titleObj = DiscItem::discTitleWithServiceId(QString());
        navigationItem()->setTitle(localized("Create Title"));
        loadInfoWithDefaults();
    }
    // Reset last: filling the form is not an edit, so the submit button stays disabled until the
    // user changes something.
    m_infoChanged = false;
    m_coversChanged = false;
}

CreateTitle::~CreateTitle() = default;

void CreateTitle::loadInfoWithIdOnServer()
{
    // Text edits go to this map and not to the record, which is handed to applyReply() only after
    // a send has succeeded.
    m_dataToSend = CreateTitleFields::valuesOfRecord(*m_titleObj);
    m_covers.setFrontCover(m_titleObj->frontCover());
    m_covers.setBackCover(m_titleObj->backCover());
}

void CreateTitle::loadInfoWithDefaults()
{
    CreateTitleFields::addDefaults(m_dataToSend);
}

// ---- the screen

void CreateTitle::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    platform::TableView *table = tableView();
    table->setRowHeight(44);
    table->setDataSource(this);
    table->setDelegate(this);
    // Created before updateImages() and applicationThemeDidChange() run below, since both work on
    // the header. Until then m_header is not set, which is why m_covers asks for it through a
    // function.
    m_header = new CreateTitleHeader();
    m_header->setFrame(QRectF(0, 0, table->bounds().width(), CreateTitleHeader::preferredHeight()));
    for (platform::Button *button : {m_header->coverFrontButton(), m_header->coverBackButton(), m_header->importFullCoverButton()})
        button->addAction(platform::Control::TouchUpInside, [this](platform::Control *sender) {
            // The three buttons share one handler, so the pressed one is passed along.
            coverPressed(static_cast<platform::Button *>(sender));
        });
    for (platform::Button *button : {m_header->coverFrontRemoveButton(), m_header->coverBackRemoveButton()})
        button->addAction(platform::Control::TouchUpInside, [this](platform::Control *sender) {
            coverRemovePressed(static_cast<platform::Button *>(sender));
        });
    table->setTableHeaderView(m_header);
    // Read just once, here: setCancelButton() has no effect after the view has loaded.
    if (m_cancelButton)
        navigationItem()->setLeftBarButtonItem(
            new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Cancel, [this](platform::BarButtonItem *) { cancelPressed(); }, this));
    // Must exist before updateUI() below, which sets its enabled state and skips a missing button.
    m_submitButton = new platform::BarButtonItem(isExistingTitle() ? localized("Update") : localized("Create"), platform::BarButtonItem::Style::Done,
                                                 [this](platform::BarButtonItem *) { submitPressed(); }, this);
    navigationItem()->setRightBarButtonItem(m_submitButton);
    renewCells();
    updateUI();
    m_covers.updateImages();
    showCreateTitleAlertIfNeeded();
    applicationThemeDidChange();
}

void CreateTitle::showCreateTitleAlertIfNeeded()
{
    platform::SettingsStore &defaults = UserDefaultsManager::sharedManager().defs();
    // The notice is shown once per settings store: the flag is saved right after showing it,
    // without waiting for the user to close it.
    if (defaults.value(createTitleAlertKey).toBool())
        return;
    CustomAlertController::makeWithTitle(
        QString(),
        localized("By creating a title using this option, the title will be added to your collection as a personal title. You can later "
             "choose to contribute the title to the online service as a global title, if the title is a retail title.\n\nIf your "
             "title is a retail title which cannot be found in our service, the alternative is to report it missing using the "
             "\"Report Missing Title\" function.\n\nWe recommend to always contribute retail titles to the online service, or "
             "report them missing using the \"Report Missing Title\" function."))
        ->show();
    defaults.setValue(createTitleAlertKey, true);
}

void CreateTitle::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // The submit and Cancel buttons sit in the navigation bar, so the bar is brought back if the
    // previous screen had hidden it.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void CreateTitle::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    showInheritCastAndCrewAlertIfNeeded();
}

void CreateTitle::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    // A cell takes its theme colours when it is built, so the rows have to be rebuilt to change
    // them.
    renewCells();
    if (m_header)
        m_header->applyThemeColors();
}

void CreateTitle::renewCells()
{
    // A reload replaces the cells and their text fields, so avoid it while the user is typing.
    // Before the view is loaded there is nothing to renew.
    if (isViewLoaded())
        tableView()->reloadData();
}

void CreateTitle::updateUI()
{
    // A required row counts as filled when its key is in the map. This works for text rows because
    // textChanged() removes the key of an emptied field instead of storing an empty string.
    bool complete = true;
    for (const QString &tag : requiredKeys())
        complete = complete && m_dataToSend.contains(tag);
    // The button can be missing here, as cover changes may arrive before viewDidLoad() has made
    // it.
    if (m_submitButton)
        m_submitButton->setEnabled(complete && (m_infoChanged || m_coversChanged));
}

// For changes made outside a text field, whose row must be redrawn to show the new value. Typing
// goes through textChanged(), which does not reload.
void CreateTitle::changed()
{
    m_infoChanged = true;
    renewCells();
    updateUI();
}

// ---- rows

int CreateTitle::numberOfRowsInSection(platform::TableView *, int)
{
    return int(keys().size());
}

platform::TableViewCell *CreateTitle::cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QString tag = keys().value(indexPath.row());
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const bool selector = selectorKeys().contains(tag);
    // A new cell is built for every request, so no action or delegate of an earlier row is left on
    // it.
    auto *cell = new CreateTitleCell(rowTitle(tag), selector, theme);
    const QString placeholder = requiredKeys().contains(tag) ? localized("(required)") : localized("(not required)");
    const QColor valueColor = themes.colorForKey(ThemeKey::MainTitleColor, theme);
    const QColor placeholderColor = themes.colorForKey(ThemeKey::PlaceholderTextColor, theme);
    const QVariant value = m_dataToSend.value(tag);
    if (selector) {
        QString shown;
        // A selector value comes in three shapes: a map with a localized name and perhaps an icon,
        // a date that is formatted for display, or plain text.
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap entry = value.toMap();
            shown = entry.value(QStringLiteral("name_localized")).toString();
            const platform::Image icon = platform::Image::named(entry.value(QStringLiteral("icon_name")).toString());
            if (!icon.isNull())
                cell->setIcon(icon);
        } else if (value.typeId() == QMetaType::QDateTime) {
            shown = DetailsFormatters::titleDateText(value.toDateTime());
        } else {
            shown = value.toString();
        }
        // An empty text also covers a missing value and a map without a name; the placeholder then
        // says whether the row is required.
        cell->detailsLabel()->setText(shown.isEmpty() ? placeholder : shown);
        cell->detailsLabel()->setTextColor(shown.isEmpty() ? placeholderColor : valueColor);
    } else {
        platform::TextField *field = cell->textField();
        field->setText(value.toString());
        field->setTextColor(valueColor);
        field->setPlaceholder(placeholder);
        field->setPlaceholderColor(placeholderColor);
        // Stores the row in the field's tag, so that the callbacks can find the key again: with
        // row 3 the tag is textFieldTagBase + 3, and tagOfTextField() subtracts the base.
        field->setTag(textFieldTagBase + indexPath.row());
        field->setDelegate(this);
        if (numberFields().contains(tag))
            field->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
        // The delegate set above decides whether a change is accepted; this action stores the text
        // once it has been changed.
        field->addAction(platform::Control::EditingChanged, [this](platform::Control *sender) {
            textChanged(static_cast<platform::TextField *>(sender));
        });
        if (tag == QLatin1String("imdb")) {
            // Points to the newest field, as each reload builds another one.
            m_imdbIdInputField = field;
            cell->addSearchButton()->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { searchImdbPressed(); });
        }
    }
    return cell;
}

void CreateTitle::didSelectRowAtIndexPath(platform::TableView *table, const platform::IndexPath &indexPath)
{
    const QString tag = keys().value(indexPath.row());
    // Text rows are edited in place, so a tap on them opens nothing.
    if (!selectorKeys().contains(tag))
        return;
    table->deselectRowAtIndexPath(indexPath, true);
    openEditorForTag(tag);
}

// ---- text rows

QString CreateTitle::tagOfTextField(platform::TextField *textField) const
{
    // A field whose tag is out of range gives an empty string, which textChanged() treats as no
    // row.
    return keys().value(textField->tag() - textFieldTagBase);
}

bool CreateTitle::isAcceptedNumberText(const QString &text)
{
    // The empty text matches too, otherwise the last digit of a number could not be deleted.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return digits.match(text).hasMatch();
}

// Number rows accept a change only if the whole resulting text is digits. With \"12\" in the
// field, typing 3 leaves \"123\" and passes, while typing a leaves \"12a\" and is refused. Other
// rows take anything.
bool CreateTitle::textFieldShouldChangeCharacters(platform::TextField *textField, int start, int length, const QString &replacement)
{
    if (!numberFields().contains(tagOfTextField(textField)))
        return true;
    // The text the change leaves, not only what is typed: a paste of "12abc" is refused whole.
    return isAcceptedNumberText(textField->text().replace(start, length, replacement));
}

void CreateTitle::textChanged(platform::TextField *textField)
{
    const QString tag = tagOfTextField(textField);
    if (tag.isEmpty())
        return;
    if (textField->text().isEmpty())
        m_dataToSend.remove(tag);
    else
        m_dataToSend.insert(tag, textField->text());
    // Sets the flag without changed(), whose reload would replace the field under the user's
    // cursor.
    m_infoChanged = true;
    updateUI();
}

bool CreateTitle::textFieldShouldReturn(platform::TextField *textField)
{
    // Return just ends editing; false keeps the key from doing anything more.
    textField->resignFirstResponder();
    return false;
}

void CreateTitle::textFieldDidEndEditing(platform::TextField *textField)
{
    const QString tag = tagOfTextField(textField);
    // The limit applies when editing ends, not while typing: 300 becomes 250, and 250 stays. The
    // map is corrected first, then the reload shows the new value in the row.
    if (tag == QLatin1String("discs") && textField->text().toLongLong() > 250) {
        m_dataToSend.insert(tag, QStringLiteral("250"));
        renewCells();
        updateUI();
    } else if (tag == QLatin1String("imdb")) {
        // An entered id leads to the question about inheriting cast and crew. An emptied one sets
        // that choice back to no, and changed() redraws its row.
        if (!textField->text().isEmpty()) {
            m_imdbIDChanged = true;
            showInheritCastAndCrewAlertIfNeeded();
        } else {
            m_dataToSend.insert(QStringLiteral("isPersonsInherited"), inheritanceEntry(false));
            changed();
        }
    }
}

void CreateTitle::resignActiveTextField()
{
    if (!isViewLoaded())
        return;
    // The cell is fetched again for each row, because ending the editing of one can reload the
    // table and replace the cells.
    for (int row = 0; row < int(keys().size()); ++row)
        if (auto *cell = qobject_cast<CreateTitleCell *>(tableView()->cellForRowAtIndexPath(platform::IndexPath(row, 0))))
            if (cell->textField()->isFirstResponder())
                cell->textField()->resignFirstResponder();
}

// ---- sending

std::optional<QVariantMap> CreateTitle::makeSendRequest()
{
    // Holds just what changed. No value means that the IMDb id was refused and the user has been
    // told; that differs from an empty map, which means that nothing had changed.
    QVariantMap request;
    if (!m_dataToSend.isEmpty() && m_infoChanged) {
        const QString imdb = m_dataToSend.value(QStringLiteral("imdb")).toString();
        // An empty id passes, as this check is for ids that were entered in the wrong form.
        if (!imdb.isEmpty() && !StringCustoms::isIMDBID(imdb)) {
            CustomAlertController::makeWithTitle(
                localized("Wrong IMDB Id"),
                localized("It should be 9 characters, starting with \"tt\", and last part should be numeric, such as \"tt0000000\""))
                ->show();
            return std::nullopt;
        }
        request.insert(QStringLiteral("infoData"), CreateTitleDocument::xmlData(m_dataToSend));
        request.insert(QStringLiteral("sendInfo"), true);
    }
    if (m_coversChanged) {
        if (!m_covers.frontCover().isNull())
            request.insert(QStringLiteral("frontData"), CreateTitleCovers::jpegData(m_covers.frontCover()));
        if (!m_covers.backCover().isNull())
            request.insert(QStringLiteral("backData"), CreateTitleCovers::jpegData(m_covers.backCover()));
        // Set even when both covers were removed: the request then carries the flag without any
        // picture data.
        request.insert(QStringLiteral("sendCovers"), true);
    }
    return request;
}

void CreateTitle::submitPressed()
{
    // A send is still running, so a second press is ignored.
    if (m_inputBlock)
        return;
    // The end-of-editing rules (the discs limit, the IMDb question) apply before anything is written.
    resignActiveTextField();
    // Built after editing has ended, so that it contains corrections such as the limit on discs.
    const std::optional<QVariantMap> request = makeSendRequest();
    if (!request)
        return;
    // Taken before the send starts and held until dataSent() releases it.
    m_inputBlock.emplace();
    // The progress view can be shown after this call: the answer is queued on the main queue, so
    // dataSent() cannot run before this method returns.
    _sendData(*request);
    ProgressView::showInView(view(), isExistingTitle() ? localized("Updating title...") : localized("Creating title..."));
}

void CreateTitle::_sendData(const QVariantMap &request)
{
    // The form may be closed during the send. The weak pointer is tested on the main queue, while
    // the shared title keeps the record alive, so a successful reply is applied to it even when
    // the form is gone.
    QPointer<CreateTitle> self(this);
    const std::shared_ptr<DiscItem> title = m_titleObj;
    // Read before the thread starts, so the worker gets a copy of the id and does not touch the
    // record.
    const QString serviceId = title->serviceId();
    std::thread([self, title, serviceId, request] {
        const platform::Result<CreateTitleSend::Reply> outcome = CreateTitleSend::sendData(request, serviceId);
        // The record and the screen are changed on the main queue, not on the worker.
        platform::DispatchQueue::main().async([self, title, outcome] {
            std::optional<platform::Error> error;
            // The reply is applied before dataSent() closes the form, so the screen behind it
            // finds the record already updated.
            if (outcome)
                CreateTitleSend::applyReply(title, outcome.value());
            else
                error = outcome.error();
            if (self)
                self->dataSent(error);
        });
    }).detach();
}

void CreateTitle::dataSent(const std::optional<platform::Error> &error)
{
    ProgressView::removeFromView(view());
    // Released before the error is looked at. After a failure the form stays open with its values
    // and change flags intact, so the user can submit again.
    m_inputBlock.reset();
    if (error) {
        ErrorAlert::showInAlertView(*error);
        return;
    }
    // A form shown by itself is dismissed; one pushed on a navigation stack is popped. With
    // neither, it stays open.
    if (m_dismissAfterDone) {
        dismiss(true);
    } else if (platform::NavigationController *navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void CreateTitle::cancelPressed()
{
    dismiss(true);
}

// The caller has to show the returned form. A null title, or one without a service id, opens it
// for creating.
platform::ViewController *makeCreateTitleForm(const std::shared_ptr<DiscItem> &title, bool cancelButton,
                                              bool dismissAfterDone)
{
    auto *form = new CreateTitle(title);
    // Set before the view loads, because viewDidLoad() reads it when it builds the navigation bar.
    form->setCancelButton(cancelButton);
    form->setDismissAfterDone(dismissAfterDone);
    return form;
}
