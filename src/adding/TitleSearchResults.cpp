// The title search's results: the query to the service (and again without the country when a
// disc title is not found there), the fill from the catalogue, and the rows with their checks.
#include "adding/TitleSearchResults.h"

#include "adding/FVAddCollectionItemTableViewCell.h"
#include "details/DetailsScreen.h"
#include "ui/cells/TitleResultCell.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Operation.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/ServiceCommands.h"
#include "settings/TitleDefaultsSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>

using namespace TitleSearchRules;

namespace {

using platform::localized;

// A reply that is no map, lacks the key or holds no list there turns into an empty list through
// QVariant's conversions, so callers see it as nothing found. Entries that hold no record are
// dropped, which keeps null pointers out of the results.
CollectionItemList recordsOf(const QVariant &result, const QString &key)
{
    CollectionItemList records;
    for (const QVariant &entry : result.toMap().value(key).toList())
        if (const auto item = entry.value<CollectionItemPtr>())
            records.append(item);
    return records;
}

} // namespace

// ---- search

TitleSearchResults::TitleSearchResults(platform::ViewController &screen, Host &host) : m_screen(screen), m_host(host)
{
    // Country and language are read once, here; a later change of the settings does not reach the
    // records this object stamps.
    const TitleDefaultsSettings &settings = TitleDefaultsSettings::shared();
    m_settingsCountry = settings.settingsCountry();
    m_settingsLanguage = settings.settingsLanguage();
    // One fill at a time: a newer one starts only when the running one has ended.
    m_queue.setMaxConcurrentOperationCount(1);
}

TitleSearchResults::~TitleSearchResults()
{
    // Waiting fills are dropped first, so that the wait below lasts no longer than the fill
    // already running. A completion that fill has posted to the main thread may still arrive
    // later; it is stopped there by the screen's guard.
    m_queue.cancelAllOperations();
    m_queue.waitUntilAllOperationsAreFinished();
}

void TitleSearchResults::setTableView(platform::TableView *table)
{
    // Must happen before results are shown, because showItems and checkButtonDidPress use the
    // table without testing it.
    m_table = table;
    table->setDataSource(this);
    table->setDelegate(this);
}

void TitleSearchResults::clear()
{
    // No list is not the same as an empty list: items() answers again as before the first search.
    // The table and the toolbar are not told, so refreshing them is up to the caller.
    m_items.reset();
}

void TitleSearchResults::search(const QString &text)
{
    if (text.isEmpty())
        return;
    // A disc title search with an unknown disc type gives no request. That is settled before the
    // progress view appears, since no reply would come to take it away.
    const auto request = makeRequest(m_host.currentCollectionItemType(), text, m_host.currentDiscType(), m_host.addItemCountry());
    if (!request)
        return;
    ProgressView::showInView(m_screen.view(), localized("Searching..."));
    QPointer<platform::ViewController> guard(&m_screen);
    // The callback keeps its own copy of the request, because the reply has to be read with the
    // command, parameters and result key it was sent with, whatever the user has chosen on the
    // screen since.
    const Request sent = *request;
    ServiceCommands::searchTitles(sent.command, sent.params, [this, guard, sent](const QVariant &result, const platform::Error &error) {
        if (guard)
            handleSearchReply(sent, result, !error.isNull());
    });
}

void TitleSearchResults::handleSearchReply(const Request &request, const QVariant &result, bool failed)
{
    // A failure leaves the earlier results and their checks on the screen; only the progress view
    // goes.
    if (failed) {
        ProgressView::removeFromView(m_screen.view());
        return;
    }
    const CollectionItemList found = recordsOf(result, request.resultKey);
    // Movies and series get the country and language of the user's settings, while disc titles
    // keep what the service sent. An empty setting is skipped, so it does not wipe a value the
    // record already has.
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
    m_host.setNoResultsShown(found.isEmpty());
    if (!found.isEmpty()) {
        QPointer<platform::ViewController> guard(&m_screen);
        // The progress view stays up during the fill and the table keeps its former list; the new
        // titles appear only when they carry the flags their marks are drawn from.
        fillItems(found, [this, guard](const CollectionItemList &filled) {
            if (!guard)
                return;
            ProgressView::removeFromView(m_screen.view());
            showItems(filled);
        });
        return;
    }
    ProgressView::removeFromView(m_screen.view());
    showItems({});
    // makeRequest sends a country only for disc titles, so movies and series do not get a second
    // search. The kind is asked again because the user may have switched it meanwhile. A barcode
    // not found in a chosen country takes this branch and not the next: the question about
    // reporting comes at once only when no country was sent.
    if (request.params.contains(QStringLiteral("country")) && m_host.currentCollectionItemType() == SearchKind::discTitle) {
        searchItemsForOtherCountres(request, m_host.addItemCountry());
    } else if (request.command == QLatin1String("SearchDiscTitleByBarcodeV2")) {
        QPointer<platform::ViewController> guard(&m_screen);
        CustomAlertController::makeWithTitle(
            localized("No movies found"), localized("Report this title as missing?"),
            QList<AlertAction>{AlertAction{localized("No"), AlertAction::Style::Cancel, {}},
                               AlertAction{localized("Report"), AlertAction::Style::Default, [this, guard](const AlertAction &) {
                                               if (guard)
                                                   m_host.reportMissingTitle();
                                           }}})
            ->show();
    }
}

void TitleSearchResults::searchItemsForOtherCountres(const Request &request, const QVariantMap &currentCountry)
{
    // Works on a copy with the same command and result key, less the country. `currentCountry` is
    // no longer part of the search and serves only for the wording of the alert.
    Request again = request;
    again.params.remove(QStringLiteral("country"));
    ProgressView::showInView(m_screen.view(), localized("Searching..."));
    QPointer<platform::ViewController> guard(&m_screen);
    ServiceCommands::searchTitles(again.command, again.params, [this, guard, again, currentCountry](const QVariant &result,
                                                                                                      const platform::Error &error) {
        if (!guard)
            return;
        // An error and an empty reply are treated alike here: the progress view goes and the empty
        // list stays.
        const CollectionItemList found = error.isNull() ? recordsOf(result, again.resultKey) : CollectionItemList();
        if (found.isEmpty()) {
            ProgressView::removeFromView(m_screen.view());
            return;
        }
        // The titles are filled before the question is asked, so "Show" can display them at once.
        // Until then they are held only by the alert's action, and "No" leaves the empty list in
        // place.
        fillItems(found, [this, guard, currentCountry](const CollectionItemList &filled) {
            if (!guard)
                return;
            ProgressView::removeFromView(m_screen.view());
            // The placeholder is replaced by hand: a country whose localized name is "France"
            // gives "No items found for France".
            const QString title = localized("No items found for %@")
                                      .replace(QStringLiteral("%@"), currentCountry.value(QStringLiteral("name_localized")).toString());
            CustomAlertController::makeWithTitle(
                title, localized("Show results for other countries?"),
                QList<AlertAction>{AlertAction{localized("No"), AlertAction::Style::Cancel, {}},
                                   AlertAction{localized("Show"), AlertAction::Style::Default, [this, guard, filled](const AlertAction &) {
                                                   if (guard)
                                                       showItems(filled);
                                               }}})
                ->show();
        });
    });
}

void TitleSearchResults::showItems(const CollectionItemList &items)
{
    // The list has to be in place before the reload, because the table asks this object for its
    // rows. The toolbar comes last, when the new records' checks are the ones that count.
    m_items = items;
    m_host.setNoResultsShown(items.isEmpty());
    m_table->reloadData();
    m_host.updateUI();
}

// ---- fill step

void TitleSearchResults::fillItems(const CollectionItemList &items,
                                                   std::function<void(const CollectionItemList &filled)> completion)
{
    // Only fills still waiting are dropped. One already running goes on to its end and still
    // completes.
    m_queue.cancelAllOperations();
    // The fill works on copies: the table may draw the shown records meanwhile.
    CollectionItemList copies;
    // Null entries are kept as null, so that items and copies stay the same length and an index
    // means the same record in both; the swap below relies on that.
    for (const CollectionItemPtr &item : items)
        copies.append(item ? item->copy() : item);
    QPointer<platform::ViewController> guard(&m_screen);
    // This part runs off the main thread and touches nothing but the copies; `m_items` is left to
    // the main thread, where the table reads it.
    m_queue.addOperation([this, guard, items, copies, completion = std::move(completion)] {
        for (const CollectionItemPtr &copy : copies) {
            if (!copy)
                continue;
            // Asked once and remembered, since the answer decides between loading and clearing and
            // is also stored as a flag. When loading fails, the error is logged and the record
            // stays in the results, still flagged as stored.
            const bool stored = copy->isInDatabase();
            if (stored) {
                const platform::Status loaded = copy->loadFromDatabase();
                if (!loaded.ok())
                    platform::logLine(QStringLiteral("Error loading data from database: %1").arg(loaded.error().toString()));
            } else {
                // A record that is not in the catalogue must not keep a row id it may have brought
                // along.
                copy->clearRowID();
            }
            // Both answers are kept in the user info so that the marks can be drawn from there,
            // without a database query for each row: isCheckable reads the first and markForItem
            // the second.
            copy->setUserInfoValue(stored, isInDatabaseKey);
            copy->setUserInfoValue(copy->isThereNonTVSeriesItemsWithSameImdb(), sameImdbKey);
        }
        platform::DispatchQueue::main().async([this, guard, items, copies, completion] {
            if (!guard)
                return;
            // Swap the filled copies in where the shown list still holds the originals; a check
            // made while the fill ran stays.
            CollectionItemList filled;
            for (qsizetype index = 0; index < copies.size(); ++index) {
                const CollectionItemPtr &original = items.at(index);
                const CollectionItemPtr &copy = copies.at(index);
                if (original && copy)
                    copy->setUserInfoValue(original->userInfo().value(isCheckedKey), isCheckedKey);
                // The shown list may have changed since the fill began. With originals A, B and C
                // and a shown list of C and D, only C is replaced, at index 0; A and B are not
                // found and go only into `filled`.
                if (m_items) {
                    const qsizetype at = m_items->indexOf(original);
                    if (at >= 0)
                        (*m_items)[at] = copy;
                }
                // Null copies are passed on too, so `filled` matches `items` in length and order.
                // The completion runs after the swaps, so a reload made there already draws the
                // new records.
                filled.append(copy);
            }
            // Calling an empty std::function would throw, so a caller may pass none.
            if (completion)
                completion(filled);
        });
    });
}

// ---- rows

bool TitleSearchResults::isBusy(const CollectionItemPtr &item) const
{
    // A busy row is drawn as such by cellForRowAtIndexPath and its button is ignored by
    // checkButtonDidPress. The add interactor's queue is asked first, through the host, and then
    // the synchroniser's.
    if (!item)
        return false;
    const QString serviceId = item->serviceId();
    if (m_host.isInAddQueue(serviceId))
        return true;
    // A queued personal-data upload or removal makes the row busy.
    const FVNetworkManager &sync = FVNetworkManager::sharedManager();
    return sync.isCollectionItemInQueueWithServiceId(serviceId, quint64(FVNetworkOperationType::UploadPersonalData))
        || sync.isCollectionItemInQueueWithServiceId(serviceId, quint64(FVNetworkOperationType::RemoveFromCollection));
}

platform::Image TitleSearchResults::imageForCollectionItem(const CollectionItemPtr &item) const
{
    return markImage(item);
}

int TitleSearchResults::numberOfRowsInSection(platform::TableView *, int)
{
    // Before the first search and after clear() there is no list, which the table sees as zero
    // rows.
    return m_items ? int(m_items->size()) : 0;
}

std::optional<double> TitleSearchResults::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return FVAddCollectionItemTableViewCell::rowHeight;
}

platform::TableViewCell *TitleSearchResults::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                  const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // class; either way a new one is made.
    auto *cell = dynamic_cast<FVAddCollectionItemTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new FVAddCollectionItemTableViewCell(identifier);
        // The action is set once, when the cell is made, while the cell is later reused for other
        // rows. A row number captured here would soon be wrong.
        QPointer<platform::ViewController> guard(&m_screen);
        // The row is found from where in the table the button was pressed.
        cell->setCheckAction(tableView, [this, guard](const QPointF &pointInTable) {
            if (!guard)
                return;
            // The list may have been reloaded since the cell was drawn, so a point that no longer
            // hits a row is ignored.
            const platform::IndexPath path = m_table->indexPathForRowAtPoint(pointInTable);
            if (path.isValid())
                checkButtonDidPress(path.row());
        });
    }
    cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor));
    // value() gives null for a row past the end, where at() would assert. The calls below accept
    // null: such a row has empty texts, is not busy and shows the denied mark.
    const CollectionItemPtr item = m_items ? m_items->value(indexPath.row()) : nullptr;
    const RowTexts texts = rowTexts(item);
    // Each field is set on every pass, empty texts included, since a reused cell still holds those
    // of its former row.
    cell->mainLabel()->setText(texts.main);
    cell->subLabel1()->setText(texts.detail1);
    cell->subLabel2()->setText(texts.detail2);
    cell->setBusy(isBusy(item));
    cell->checkButton()->setImage(imageForCollectionItem(item));
    return cell;
}

void TitleSearchResults::checkButtonDidPress(int row)
{
    const CollectionItemPtr item = m_items ? m_items->value(row) : nullptr;
    // The same isCheckable test picks the denied mark, so a row that shows it does not react to
    // its button.
    if (!item || isBusy(item) || !isCheckable(item))
        return;
    // The check lives in the record's own user info and not in the cell, so it survives scrolling,
    // and a running fill can carry it over to its copy.
    item->setUserInfoValue(!userInfoFlag(item, isCheckedKey), isCheckedKey);
    m_table->reloadRowsAtIndexPaths({platform::IndexPath(0, row)}, platform::TableView::RowAnimation::None);
    m_host.updateUI();
}

void TitleSearchResults::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                         const platform::IndexPath &indexPath)
{
    auto *row = dynamic_cast<FVAddCollectionItemTableViewCell *>(cell);
    // The row is compared with the current list because at() needs a valid index.
    if (row && m_items && indexPath.row() < m_items->size())
        TitleResultCell::showThumbnail(m_items->at(indexPath.row()), row);
}

void TitleSearchResults::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *,
                                                              const platform::IndexPath &indexPath)
{
    // A row can leave the screen after a shorter list has taken over: with 3 results left, an
    // index of 10 from the former list must not reach at().
    if (m_items && indexPath.row() < m_items->size())
        TitleResultCell::stopThumbnail(m_items->at(indexPath.row()));
}

void TitleSearchResults::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const CollectionItemPtr item = m_items ? m_items->value(indexPath.row()) : nullptr;
    if (!item)
        return;
    // A disc title can be removed from its details but not added again. For the other types the
    // disc-only flag decides: a movie with it set may be added and not removed, one without it may
    // be removed and not added. The details work on a copy, apart from the record in the row.
    const bool disc = item->itemType() == CollectionItemType::DiscTitle;
    openDetails(m_screen, {.item = item->copy(),
                           .allowAddWhenInCollection = disc ? false : isOnlyOnDisc(item),
                           .allowRemove = disc ? true : !isOnlyOnDisc(item),
                           .fullScreenOnTablet = true});
}
