/*
 * Keeps a table of cover loads, one entry per cell, so that a load can be found, marked as
 * delivered or stopped. An entry starts in add, turns from pending to delivered by its key, and
 * leaves through cancel or cancelAll. Several cells may wait for one key, so a load is stopped on
 * its item once no pending entry needs it.
 */
#include "collection-ui/CoverRequests.h"

#include "platform/views/View.h"

#include <QSet>
#include <algorithm>
#include <utility>

quint64 CoverRequests::add(const platform::View *cell, Request request)
{
    // Tokens rise by one with each add, so a cell that is asked for again gets a new token and a
    // late answer can be told from the current one.
    request.token = ++m_nextToken;
    m_requests.insert(cell, std::move(request));
    return m_nextToken;
}

// The pointer leads into the table itself, so use it before the next add or cancel.
CoverRequests::Request *CoverRequests::find(const platform::View *cell)
{
    const auto found = m_requests.find(cell);
    return found == m_requests.end() ? nullptr : &found.value();
}

void CoverRequests::cancel(const platform::View *cell)
{
    const auto found = m_requests.constFind(cell);
    if (found == m_requests.constEnd())
        return;
    // Copied because the erase destroys the entry, which must go first or the loop below would
    // find the request itself and never cancel.
    const Request request = *found;
    m_requests.erase(found);
    if (!request.pending)
        return;
    for (const Request &other : std::as_const(m_requests))
        if (other.pending && other.key == request.key)
            return; // another shown cell waits for the same cover
    request.item->cancelLoadImageWithCoverType(request.type, request.size);
}

void CoverRequests::cancelAll()
{
    // The table is emptied before the first cancel call, so whatever that call reaches sees no old
    // entries.
    const auto requests = std::exchange(m_requests, {});
    QSet<QString> cancelled;
    for (const Request &request : requests)
        if (request.pending && !cancelled.contains(request.key)) {
            cancelled.insert(request.key);
            request.item->cancelLoadImageWithCoverType(request.type, request.size);
        }
}

// Only lists the cells, so the caller can cancel them without changing the table during the walk.
// Cells are dereferenced here and must still exist; a cell that just touches the edge of the area
// counts as outside.
QList<const platform::View *> CoverRequests::pendingOutside(const QRectF &visible) const
{
    QList<const platform::View *> cells;
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it)
        if (it->pending && !it.key()->frame().intersects(visible))
            cells.append(it.key());
    return cells;
}

// Entries stay in the table after delivery; a later cancel then drops them without touching the
// load.
void CoverRequests::markDelivered(const QString &key)
{
    for (Request &request : m_requests)
        if (request.key == key)
            request.pending = false;
}

int CoverRequests::pendingCount() const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [](const Request &request) { return request.pending; }));
}
