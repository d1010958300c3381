/*
 * Runs a title search from the search button to the rows of the result table. The text, kind, disc
 * type and country become a request; the records in its reply pass through a background fill,
 * which works on copies and notes what the database knows of them, and then showItems() puts them
 * in m_items. The table callbacks read m_items, and a row's check mark lives in the item's user
 * info, not in the cell. Replies, fills and alert buttons can outlast the screen, so their
 * callbacks hold a QPointer and test it before they touch anything.
 */
#include "adding/SearchCollectionItemViewController.h"

#include "adding/FVAddCollectionItemTableViewCell.h"
#include "adding/TitleSearchAdding.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Operation.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "service/ServiceCommands.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/CustomAlertController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVThemeManager.h"
#include "ui/ProgressView.h"
#include "ui/SearchBarCustoms.h"

using namespace TitleSearchRules;

namespace {

QString localized(const char *key)
{
    return platform::localized(QString::fromLatin1(key));
}

// A result that is not a map, or that lacks the key, gives an empty list, since the QVariant
// conversions fall back to empty containers. Entries that hold no item pointer, or a null one, are
// dropped, so callers can use the records without a null check.
CollectionItemList recordsOf(const QVariant &result, const QString &key)
{
    CollectionItemList records;
    for (const QVariant &entry : result.toMap().value(key).toList())
        if (const auto item = entry.value<CollectionItemPtr>())
            records.append(item);
    return records;
}

// Synchroniser operation types that make a row busy: 8 personal-data upload, 2 removal.
constexpr quint64 uploadOperationType = 8;
constexpr quint64 removeOperationType = 2;

} // namespace

// ---- search

void SearchCollectionItemViewController::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    // The label may still be up from the previous search and would be misleading while a new one
    // runs.
    m_noResultsLabel->setHidden(true);
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
    const QString text = searchBar->text();
    // The keyboard is already closed here, so an empty text just ends the typing and leaves the
    // present rows alone.
    if (text.isEmpty())
        return;
    // The progress view comes after this check: without a request there is no reply that would
    // take it away again.
    const auto request = makeRequest(currentCollectionItemType(), text, currentDiscType(), addItemCountry());
    if (!request)
        return;
    ProgressView::showInView(view(), localized("Searching..."));
    QPointer<SearchCollectionItemViewController> guard(this);
    // The reply is read with the request that was sent, because the user can change the kind or
    // the text while the search is running.
    const Request sent = *request;
    ServiceCommands::searchTitles(sent.command, sent.params, [guard, sent](const QVariant &result, const platform::Error &error) {
        if (guard)
            guard->handleSearchReply(sent, result, !error.isNull());
    });
}

// Splits the reply three ways: a failure ends the search, records go through fillItems() to
// showItems(), and an empty result clears the table and may lead to a wider search or an offer to
// report the title.
void SearchCollectionItemViewController::handleSearchReply(const Request &request, const QVariant &result, bool failed)
{
    if (failed) {
        ProgressView::removeFromView(view());
        return;
    }
    const CollectionItemList found = recordsOf(result, request.resultKey);
    // Movie and series records take the country and language chosen in the settings. An empty
    // setting is skipped, so it does not wipe a value the record already has. Records from other
    // commands stay as they came.
    if (request.command == QLatin1String("SearchMovieByTitleV2") || request.command == QLatin1String("SearchSeries")) {
        const QString country = m_settingsCountry.value(QStringLiteral("name")).toString();
        const QString language = m_settingsLanguage.value(QStringLiteral("code")).toString();
        for (const CollectionItemPtr &item : found) {
            if (!country.isEmpty())
                item->setDataValue(country, QStringLiteral("country_country_name"));
            if (!language.isEmpty())
                item->setDataValue(language, QStringLiteral("language"));
        }
    }
    m_noResultsLabel->setHidden(!found.isEmpty());
    // The progress view stays up until the fill has finished, as the rows are shown only then.
    if (!found.isEmpty()) {
        QPointer<SearchCollectionItemViewController> guard(this);
        fillItems(found, [guard](const CollectionItemList &filled) {
            if (!guard)
                return;
            ProgressView::removeFromView(guard->view());
            guard->showItems(filled);
        });
        return;
    }
    ProgressView::removeFromView(view());
    // An empty list is set, not an unset one, so the old rows go and the "no results" label
    // appears.
    showItems({});
    // Only a request that was limited to a country can be widened. The second search has its own
    // reply handler and does not come back here, so it runs at most once per search.
    if (request.params.contains(QStringLiteral("country")) && currentCollectionItemType() == SearchKind::discTitle) {
        searchItemsForOtherCountres(request, addItemCountry());
    } else if (request.command == QLatin1String("SearchDiscTitleByBarcodeV2")) {
        QPointer<SearchCollectionItemViewController> guard(this);
        CustomAlertController::makeWithTitle(
            localized("No movies found"), localized("Report this title as missing?"),
            QList<AlertAction>{AlertAction{localized("No"), AlertAction::Style::Cancel, {}},
                               AlertAction{localized("Report"), AlertAction::Style::Default, [guard](const AlertAction &) {
                                               if (guard)
                                                   guard->reportMissingItemBarButtonItemDidPress();
                                           }}})
            ->show();
    }
}

// Repeats a disc search without its country. The country argument is used only to name it in the
// question put to the user.
void SearchCollectionItemViewController::searchItemsForOtherCountres(const Request &request, const QVariantMap &currentCountry)
{
    // The copy keeps the command, the other parameters and the result key, so the second reply is
    // read in the same way as the first.
    Request again = request;
    again.params.remove(QStringLiteral("country"));
    ProgressView::showInView(view(), localized("Searching..."));
    QPointer<SearchCollectionItemViewController> guard(this);
    ServiceCommands::searchTitles(again.command, again.params, [guard, again, currentCountry](const QVariant &result,
                                                                                                      const platform::Error &error) {
        if (!guard)
            return;
        // An error counts as no records. In both cases the empty table and its label, set before
        // this search began, stay as they are.
        const CollectionItemList found = error.isNull() ? recordsOf(result, again.resultKey) : CollectionItemList();
        if (found.isEmpty()) {
            ProgressView::removeFromView(guard->view());
            return;
        }
        // The records are filled before the question is asked, so "Show" can put them in the table
        // at once. Until then, and after "No", m_items keeps the empty list.
        guard->fillItems(found, [guard, currentCountry](const CollectionItemList &filled) {
            if (!guard)
                return;
            ProgressView::removeFromView(guard->view());
            // The translated text carries the "%@" placeholder, which is replaced by hand: with
            // the name "France" the English title reads "No items found for France".
            const QString title = localized("No items found for %@")
                                      .replace(QStringLiteral("%@"), currentCountry.value(QStringLiteral("name_localized")).toString());
            CustomAlertController::makeWithTitle(
                title, localized("Show results for other countries?"),
                QList<AlertAction>{AlertAction{localized("No"), AlertAction::Style::Cancel, {}},
                                   AlertAction{localized("Show"), AlertAction::Style::Default, [guard, filled](const AlertAction &) {
                                                   if (guard)
                                                       guard->showItems(filled);
                                               }}})
                ->show();
        });
    });
}

// Must run on the main thread. m_items is set first because the reload and updateUI() work from
// the new list.
void SearchCollectionItemViewController::showItems(const CollectionItemList &items)
{
    m_items = items;
    m_noResultsLabel->setHidden(!items.isEmpty());
    m_table->reloadData();
    updateUI();
}

// ---- fill step

void SearchCollectionItemViewController::fillItems(const CollectionItemList &items,
                                                   std::function<void(const CollectionItemList &filled)> completion)
{
    // A new fill makes those still waiting in the queue pointless. The operation below does not
    // look for a cancel request itself, so one that has begun works through its copies.
    m_queue.cancelAllOperations();
    // The fill works on copies: the table may draw the shown records meanwhile.
    CollectionItemList copies;
    // A null item keeps its place as a null, so that items and copies stay the same length and one
    // index fits both when the copies are swapped in.
    for (const CollectionItemPtr &item : items)
        copies.append(item ? item->copy() : item);
    QPointer<SearchCollectionItemViewController> guard(this);
    m_queue.addOperation([guard, items, copies, completion = std::move(completion)] {
        for (const CollectionItemPtr &copy : copies) {
            if (!copy)
                continue;
            // Read once, before the row id may be cleared, and kept in the user info so that later
            // readers need no database query.
            const bool stored = copy->isInDatabase();
            if (stored) {
                // A failed load is only logged: the copy keeps the data it came with and still
                // counts as stored.
                const platform::Status loaded = copy->loadFromDatabase();
                if (!loaded.ok())
                    platform::logLine(QStringLiteral("Error loading data from database: %1").arg(loaded.error().toString()));
            } else {
                copy->clearRowID();
            }
            copy->setUserInfoValue(stored, isInDatabaseKey);
            copy->setUserInfoValue(copy->isThereNonTVSeriesItemsWithSameImdb(), sameImdbKey);
        }
        // m_items and the views belong to the main thread, so the swap and the completion run
        // there and not in the queue's operation.
        platform::DispatchQueue::main().async([guard, items, copies, completion] {
            if (!guard)
                return;
            // Swap the filled copies in where the shown list still holds the originals; a check
            // made while the fill ran stays.
            CollectionItemList filled;
            for (qsizetype index = 0; index < copies.size(); ++index) {
                const CollectionItemPtr &original = items.at(index);
                const CollectionItemPtr &copy = copies.at(index);
                // The check mark is read from the original now, not when the copy was made, so a
                // tap during the fill is carried over.
                if (original && copy)
                    copy->setUserInfoValue(original->userInfo().value(isCheckedKey), isCheckedKey);
                // If the table shows A, B, C and B is filled, indexOf() gives 1 and the copy takes
                // that place. For the records of a new search the table still holds the old list,
                // so the index is -1 and nothing is swapped; the completion shows them instead.
                if (guard->m_items) {
                    const qsizetype at = guard->m_items->indexOf(original);
                    if (at >= 0)
                        (*guard->m_items)[at] = copy;
                }
                filled.append(copy);
            }
            if (completion)
                completion(filled);
        });
    });
}

// ---- rows

bool SearchCollectionItemViewController::isBusy(const CollectionItemPtr &item) const
{
    // An item is busy while it waits in the add queue or in the synchroniser for an upload or a
    // removal. Without an interactor only the synchroniser is asked.
    if (!item)
        return false;
    const QString serviceId = item->serviceId();
    if (m_adding->interactor() && m_adding->interactor()->serviceIDInAddQueue(serviceId))
        return true;
    const FVNetworkManager &sync = FVNetworkManager::sharedManager();
    return sync.isCollectionItemInQueueWithServiceId(serviceId, uploadOperationType)
        || sync.isCollectionItemInQueueWithServiceId(serviceId, removeOperationType);
}

platform::Image SearchCollectionItemViewController::imageForCollectionItem(const CollectionItemPtr &item) const
{
    return markImage(item);
}

int SearchCollectionItemViewController::numberOfRowsInSection(platform::TableView *, int)
{
    // m_items has no value until a list has been set, which counts as no rows.
    return m_items ? int(m_items->size()) : 0;
}

std::optional<double> SearchCollectionItemViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return FVAddCollectionItemTableViewCell::rowHeight;
}

platform::TableViewCell *SearchCollectionItemViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                  const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(QStringLiteral("kFVCellIdentifier"));
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // class; either way a new one is made.
    auto *cell = dynamic_cast<FVAddCollectionItemTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        // The action is attached once, when the cell is made. Everything set further down is set
        // on each call, because a reused cell still carries the content of its former row.
        cell = new FVAddCollectionItemTableViewCell(identifier);
        QPointer<SearchCollectionItemViewController> guard(this);
        // The row is found from where in the table the button was pressed.
        cell->setCheckAction(tableView, [guard](const QPointF &pointInTable) {
            if (!guard)
                return;
            // The point may lie in no row, for example after the list became shorter, and the
            // press is then ignored.
            const platform::IndexPath path = guard->m_table->indexPathForRowAtPoint(pointInTable);
            if (path.isValid())
                guard->checkButtonDidPress(path.row());
        });
    }
    cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVTableViewCellBackgroundColor")));
    // QList::value() gives a null pointer for a row out of range, where at() would not be allowed.
    const CollectionItemPtr item = m_items ? m_items->value(indexPath.row()) : nullptr;
    const RowTexts texts = rowTexts(item);
    cell->mainLabel()->setText(texts.main);
    cell->subLabel1()->setText(texts.detail1);
    cell->subLabel2()->setText(texts.detail2);
    cell->setBusy(isBusy(item));
    cell->checkButton()->setImage(imageForCollectionItem(item));
    return cell;
}

void SearchCollectionItemViewController::checkButtonDidPress(int row)
{
    const CollectionItemPtr item = m_items ? m_items->value(row) : nullptr;
    // Busy rows are refused here too, whatever the cell shows, as an item can enter a queue after
    // its cell was drawn.
    if (!item || isBusy(item) || !isCheckable(item))
        return;
    // The mark is flipped on the shared item, so it survives scrolling and cell reuse. Only this
    // row is redrawn, and updateUI() then follows the new state.
    item->setUserInfoValue(!userInfoFlag(item, isCheckedKey), isCheckedKey);
    m_table->reloadRowsAtIndexPaths({platform::IndexPath(0, row)}, platform::TableView::RowAnimation::None);
    updateUI();
}

void SearchCollectionItemViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                         const platform::IndexPath &indexPath)
{
    auto *row = dynamic_cast<FVAddCollectionItemTableViewCell *>(cell);
    if (row && m_items && indexPath.row() < m_items->size())
        TitleResultCell::showThumbnail(m_items->at(indexPath.row()), row);
}

void SearchCollectionItemViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *,
                                                              const platform::IndexPath &indexPath)
{
    // A row can leave the display after the list was replaced by a shorter one. With 3 items left,
    // the event for row 7 must not reach at().
    if (m_items && indexPath.row() < m_items->size())
        TitleResultCell::stopThumbnail(m_items->at(indexPath.row()));
}

void SearchCollectionItemViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const CollectionItemPtr item = m_items ? m_items->value(indexPath.row()) : nullptr;
    if (!item)
        return;
    auto *details = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
    const bool disc = item->itemType() == CollectionItemType::DiscTitle;
    // The two permissions are always opposite. A disc title can be removed but not added again;
    // another title can be added, and not removed, just when isOnlyOnDisc() holds.
    details->setAllowAddWhenInCollection(disc ? false : isOnlyOnDisc(item));
    details->setAllowRemove(disc ? true : !isOnlyOnDisc(item));
    // The details screen gets its own copy, so it does not share the record that the table draws.
    details->setItemObj(item->copy());
    // On an iPad the details open full screen and need a navigation controller of their own;
    // elsewhere they are pushed onto the one this screen is in.
    if (Toolbox::isIPad()) {
        details->setModal(true);
        auto *navigation = new FVBaseNavigationController(details);
        navigation->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        present(navigation, true);
    } else {
        details->setModal(false);
        if (platform::NavigationController *navigation = navigationController())
            navigation->pushViewController(details, true);
    }
}
