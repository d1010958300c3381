// Personal fields changed one at a time from the details screen: lending, watched events, the
// country and language of the data, the group, text, choice and switch fields, purchase data and
// categories. A value goes into the shown record and its key to the synchroniser, which sends it,
// saves the record and makes the screen reload.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsMediaLoader.h"
#include "details/DetailsToolbar.h"

#include "details/DetailsTexts.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsActionAnswers.h"
#include "groups/GroupsViewController.h"
#include "model/DiscItem.h"
#include "personal/FVLentToViewController.h"
#include "personal/ItemsEditor.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/LayoutAttributes.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextField.h"
#include "service/User.h"
#include "settings-ui/LockForEditing.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/Chooser.h"
#include "ui/ChooserWithTextField.h"
#include "ui/CustomAlertController.h"
#include "ui/FVActionSheetViewController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/PopoverWithTextFieldContainerViewController.h"
#include "ui/Storyboard.h"
#include "ui/TextEditor.h"

#include <QCollator>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Each key serves twice, once to set the value in the record and once to name it for the upload,
// so both uses have to go through the same constant.
const QString lentToKey = QStringLiteral("_lent_to");
const QString lentDueKey = QStringLiteral("_lent_due");
const QString watchedEventsKey = QStringLiteral("watched_events");

// A resource that can't be read, or one without the named list, gives an empty list, so callers
// simply offer no default choices.
QVariantList defaultValues(const QString &list)
{
    const auto values = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
    return values.ok() ? values.value().toMap().value(list).toList() : QVariantList();
}

} // namespace

// ---- storing

std::optional<QVariant> FVCollectionItemDetailsViewController::numericValue(const QString &text)
{
    // There are three outcomes: blank text gives a null value, which clears the field; a whole
    // number gives a qint64; anything else gives nullopt, which the caller must not store. So " 42
    // " becomes 42, "+7" becomes 7 and "4.5" is refused.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // The pattern admits just an optional sign and the digits 0 to 9, while ok catches numbers
    // that don't fit 64 bits, such as 9223372036854775808.
    if (!whole.match(trimmed).hasMatch() || !ok)
        return std::nullopt;
    return QVariant(number);
}

// Takes key names, not values: the caller has to put the new values into the records before
// calling.
void FVCollectionItemDetailsViewController::uploadKeys(const QStringList &keys, const CollectionItemList &items)
{
    // Refused (busy) or skipped: nothing will be saved, so the screen shows the stored record
    // again instead of a value that only looks saved.
    if (!FVNetworkManager::sharedManager().uploadPersonalDataKeys(keys, items)) {
        // changeWatchedEventsInPersonalDataDidPress puts up a progress display before it stores,
        // so a refused upload has to take it down here.
        hideProgress();
        loadItemData();
    }
}

// The common path for a change to one field of one record. A null value clears the field, and
// without a shown record nothing happens.
void FVCollectionItemDetailsViewController::storeAndUpload(const QVariant &value, const QString &key)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    item->setDataValue(value, key);
    uploadKeys({key}, {item});
}

// ---- lending

void FVCollectionItemDetailsViewController::returnLent()
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    // Borrower and due date are cleared and sent together, so no due date is left behind on a
    // record that is no longer lent.
    item->setDataValue({}, lentToKey);
    item->setDataValue({}, lentDueKey);
    uploadKeys({lentToKey, lentDueKey}, {item});
}

// Coming from the menu, a lent item is returned at once, without the sheet that the other two ways
// in put up first.
void FVCollectionItemDetailsViewController::changeLentInPersonalDataDidPress(FVActionSheetViewController *)
{
    changeLent(true, nullptr, std::nullopt);
}

// The pressed view is ignored; the toolbar's lent button is looked up by its tag and serves as the
// anchor.
void FVCollectionItemDetailsViewController::changeLentInPersonalDataDidPress(platform::View *)
{
    changeLent(false, m_toolbar->buttonWithTag(DetailsBarButton::lent), std::nullopt);
}

// The row's position is passed on, so that the sheet or the lend screen can point at that row
// instead of a toolbar button.
void FVCollectionItemDetailsViewController::changeLentInPersonalDataDidPress(const platform::IndexPath &lentRow)
{
    changeLent(false, nullptr, lentRow);
}

void FVCollectionItemDetailsViewController::changeLent(bool fromMenu, platform::BarButtonItem *anchor,
                                                       const std::optional<platform::IndexPath> &row)
{
    removeCurrentSheets();
    // The button is held weakly because the editing lock may answer later. If the button has been
    // destroyed by then, the pointer is null and the sheet falls back to another place.
    QPointer<platform::BarButtonItem> lentButton(anchor);
    // Whether the item is lent is asked inside the lock's callback, on the record handed over
    // there, so the decision isn't based on the state before the lock was answered.
    withEditingLock([this, fromMenu, lentButton, row](int, const CollectionItemPtr &item) {
        if (!item->isLentOut())
            openLendScreen(row);
        else if (fromMenu)
            returnLent();
        else
            askForLentReturn(lentButton, row);
    });
}

void FVCollectionItemDetailsViewController::askForLentReturn(platform::BarButtonItem *anchor, const std::optional<platform::IndexPath> &row)
{
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    const auto answered = [guard](qint64 index) {
        if (!guard)
            return;
        // Rows are deselected for every answer, cancelling included, or the tapped row would stay
        // highlighted after the sheet has closed.
        for (const platform::IndexPath &path : guard->collectionView()->indexPathsForSelectedItems())
            guard->collectionView()->deselectItemAtIndexPath(path, true);
        guard->m_currentActionSheet = nullptr;
        // Index 0 is "Lent Returned", the single choice of this sheet; with any other answer the
        // item stays lent.
        if (index == 0)
            guard->returnLent();
    };
    auto *sheet = new FVActionSheetViewController({}, detailsText("Cancel"), {}, {detailsText("Lent Returned")},
                                                  FVActionSheetMode::FVActionSheetModeDefault, answered, this);
    // Without a row, or if the collection view has no layout for it, this is empty and the next
    // anchor is tried.
    const std::optional<platform::LayoutAttributes> attributes =
        row ? collectionView()->layoutAttributesForItemAtIndexPath(*row) : std::nullopt;
    // The place is chosen from the most exact to the least: the row's frame, then the toolbar
    // button if sheets are popovers on this device, then the whole view with an empty rectangle.
    if (attributes)
        sheet->showFromController(this, collectionView(), attributes->frame(), true);
    else if (anchor && FVActionSheetViewController::styleByDevice() == FVActionSheetStyle::FVActionSheetStylePopover)
        sheet->showFromController(this, anchor, true);
    else
        sheet->showFromController(this, view(), QRectF(), true);
    m_currentActionSheet = sheet;
}

void FVCollectionItemDetailsViewController::openLendScreen(const std::optional<platform::IndexPath> &row)
{
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto *lend = new FVLentToViewController([guard](const QVariantMap &result) {
        if (!guard)
            return;
        // The record is fetched when the answer arrives rather than captured on opening, so the
        // change goes into the one shown at that moment.
        const CollectionItemPtr item = guard->itemObj();
        if (!item)
            return;
        // Every entry of the result is stored under its own key, while the upload below names the
        // two lending keys. A further key in the result would have to be added there as well to be
        // sent.
        for (auto it = result.cbegin(); it != result.cend(); ++it)
            item->setDataValue(it.value(), it.key());
        guard->uploadKeys({lentToKey, lentDueKey}, {item});
        guard->closeEditor();
    });
    const std::optional<platform::LayoutAttributes> attributes =
        row ? collectionView()->layoutAttributesForItemAtIndexPath(*row) : std::nullopt;
    if (attributes)
        presentEditor(lend, attributes->frame(), true);
    else
        presentEditor(lend, {}, true, m_toolbar->buttonWithTag(DetailsBarButton::lent));
}

// ---- watched

void FVCollectionItemDetailsViewController::changeWatchedEventsInPersonalDataDidPress(platform::View *)
{
    // This setting picks between two behaviours: an editor for the whole list of events, or a
    // plain toggle between watched and not watched.
    const bool extended = platform::SettingsStore::standard().value(QStringLiteral("WatchedOptionExtended")).toBool();
    // The delay applies to the editor away from the iPad; the toggle and the iPad pass 0.
    const double delay = extended && !Toolbox::isIPad() ? 0.6 : 0;
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(this, [guard, extended](int answer) {
        // Cancelled is the one answer that stops here; the others go on to the change.
        if (!guard || answer == LockForEditing::Cancelled)
            return;
        const CollectionItemPtr item = guard->itemObj();
        if (!item)
            return;
        // Read after the pincode answer and captured by the editor's callback, where it tells
        // whether anything was edited.
        const QVariantList stored = item->value(watchedEventsKey).toList();
        if (extended) {
            guard->removeCurrentSheets();
            auto *editor = new ItemsEditor(stored, item->serviceId(), ItemsEditorMode::ItemsEditorModeWatchedEvents,
                                           [guard, stored](const QVariantList &edited) {
                                               if (!guard)
                                                   return;
                                               // An unchanged list isn't sent, yet the editor
                                               // closes either way. Lists compare in order, so
                                               // moving an event counts as an edit.
                                               if (edited != stored)
                                                   guard->storeAndUpload(edited, watchedEventsKey);
                                               guard->closeEditor();
                                           });
            guard->presentEditor(editor, {}, true, guard->m_toolbar->buttonWithTag(DetailsBarButton::watched));
            return;
        }
        guard->showProgressWithText(detailsText("Updating personal data..."));
        // The toggle replaces the whole list. With no events stored it gets one, dated now; with
        // three stored it becomes empty, so all three are removed.
        QVariantList events;
        // The date is kept in seconds since the epoch with the milliseconds as a fraction, so 1500
        // ms becomes 1.5.
        if (stored.isEmpty())
            events.append(QVariantMap{{QStringLiteral("date"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
                                      {QStringLiteral("name"), detailsText("Me")}});
        guard->storeAndUpload(events, watchedEventsKey);
    }, delay);
}

// ---- country and language of the data

void FVCollectionItemDetailsViewController::changeCountry(const QRectF &rect)
{
    // A country is stored by its name, whereas changeLanguage stores a code. In both cases the
    // list shows the localized name.
    chooseDataSetting(VOVovazuduZeridav::sharedManager().getAllCountries(), QStringLiteral("name"), QStringLiteral("icon_name"),
                      QStringLiteral("country_country_name"), detailsText("Country"), rect);
}

void FVCollectionItemDetailsViewController::changeLanguage(const QRectF &rect)
{
    chooseDataSetting(VOVovazuduZeridav::sharedManager().getAllLanguagesWithCodes(), QStringLiteral("code"), {},
                      QStringLiteral("language"), detailsText("Language"), rect);
}

// valueKey is the field of an entry that is compared with, and written to, the record's value
// under dataKey. Both have to hold the same kind of text, or the current choice is not found and
// not marked.
void FVCollectionItemDetailsViewController::chooseDataSetting(const QVariantList &entries, const QString &valueKey, const QString &iconKey,
                                                              const QString &dataKey, const QString &title, const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item || !item->isSupportCountryAndLanguage())
        return;
    const QString stored = item->value(dataKey).toString();
    QVariantList chosen;
    for (const QVariant &entry : entries)
        if (entry.toMap().value(valueKey).toString() == stored) {
            // The first matching entry is marked as chosen; if none matches, the chooser opens
            // without a mark.
            chosen.append(entry);
            break;
        }
    // One flag is enough for both callers: a dataKey other than the country's is treated as the
    // language.
    const bool country = dataKey == QLatin1String("country_country_name");
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto *chooser = new Chooser(entries, QStringLiteral("name_localized"), iconKey, chosen, false,
                                [guard, valueKey, dataKey, country](const QVariantList &choosed, bool) {
                                    if (!guard)
                                        return;
                                    // The chooser closes before the checks below, so picking the
                                    // current value again, or nothing, closes it as well without a
                                    // change.
                                    guard->closeEditor();
                                    const CollectionItemPtr item = guard->itemObj();
                                    if (!item || choosed.isEmpty())
                                        return;
                                    const QString value = choosed.last().toMap().value(valueKey).toString();
                                    if (value == item->value(dataKey).toString())
                                        return;
                                    item->setDataValue(value, dataKey);
                                    // Just one of the two flags is true: (true, false) after a
                                    // country change and (false, true) after a language change.
                                    // The record already holds the new value at this point.
                                    if (guard->m_isInCollection && guard->ownerSupports(UserPermissionManage)) {
                                        FVNetworkManager::sharedManager().updateCountryData(country, !country, item);
                                        return;
                                    }
                                    // Not the user's stored title: only the screen loads the data anew.
                                    guard->loadItemData();
                                    // On this path covers are loaded again after a language change
                                    // but not after a country change.
                                    if (!country)
                                        guard->m_media->loadCoversData();
                                });
    chooser->setCanSelectAny(false);
    chooser->setTitle(title);
    presentEditor(chooser, rect, false);
}

// ---- group

void FVCollectionItemDetailsViewController::changeGroup(const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    removeCurrentSheets();
    auto *groups = Storyboard::main().instantiateViewController<GroupsViewController>(GroupsViewController::storyboardIdentifier);
    // The name handed over is the internal one, the same that the callback compares and stores,
    // not a title meant for display.
    groups->setChoosedServiceName(item->groupNameInternal());
    groups->setIsPopoverStyle(Toolbox::isIPad());
    groups->navigationItem()->setTitle(detailsText("Group"));
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    groups->setSelectionCallback([guard](const GroupsViewController::GroupModelPtr &group) {
        if (!guard || !group)
            return;
        const CollectionItemPtr item = guard->itemObj();
        if (!item)
            return;
        // Collects each record that changes, so that one upload covers the disc, its child discs
        // and its movies together.
        CollectionItemList items{item};
        // Has to be read before the new name is set two lines below; afterwards the disc's old
        // group is lost and its movies could no longer be matched against it.
        const QString old = item->groupNameInternal();
        const QString chosen = group->serviceName();
        item->setGroupNameInternal(chosen);
        if (auto *disc = dynamic_cast<DiscItem *>(item.get())) {
            // Child discs move whatever group they were in, provided they are flagged as belonging
            // to a box set in the collection. Movies are treated differently: they move only from
            // the disc's old group. If a disc goes from "A" to "B", its movie in "A" follows and
            // its movie in "C" stays.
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
                        movie->setGroupNameInternal(chosen);
                        items.append(movie);
                    }
        }
        // A single key is enough for the mixed list, since the group name is the one value changed
        // on all these records.
        guard->uploadKeys({QStringLiteral("group_name_internal")}, items);
        guard->closeEditor();
    });
    presentEditor(groups, rect, true);
}

// ---- text, choice and switch fields

void FVCollectionItemDetailsViewController::changeStringValue(const QString &value, const QString &title, const QString &placeholder,
                                                              const QString &key, bool isNumeric, bool isMultiline, const QRectF &rect)
{
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    // Both editors below share this callback, so the check and the storing are the same on every
    // device.
    const auto answer = [guard, key, isNumeric](const QString &text) {
        if (!guard)
            return;
        // Empty input ends as a null value on both branches, so clearing the text clears the
        // field. For text fields the optional is always filled, and the error below concerns
        // numeric ones.
        std::optional<QVariant> stored = isNumeric ? numericValue(text) : std::optional<QVariant>(text.isEmpty() ? QVariant() : QVariant(text));
        if (!stored) {
            // Nothing is stored and the editor stays open for a correction.
            CustomAlertController::makeWithTitle(detailsText("Invalid Number"), detailsText("Please enter a whole number."))->show();
            return;
        }
        guard->storeAndUpload(*stored, key);
        guard->closeEditor();
    };
    if (Toolbox::isIPad()) {
        // What comes back is a navigation controller, with the editor itself on top of it. The
        // second string of its callback is ignored, because answer already holds the key.
        FVBaseNavigationController *navigation = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
            isMultiline, [answer](const QString &text, const QString &) { answer(text); });
        auto *editor = dynamic_cast<PopoverWithTextFieldContainerViewController *>(navigation->topViewController());
        if (editor) {
            // The view is loaded before the text field is asked for, so that placeholder and
            // keyboard can be set ahead of presentation; the check on field covers an editor that
            // has none.
            editor->loadViewIfNeeded();
            editor->navigationItem()->setTitle(title);
            editor->setText(value);
            editor->setIsNumeric(isNumeric);
            editor->setKey(key);
            if (platform::TextField *field = editor->textField()) {
                field->setPlaceholder(placeholder);
                field->setKeyboardType(isNumeric ? platform::TextField::KeyboardType::DecimalPad
                                                 : platform::TextField::KeyboardType::Default);
            }
        }
        presentEditor(navigation, rect, false);
        return;
    }
    // Away from the iPad the same values go into a TextEditor, and presentEditor gets the editor
    // itself instead of a navigation controller.
    auto *editor = new TextEditor(value, answer);
    editor->navigationItem()->setTitle(title);
    editor->setIsMultiline(isMultiline);
    editor->setIsNumeric(isNumeric);
    editor->setPlaceholder(placeholder);
    presentEditor(editor, rect, false);
}

// Offers free text together with a list of fixed values. Three keys have a title, a placeholder
// and a list of their own; another key still works, but with the text alone.
void FVCollectionItemDetailsViewController::changeComboboxValue(const QString &key, const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    removeCurrentSheets();
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto *chooser = new ChooserWithTextField([guard, key](const QString &text, bool) {
        if (!guard)
            return;
        // An emptied text is stored as a null value, not as an empty string, in line with
        // changeStringValue.
        guard->storeAndUpload(text.isEmpty() ? QVariant() : QVariant(text), key);
        guard->closeEditor();
    });
    chooser->setText(item->value(key).toString());
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    if (key == QLatin1String("_condition")) {
        chooser->setTitle(detailsText("Condition"));
        chooser->setPlaceholder(detailsText("(custom condition)"));
        QStringList conditions;
        // The conditions are translated before they are offered, so the list holds text in the
        // user's language rather than the entries of the resource.
        for (const QVariant &condition : defaultValues(QStringLiteral("conditions")))
            conditions << platform::localized(condition.toString(), QStringLiteral("Database"));
        chooser->setFixedValues(conditions);
    } else if (key == QLatin1String("_location")) {
        chooser->setTitle(detailsText("Location"));
        chooser->setPlaceholder(detailsText("(location)"));
        chooser->setFixedValues(database.getAllLocations());
    } else if (key == QLatin1String("_type")) {
        chooser->setTitle(detailsText("Type"));
        chooser->setPlaceholder(detailsText("(custom type)"));
        QStringList types;
        // Default types and those from the database are merged without repeats. The comparison is
        // case-sensitive, so "Dvd" and "DVD" would both stay.
        for (const QVariant &type : defaultValues(QStringLiteral("movieTypes")))
            if (!types.contains(type.toString()))
                types << type.toString();
        for (const QVariant &type : database.getAllMovieItemTypes()) {
            const QString name = type.toMap().value(QStringLiteral("name")).toString();
            if (!name.isEmpty() && !types.contains(name))
                types << name;
        }
        // The current value already stands in the text field, so the list leaves it out. With
        // defaults Movie and TV, database types TV and Opera, and Movie stored, the list is Opera,
        // TV.
        types.removeAll(item->value(key).toString());
        QCollator collator;
        // Sorting ignores case and follows the locale, so the order in which the two sources were
        // merged doesn't show.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(types.begin(), types.end(), [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        chooser->setFixedValues(types);
    }
    presentEditor(chooser, rect, false);
}

void FVCollectionItemDetailsViewController::changeBoolValue(const QString &key, const QString &title, const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    removeCurrentSheets();
    // The order matters: below, the current state picks its option by position, 0 for enabled and
    // 1 for disabled.
    const QVariantList options{QVariantMap{{QStringLiteral("title"), detailsText("Enabled")}, {QStringLiteral("value"), true}},
                               QVariantMap{{QStringLiteral("title"), detailsText("Disabled")}, {QStringLiteral("value"), false}}};
    // A field that was never set reads as false, so "Disabled" is marked for it.
    const bool on = item->value(key).toBool();
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto *chooser = new Chooser(options, QStringLiteral("title"), {}, {options.at(on ? 0 : 1)}, false,
                                [guard, key](const QVariantList &choosed, bool) {
                                    if (!guard || choosed.isEmpty())
                                        return;
                                    const CollectionItemPtr item = guard->itemObj();
                                    if (!item)
                                        return;
                                    const bool value = choosed.first().toMap().value(QStringLiteral("value")).toBool();
                                    // The option already set changes nothing; the chooser stays open.
                                    if (value == item->value(key).toBool())
                                        return;
                                    // Stored as the number 1 or 0, not as a boolean; toBool above
                                    // reads either form back correctly.
                                    guard->storeAndUpload(qint64(value ? 1 : 0), key);
                                    guard->closeEditor();
                                },
                                Toolbox::isIPad());
    chooser->navigationItem()->setTitle(title);
    presentEditor(chooser, rect, true);
}

// ---- purchase data and categories

void FVCollectionItemDetailsViewController::changePurchaseData(const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    removeCurrentSheets();
    auto *editor = Storyboard::main().instantiateViewController<PersonalDataEditorViewController>(PersonalDataEditorViewController::identifier);
    // The editor is set up with the shown record before it is presented, so it doesn't appear
    // without its data.
    setupPurchasedAndValuePerPersonalDataEditorViewController(editor, item);
    presentEditor(editor, rect, true);
}

void FVCollectionItemDetailsViewController::changeCategories(const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    removeCurrentSheets();
    // This copy is taken on opening and captured by the callback, which compares the edited list
    // with it.
    const QVariantList stored = item->value(QStringLiteral("categories")).toList();
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto *editor = new ItemsEditor(stored, item->serviceId(), ItemsEditorMode::ItemsEditorModeCategories,
                                   [guard, stored](const QVariantList &edited) {
                                       if (!guard)
                                           return;
                                       // The editor hands back the whole list, which replaces the
                                       // stored one. If nothing changed, no upload starts; a mere
                                       // change of order does count, since lists compare position
                                       // by position.
                                       if (edited != stored)
                                           guard->storeAndUpload(edited, QStringLiteral("categories"));
                                       guard->closeEditor();
                                   });
    presentEditor(editor, rect, true);
}
