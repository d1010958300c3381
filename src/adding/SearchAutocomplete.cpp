/*
 * Keeps a table of titles in step with a typed text. setSearchString drives it: with a source the
 * entries are filtered at once, otherwise a search goes to a background queue and its answer is
 * posted back to the main thread. Both ways replace m_content and call refresh, which swaps the
 * empty-list label in or out and reloads the table. Cancellation, the guard pointer and the alive
 * flag keep an answer from reaching a list that has moved on or been destroyed.
 */
#include "adding/SearchAutocomplete.h"

#include "adding/SearchAutocompleteCell.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

SearchAutocomplete::SearchAutocomplete(QObject *parent) : FVBaseTableViewController(platform::TableView::Style::Plain, parent)
{
    setShouldComputePreferredContentSize(true);
    // One operation at a time, so two searches of this list never run side by side in the
    // catalogue.
    m_queue.setMaxConcurrentOperationCount(1);
    // The catalogue's first search of a process reads every title's row; reading them now, while
    // the owner's screen opens, lets the first keys be answered from the held rows. A key typed
    // before this has started cancels it and searches itself.
    m_queue.addOperation(platform::Operation::fromBlock([database = m_database, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto shown = alive.lock(); !shown || !*shown)
            return;
        VOVovazuduZeridav &catalogue = database ? *database : VOVovazuduZeridav::sharedManager();
        (void)catalogue.search().getCollectionItemsForSearchString(QString(), false, true, true);
    }));
}

void SearchAutocomplete::setSource(const std::optional<QVariantList> &source)
{
    // Only the source is stored here. The rows shown stay as they are until the next
    // setSearchString.
    m_source = source;
    // Entries of the owner's: the catalogue's rows are not needed.
    if (m_source)
        m_queue.cancelAllOperations();
}

SearchAutocomplete::~SearchAutocomplete()
{
    *m_alive = false;
    // The queue may still hold the warm-up from the constructor as well as a search.
    m_queue.cancelAllOperations();
    // Taken off the view while there are results, the label has no parent to delete it.
    if (m_noResultsLabel && !m_noResultsLabel->parent())
        delete m_noResultsLabel;
}

platform::Label *SearchAutocomplete::noResultsLabel() const
{
    return m_noResultsLabel;
}

void SearchAutocomplete::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    applicationThemeDidChange();
}

void SearchAutocomplete::setTarget(QObject *target, Action actionOnSelect)
{
    // The QPointer does not own the target. If the target is destroyed it reads null, and a later
    // choice does nothing.
    m_target = target;
    m_hasTarget = target != nullptr;
    m_action = std::move(actionOnSelect);
}

void SearchAutocomplete::setSearchString(const QString &searchString)
{
    m_searchString = searchString;
    // Only the last entry is tested, so a source is expected to hold entries of one kind.
    if (m_source) {
        // Only a list of named entries is filtered; any other keeps the rows as they are.
        if (!m_source->isEmpty() && m_source->last().typeId() == QMetaType::QVariantMap
            && m_source->last().toMap().contains(QStringLiteral("name"))) {
            // With the names "Alien", "Aliens" and "Heat", the text "ali" keeps the first two. An
            // empty text is contained in every name and keeps them all.
            QVariantList filtered;
            for (const QVariant &entry : std::as_const(*m_source))
                if (entry.toMap().value(QStringLiteral("name")).toString().contains(searchString, Qt::CaseInsensitive))
                    filtered.append(entry);
            m_content = filtered;
        }
        refresh();
        return;
    }
    // Drops the searches for earlier texts, and the warm-up if it is still there.
    m_queue.cancelAllOperations();
    VOVovazuduZeridav *database = m_database ? m_database : &VOVovazuduZeridav::sharedManager();
    // The block has to ask about its own operation, which does not exist until fromBlock returns,
    // so it gets a box that is filled afterwards. The box holds a weak pointer, since a strong one
    // would make the operation own itself through its block.
    auto self = std::make_shared<std::weak_ptr<platform::Operation>>();
    QPointer<SearchAutocomplete> guard(this);
    std::weak_ptr<bool> alive = m_alive;
    auto operation = platform::Operation::fromBlock([self, guard, alive, database, searchString] {
        // An operation that no longer exists counts as cancelled.
        const auto cancelled = [self] {
            const auto operation = self->lock();
            return !operation || operation->isCancelled();
        };
        if (cancelled())
            return;
        // The search itself is not told of a cancellation, hence the checks before and after it. A
        // missing result becomes an empty list below.
        const auto found = database->search().getCollectionItemsForSearchString(searchString, false, true, true);
        if (cancelled())
            return;
        QVariantList answer;
        for (const CollectionItemPtr &item : found.value_or(QList<CollectionItemPtr>()))
            answer.append(QVariant::fromValue(item));
        // Keep the operation alive until the main thread has asked whether it was cancelled.
        std::shared_ptr<platform::Operation> held = self->lock();
        // The rows and the table are changed on the main thread only. The operation may have been
        // cancelled while this block was waiting, so that is asked once more there.
        platform::DispatchQueue::main().async([guard, alive, held, answer] {
            if (!alive.lock() || !guard || held->isCancelled())
                return;
            guard->m_content = answer;
            guard->refresh();
        });
    });
    *self = operation;
    // The box must be filled before the operation is queued; a block that started earlier would
    // find it empty and take itself for cancelled.
    m_queue.addOperation(operation);
}

void SearchAutocomplete::refresh()
{
    // m_content has already been replaced by now; without a view there is no table to reload and
    // nothing to lay the label over.
    if (!isViewLoaded())
        return;
    if (m_content.isEmpty()) {
        // The label is made at the first empty result and then reused, being added to the view
        // again or taken off it.
        if (!m_noResultsLabel) {
            m_noResultsLabel = new platform::Label(platform::localized(noTitlesText));
            m_noResultsLabel->setFrame(view()->bounds());
            m_noResultsLabel->setBackgroundColor(Qt::transparent);
            m_noResultsLabel->setTextColor(Qt::gray);
            m_noResultsLabel->setTextAlignment(Qt::AlignCenter);
            m_noResultsLabel->setFont(NamedFonts::labelFont());
        }
        view()->addSubview(m_noResultsLabel);
    } else if (m_noResultsLabel) {
        m_noResultsLabel->removeFromSuperview();
    }
    tableView()->reloadData();
}

QString SearchAutocomplete::textOfElement(const QVariant &element)
{
    if (element.typeId() == QMetaType::QVariantMap && element.toMap().contains(QStringLiteral("name")))
        return element.toMap().value(QStringLiteral("name")).toString();
    // A variant that holds no record converts to a null pointer and falls through to the empty
    // text.
    if (const auto item = element.value<CollectionItemPtr>())
        return item->conclusiveTitle();
    return {};
}

std::optional<std::pair<qsizetype, qsizetype>> SearchAutocomplete::matchRange(const QString &text, const QString &searchString)
{
    // An empty text would be found at position 0 with length 0, so it is reported as no match
    // instead.
    if (searchString.isEmpty())
        return std::nullopt;
    // For "The Alien" and "ali" the result is (4, 3).
    const qsizetype at = text.indexOf(searchString, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return std::make_pair(at, searchString.size());
}

int SearchAutocomplete::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_content.size());
}

platform::TableViewCell *SearchAutocomplete::cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<SearchAutocompleteCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new SearchAutocompleteCell(identifier);
        cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor));
    }
    // While a catalogue search is running, m_searchString is already newer than the rows. A row
    // drawn then is marked for the new text, or left unmarked where that text does not occur.
    const QString text = textOfElement(m_content.value(indexPath.row()));
    cell->setText(text, matchRange(text, m_searchString));
    return cell;
}

void SearchAutocomplete::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (m_hasTarget && m_target && m_action)
        m_action(m_content.value(indexPath.row()));
}
