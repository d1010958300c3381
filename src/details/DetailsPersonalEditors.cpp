// The personal fields changed one at a time from the details screen.

#include "details/DetailsPersonalEditors.h"

#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreenKinds.h"
#include "details/DetailsTexts.h"
#include "groups/GroupChooserScreen.h"
#include "model/DiscItem.h"
#include "model/PersonalDataFieldType.h"
#include "personal/PersonalDataEditorScreen.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/CollectionView.h"
#include "platform/views/LayoutAttributes.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextField.h"
#include "platform/views/ViewController.h"
#include "service/RecordService.h"
#include "ui/services/LockForEditing.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/PopoverWithTextFieldContainerViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/controls/TextEditor.h"

#include <QCollator>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

// Lending is kept in two fields. They are cleared together and named together in each lending
// upload, so neither is left behind alone.
const QString lentToKey = QStringLiteral("_lent_to");
const QString lentDueKey = QStringLiteral("_lent_due");

// Reads the resource at each call. A failed read or an unknown list name gives an empty list, so a
// chooser still opens, only without these values.
QVariantList defaultValues(const QString &list)
{
    const auto values = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
    return values.ok() ? values.value().toMap().value(list).toList() : QVariantList();
}

} // namespace

// The host's functions are asked at each use and not tested first, so the owner must fill them in.
// Editor callbacks ask for the item again for the same reason: the one shown may have changed
// since the editor opened.
DetailsPersonalEditors::DetailsPersonalEditors(platform::ViewController *screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

DetailsPersonalEditors::~DetailsPersonalEditors() = default;

// ---- storing

std::optional<QVariant> DetailsPersonalEditors::numericValue(const QString &text)
{
    // There are three outcomes to keep apart: blank text gives an empty value, which clears the
    // field; " 12 " gives the number 12; "1.5" or "abc" gives nullopt, which the caller reports as
    // a mistake.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // Both tests count. The pattern admits an optional sign and plain digits, while ok turns false
    // for digits that match but do not fit 64 bits, such as twenty nines.
    if (!whole.match(trimmed).hasMatch() || !ok)
        return std::nullopt;
    return QVariant(number);
}

void DetailsPersonalEditors::uploadKeys(const QStringList &keys, const CollectionItemList &items)
{
    // Refused (busy) or skipped: nothing will be saved, so the screen shows the stored record
    // again instead of a value that only looks saved.
    if (!FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, items)) {
        m_host.hideProgress();
        m_host.reload(false);
    }
}

void DetailsPersonalEditors::storeAndUpload(const QVariant &value, const QString &key)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    // The upload is given keys and items but no values, so the new value has to be on the item
    // before uploadKeys runs.
    item->setDataValue(value, key);
    uploadKeys({key}, {item});
}

// ---- lending

void DetailsPersonalEditors::returnLent()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    // Empty values clear both fields first; then one upload names both keys, so the return is sent
    // as a single change.
    item->setDataValue({}, lentToKey);
    item->setDataValue({}, lentDueKey);
    uploadKeys({lentToKey, lentDueKey}, {item});
}

void DetailsPersonalEditors::changeLentFromMenu()
{
    // The menu, the bar button and the row all run through changeLent. They differ in whether a
    // return is confirmed first and in where the question or the lend screen is anchored.
    changeLent(true, nullptr, std::nullopt);
}

void DetailsPersonalEditors::changeLentFromButton()
{
    changeLent(false, m_host.barButton(DetailsBarButton::lent), std::nullopt);
}

void DetailsPersonalEditors::changeLentAtRow(const platform::IndexPath &lentRow)
{
    changeLent(false, nullptr, lentRow);
}

void DetailsPersonalEditors::changeLent(bool fromMenu, platform::BarButtonItem *anchor,
                                                       const std::optional<platform::IndexPath> &row)
{
    m_host.removeCurrentSheets();
    // The button may be gone by the time the editing lock lets the callback run. The pointer is
    // then null, and the question is shown from the screen's view instead.
    QPointer<platform::BarButtonItem> lentButton(anchor);
    // The lock decides whether and when the callback runs, so the lent state is read inside it,
    // from the item the lock hands over, and not before.
    m_host.withEditingLock([this, fromMenu, lentButton, row](const CollectionItemPtr &item) {
        // An item that is not lent out opens the lend screen from each of the three ways in. One
        // that is lent out is returned at once from the menu, and after a question from the button
        // or the row.
        if (!item->isLentOut())
            openLendScreen(row);
        else if (fromMenu)
            returnLent();
        else
            askForLentReturn(lentButton, row);
    });
}

// The return itself happens in the sheet's callback, not before this method ends. The sheet is
// registered with the host after it is shown, and the callback takes it off again.
void DetailsPersonalEditors::askForLentReturn(platform::BarButtonItem *anchor, const std::optional<platform::IndexPath> &row)
{
    QPointer<DetailsPersonalEditors> guard(this);
    const auto answered = [guard](qint64 index) {
        if (!guard)
            return;
        // The selection is cleared for each answer, Cancel included, because the row that raised
        // the question would otherwise stay selected.
        for (const platform::IndexPath &path : guard->m_host.collectionView()->indexPathsForSelectedItems())
            guard->m_host.collectionView()->deselectItemAtIndexPath(path, true);
        guard->m_host.setCurrentSheet(nullptr);
        // Index 0 is the sheet's single entry, "Lent Returned"; another index leaves the lending
        // as it is.
        if (index == 0)
            guard->returnLent();
    };
    auto *sheet = new FVActionSheetViewController({}, detailsText("Cancel"), {}, {detailsText("Lent Returned")},
                                                  FVActionSheetMode::FVActionSheetModeDefault, answered, m_screen);
    // The attributes are empty without a row, and also when the layout has none for it. Both cases
    // fall through to the button, if the sheet is a popover, and last to the screen's view.
    const std::optional<platform::LayoutAttributes> attributes =
        row ? m_host.collectionView()->layoutAttributesForItemAtIndexPath(*row) : std::nullopt;
    if (attributes)
        sheet->showFromController(m_screen, m_host.collectionView(), attributes->frame(), true);
    else if (anchor && FVActionSheetViewController::styleByDevice() == FVActionSheetStyle::FVActionSheetStylePopover)
        sheet->showFromController(m_screen, anchor, true);
    else
        sheet->showFromController(m_screen, m_screen->view(), QRectF(), true);
    m_host.setCurrentSheet(sheet);
}

void DetailsPersonalEditors::openLendScreen(const std::optional<platform::IndexPath> &row)
{
    QPointer<DetailsPersonalEditors> guard(this);
    platform::ViewController *lend = makeLentToScreen([guard](const QVariantMap &result) {
        if (!guard)
            return;
        const CollectionItemPtr item = guard->m_host.item();
        if (!item)
            return;
        // The lend screen's result maps data keys to values, and each pair is written to the item
        // as it stands. A field that the result leaves out keeps its stored value.
        for (auto it = result.cbegin(); it != result.cend(); ++it)
            item->setDataValue(it.value(), it.key());
        // Both keys are named whatever the result held. The upload must follow the loop above,
        // since it takes the values from the item.
        guard->uploadKeys({lentToKey, lentDueKey}, {item});
        guard->m_host.closeEditor();
    });
    const std::optional<platform::LayoutAttributes> attributes =
        row ? m_host.collectionView()->layoutAttributesForItemAtIndexPath(*row) : std::nullopt;
    // With a known row the editor is anchored to its frame. Otherwise the rectangle is empty and
    // the lent bar button serves as the anchor.
    if (attributes)
        m_host.presentEditor(lend, attributes->frame(), true, nullptr);
    else
        m_host.presentEditor(lend, {}, true, m_host.barButton(DetailsBarButton::lent));
}

// ---- watched

void DetailsPersonalEditors::changeWatchedEvents()
{
    // The setting picks one of two ways: the extended one opens an editor for the list of events,
    // the plain one works as a switch. It is read once, before the lock check, and the callback
    // keeps that choice.
    const bool extended = platform::SettingsStore::standard().value(QStringLiteral("WatchedOptionExtended")).toBool();
    const double delay = extended && !Toolbox::isIPad() ? 0.6 : 0;
    QPointer<DetailsPersonalEditors> guard(this);
    LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(m_screen, [guard, extended](int answer) {
        // Cancelled is the one answer that stops here; each other answer goes on. The item is
        // fetched afterwards, because it may have changed while the check was on screen.
        if (!guard || answer == LockForEditing::Cancelled)
            return;
        const CollectionItemPtr item = guard->m_host.item();
        if (!item)
            return;
        const QVariantList stored = item->value(RecordService::watchedEventsKey).toList();
        if (extended) {
            guard->m_host.removeCurrentSheets();
            platform::ViewController *editor = makeItemsEditor(stored, item->serviceId(), ItemsEditorMode::ItemsEditorModeWatchedEvents,
                                           [guard, stored](const QVariantList &edited) {
                                               if (!guard)
                                                   return;
                                               // An unchanged list causes no upload, but the editor
                                               // closes in both cases.
                                               if (edited != stored)
                                                   guard->storeAndUpload(edited, RecordService::watchedEventsKey);
                                               guard->m_host.closeEditor();
                                           });
            guard->m_host.presentEditor(editor, {}, true, guard->m_host.barButton(DetailsBarButton::watched));
            return;
        }
        guard->m_host.showProgress(detailsText("Updating personal data..."));
        // The list starts empty and is filled only if nothing was stored. So no events become one
        // event dated now, and three stored events become none: the plain switch removes them all.
        QVariantList events;
        // The date is stored in seconds with a fraction, so 2500 milliseconds since the epoch
        // become 2.5.
        if (stored.isEmpty())
            events.append(QVariantMap{{QStringLiteral("date"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
                                      {QStringLiteral("name"), detailsText("Me")}});
        guard->storeAndUpload(events, RecordService::watchedEventsKey);
    }, delay);
}

// ---- country and language of the data

void DetailsPersonalEditors::changeCountry(const QRectF &rect)
{
    // Countries are matched and stored by their "name" and shown with an icon. The user sees
    // "name_localized", so the stored value does not depend on the language of the interface.
    chooseDataSetting(VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("name"), QStringLiteral("icon_name"),
                      QStringLiteral("country_country_name"), detailsText("Country"), rect);
}

void DetailsPersonalEditors::changeLanguage(const QRectF &rect)
{
    // Languages are matched and stored by "code" and have no icon, hence the empty icon key.
    chooseDataSetting(VOVovazuduZeridav::sharedManager().resourceLookups().getAllLanguagesWithCodes(), QStringLiteral("code"), {},
                      QStringLiteral("language"), detailsText("Language"), rect);
}

// Country and language share this method. The value key says which part of an entry is stored, and
// the data key says where it goes on the item.
void DetailsPersonalEditors::chooseDataSetting(const QVariantList &entries, const QString &valueKey, const QString &iconKey,
                                                              const QString &dataKey, const QString &title, const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item || !item->isSupportCountryAndLanguage())
        return;
    const QString stored = item->value(dataKey).toString();
    QVariantList chosen;
    // The first entry that matches the stored value is preselected and the search ends there.
    // Without a match the chooser opens with nothing chosen.
    for (const QVariant &entry : entries)
        if (entry.toMap().value(valueKey).toString() == stored) {
            chosen.append(entry);
            break;
        }
    // The data key alone tells the two uses apart. A country change leads to
    // updateCountryData(true, false, item) or reload(false), a language change to
    // updateCountryData(false, true, item) or reload(true).
    const bool country = dataKey == QLatin1String("country_country_name");
    QPointer<DetailsPersonalEditors> guard(this);
    auto *chooser = new Chooser(entries, QStringLiteral("name_localized"), iconKey, chosen, false,
                                [guard, valueKey, dataKey, country](const QVariantList &choosed, bool) {
                                    if (!guard)
                                        return;
                                    // Closing comes before the checks, so the chooser also goes
                                    // away when nothing was chosen or the stored value was picked
                                    // again.
                                    guard->m_host.closeEditor();
                                    const CollectionItemPtr item = guard->m_host.item();
                                    if (!item || choosed.isEmpty())
                                        return;
                                    const QString value = choosed.last().toMap().value(valueKey).toString();
                                    // Picking the stored value again ends here, without a request
                                    // or a reload.
                                    if (value == item->value(dataKey).toString())
                                        return;
                                    item->setDataValue(value, dataKey);
                                    // The value is already on the item at this point. A title
                                    // stored in the catalogue is updated through a request; for
                                    // another one the host just reloads.
                                    if (guard->m_host.storedInCatalogue()) {
                                        FVNetworkManager::sharedManager().itemRequests().updateCountryData(country, !country, item);
                                        return;
                                    }
                                    // Not the user's stored title: only the screen loads the data anew.
                                    guard->m_host.reload(!country);
                                });
    chooser->setCanSelectAny(false);
    chooser->setTitle(title);
    m_host.presentEditor(chooser, rect, false, nullptr);
}

// ---- group

void DetailsPersonalEditors::changeGroup(const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    m_host.removeCurrentSheets();
    GroupChooserOptions options;
    options.chosenServiceName = item->groupNameInternal();
    options.popoverStyle = Toolbox::isIPad();
    QPointer<DetailsPersonalEditors> guard(this);
    // The item is fetched again when the group is chosen, so the change goes to the title shown
    // then and not to the one the chooser was opened for.
    platform::ViewController *groups = makeGroupChooser(options, [guard](const GroupChoice &group) {
        if (!guard)
            return;
        const CollectionItemPtr item = guard->m_host.item();
        if (!item)
            return;
        CollectionItemList items{item};
        // The old group must be read before the new one is set, because the movies further down
        // are compared with it.
        const QString old = item->groupNameInternal();
        const QString chosen = group.serviceName;
        item->setGroupNameInternal(chosen);
        if (auto *disc = dynamic_cast<DiscItem *>(item.get())) {
            // For a box set the child discs that count it as their parent in the collection follow
            // it into the new group, whatever group they were in. Movies are treated more strictly
            // below.
            if (disc->isBoxSet())
                for (const CollectionItemPtr &child : recordList(disc->value(QStringLiteral("child_disc_items"))))
                    if (auto *childDisc = dynamic_cast<DiscItem *>(child.get()); childDisc && childDisc->isBoxSetParentInCollection()) {
                        child->setGroupNameInternal(chosen);
                        items.append(child);
                    }
            // A disc without a group moves none of its movies.
            if (!old.isEmpty())
                for (const CollectionItemPtr &movie : disc->childMovieItems())
                    if (movie && movie->groupNameInternal() == old) {
                        // Only movies that shared the disc's old group move with it. If the disc
                        // goes from A to C and its movies are in A, B and A, they end in C, B and
                        // C, and two movies join the upload.
                        movie->setGroupNameInternal(chosen);
                        items.append(movie);
                    }
        }
        // The disc and all titles that moved with it go into one upload, which takes the new group
        // from each item.
        guard->uploadKeys({QStringLiteral("group_name_internal")}, items);
        guard->m_host.closeEditor();
    });
    groups->navigationItem()->setTitle(detailsText("Group"));
    m_host.presentEditor(groups, rect, true, nullptr);
}

// ---- text, choice and switch fields

void DetailsPersonalEditors::changeStringValue(const QString &value, const QString &title, const QString &placeholder,
                                                              const QString &key, bool isNumeric, bool isMultiline, const QRectF &rect)
{
    QPointer<DetailsPersonalEditors> guard(this);
    // Both editors below end in this one answer, so tablet and phone check and store in the same
    // way.
    const auto answer = [guard, key, isNumeric](const QString &text) {
        if (!guard)
            return;
        // Empty text becomes an empty value and clears the field. For a number, "12" is stored as
        // the integer 12, while "1.5" yields nothing and leads to the alert.
        std::optional<QVariant> stored = isNumeric ? numericValue(text) : std::optional<QVariant>(text.isEmpty() ? QVariant() : QVariant(text));
        if (!stored) {
            // Nothing is stored and the editor stays open for a correction.
            CustomAlertController::makeWithTitle(detailsText("Invalid Number"), detailsText("Please enter a whole number."))->show();
            return;
        }
        guard->storeAndUpload(*stored, key);
        guard->m_host.closeEditor();
    };
    if (Toolbox::isIPad()) {
        FVBaseNavigationController *navigation = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
            isMultiline, [answer](const QString &text, const QString &) { answer(text); });
        auto *editor = dynamic_cast<PopoverWithTextFieldContainerViewController *>(navigation->topViewController());
        if (editor) {
            // The view is loaded before the editor is filled, because the text field is asked for
            // right after. If there is none, placeholder and keyboard are left out.
            editor->loadViewIfNeeded();
            editor->navigationItem()->setTitle(title);
            editor->setText(value);
            editor->setIsNumeric(isNumeric);
            editor->setKey(key);
            if (platform::TextField *field = editor->textField()) {
                field->setPlaceholder(placeholder);
                // The keyboard is a convenience and no check: a decimal pad still lets "1.5"
                // through, which numericValue then refuses.
                field->setKeyboardType(isNumeric ? platform::TextField::KeyboardType::DecimalPad
                                                 : platform::TextField::KeyboardType::Default);
            }
        }
        m_host.presentEditor(navigation, rect, false, nullptr);
        return;
    }
    auto *editor = new TextEditor(value, answer);
    editor->navigationItem()->setTitle(title);
    editor->setIsMultiline(isMultiline);
    editor->setIsNumeric(isNumeric);
    editor->setPlaceholder(placeholder);
    m_host.presentEditor(editor, rect, false, nullptr);
}

void DetailsPersonalEditors::changeComboboxValue(const QString &key, const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    m_host.removeCurrentSheets();
    QPointer<DetailsPersonalEditors> guard(this);
    // The callback treats empty text as clearing the field, as changeStringValue does, and uploads
    // without comparing with the stored value.
    auto *chooser = new ChooserWithTextField([guard, key](const QString &text, bool) {
        if (!guard)
            return;
        guard->storeAndUpload(text.isEmpty() ? QVariant() : QVariant(text), key);
        guard->m_host.closeEditor();
    });
    chooser->setText(item->value(key).toString());
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    // Three keys bring a title, a placeholder and fixed values. Another key opens the plain
    // chooser with just its current text.
    if (key == QLatin1String("_condition")) {
        chooser->setTitle(detailsText("Condition"));
        chooser->setPlaceholder(detailsText("(custom condition)"));
        QStringList conditions;
        // The conditions are translated through the "Database" table before they are offered; the
        // types further down are taken as they stand.
        for (const QVariant &condition : defaultValues(QStringLiteral("conditions")))
            conditions << platform::localized(condition.toString(), QStringLiteral("Database"));
        chooser->setFixedValues(conditions);
    } else if (key == QLatin1String("_location")) {
        chooser->setTitle(detailsText("Location"));
        chooser->setPlaceholder(detailsText("(location)"));
        chooser->setFixedValues(database.lookups().getAllLocations());
    } else if (key == QLatin1String("_type")) {
        chooser->setTitle(detailsText("Type"));
        chooser->setPlaceholder(detailsText("(custom type)"));
        QStringList types;
        // The types come from two sources and are merged without repeats. Defaults B, A, B and
        // stored types C, an empty name and A give B, A, C. The comparison is exact, so "a" and
        // "A" both stay.
        for (const QVariant &type : defaultValues(QStringLiteral("movieTypes")))
            if (!types.contains(type.toString()))
                types << type.toString();
        for (const QVariant &type : database.lookups().getAllMovieItemTypes()) {
            const QString name = type.toMap().value(QStringLiteral("name")).toString();
            if (!name.isEmpty() && !types.contains(name))
                types << name;
        }
        // The current type is already in the text field, so it is not offered again: with A
        // stored, B, A, C becomes B, C.
        types.removeAll(item->value(key).toString());
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The collator sorts by the rules of the user's language and ignores case, where a plain
        // string comparison would put "b" after "C".
        std::sort(types.begin(), types.end(), [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        chooser->setFixedValues(types);
    }
    m_host.presentEditor(chooser, rect, false, nullptr);
}

void DetailsPersonalEditors::changeBoolValue(const QString &key, const QString &title, const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    m_host.removeCurrentSheets();
    // The order matters: Enabled must stay at index 0 and Disabled at 1, because the preselection
    // below picks the option by index.
    const QVariantList options{QVariantMap{{QStringLiteral("title"), detailsText("Enabled")}, {QStringLiteral("value"), true}},
                               QVariantMap{{QStringLiteral("title"), detailsText("Disabled")}, {QStringLiteral("value"), false}}};
    // A value that was never stored reads as false, so the chooser then opens with Disabled
    // preselected.
    const bool on = item->value(key).toBool();
    QPointer<DetailsPersonalEditors> guard(this);
    auto *chooser = new Chooser(options, QStringLiteral("title"), {}, {options.at(on ? 0 : 1)}, false,
                                [guard, key](const QVariantList &choosed, bool) {
                                    if (!guard || choosed.isEmpty())
                                        return;
                                    const CollectionItemPtr item = guard->m_host.item();
                                    if (!item)
                                        return;
                                    const bool value = choosed.first().toMap().value(QStringLiteral("value")).toBool();
                                    // The option already set changes nothing; the chooser stays open.
                                    if (value == item->value(key).toBool())
                                        return;
                                    // The switch is stored as the integer 1 or 0, not as a
                                    // boolean; toBool reads both back correctly.
                                    guard->storeAndUpload(qint64(value ? 1 : 0), key);
                                    guard->m_host.closeEditor();
                                },
                                Toolbox::isIPad());
    chooser->navigationItem()->setTitle(title);
    m_host.presentEditor(chooser, rect, true, nullptr);
}

// ---- purchase data and categories

void DetailsPersonalEditors::changePurchaseData(const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    m_host.removeCurrentSheets();
    QPointer<DetailsPersonalEditors> guard(this);
    // The editor gets the item itself and reports which items and fields it dealt with. The upload
    // then happens in purchaseDataDidFinish.
    platform::ViewController *editor = makePurchaseAndValueEditor(
        item, [guard](platform::ViewController *, const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes) {
            if (guard)
                guard->purchaseDataDidFinish(items, fieldTypes);
        });
    m_host.presentEditor(editor, rect, true, nullptr);
}

void DetailsPersonalEditors::changeCategories(const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    m_host.removeCurrentSheets();
    // The list is read once and handed to both the editor and the callback, so the callback can
    // tell whether anything was edited.
    const QVariantList stored = item->value(QStringLiteral("categories")).toList();
    QPointer<DetailsPersonalEditors> guard(this);
    platform::ViewController *editor = makeItemsEditor(stored, item->serviceId(), ItemsEditorMode::ItemsEditorModeCategories,
                                   [guard, stored](const QVariantList &edited) {
                                       if (!guard)
                                           return;
                                       // Lists are compared in order, so moving a category counts
                                       // as a change and is uploaded. An equal list just closes
                                       // the editor.
                                       if (edited != stored)
                                           guard->storeAndUpload(edited, QStringLiteral("categories"));
                                       guard->m_host.closeEditor();
                                   });
    m_host.presentEditor(editor, rect, true, nullptr);
}

void DetailsPersonalEditors::purchaseDataDidFinish(const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes)
{
    // Keys are collected for the upload from the reported fields. If these are purchased, one
    // ordinary field and estimatedValue, only the ordinary field's key remains.
    QStringList keys;
    // The display-only fields have no data key to ask for.
    for (const PersonalDataFieldType &type : fieldTypes)
        if (type.value() != PersonalDataFieldType::Case::purchased && type.value() != PersonalDataFieldType::Case::estimatedValue)
            keys << type.dataKey();
    // No value is written here: the upload gets keys and items, so the new values have to be on
    // the items when the editor reports back.
    FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, items);
    m_host.closeEditor();
}
