/*
 * Tracks which cover each cell asked for, and stops a cover's creation once the last cell waiting
 * for it is gone. One table holds requests by cell, a second the waiting cells by cover key, and a
 * counter their total, so all three must change together. A wait ends when its request is
 * answered, delivered, cancelled or replaced.
 */
#include "ui/services/CoverRequests.h"

#include "model/CoverDisplay.h"
#include "platform/views/View.h"

#include <QSet>
#include <utility>

quint64 CoverRequests::add(const platform::View *cell, Request request)
{
    // A cell that asks again must leave its old cover's list first; otherwise delivery of the old
    // key would clear the pending flag of the new request.
    if (const Request *earlier = find(cell); earlier && earlier->pending)
        stopWaiting(cell, earlier->key);
    request.token = ++m_nextToken;
    if (request.pending) {
        m_waiting[request.key].append(cell);
        ++m_pendingCount;
    }
    m_requests.insert(cell, std::move(request));
    return m_nextToken;
}

CoverRequests::Request *CoverRequests::find(const platform::View *cell)
{
    const auto found = m_requests.find(cell);
    return found == m_requests.end() ? nullptr : &found.value();
}

void CoverRequests::stopWaiting(const platform::View *cell, const QString &key)
{
    const auto waiting = m_waiting.find(key);
    if (waiting == m_waiting.end())
        return;
    if (waiting->removeOne(cell))
        --m_pendingCount;
    // Empty lists are dropped, so a key found in m_waiting means that some cell still waits;
    // cancel relies on this.
    if (waiting->isEmpty())
        m_waiting.erase(waiting);
}

void CoverRequests::markAnswered(const platform::View *cell)
{
    Request *request = find(cell);
    if (!request || !request->pending)
        return;
    request->pending = false;
    stopWaiting(cell, request->key);
}

void CoverRequests::cancel(const platform::View *cell)
{
    const auto found = m_requests.constFind(cell);
    if (found == m_requests.constEnd())
        return;
    // Copied because the erase destroys the entry while its key is still needed below.
    const Request request = *found;
    m_requests.erase(found);
    if (!request.pending)
        return;
    stopWaiting(cell, request.key);
    if (m_waiting.contains(request.key))
        return; // another shown cell waits for the same cover
    // By the key asked under: the record's cover may have changed since.
    CoverDisplay::cancelCoverWithKey(request.key);
}

void CoverRequests::cancelAll()
{
    const auto requests = std::exchange(m_requests, {});
    m_waiting.clear();
    m_pendingCount = 0;
    // Two cells pending on one key lead to a single cancel call.
    QSet<QString> cancelled;
    for (const Request &request : requests)
        if (request.pending && !cancelled.contains(request.key)) {
            cancelled.insert(request.key);
            CoverDisplay::cancelCoverWithKey(request.key);
        }
}

QList<const platform::View *> CoverRequests::pendingOutside(const QRectF &visible) const
{
    QList<const platform::View *> cells;
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it)
        if (it->pending && !it.key()->frame().intersects(visible))
            cells.append(it.key());
    return cells;
}

void CoverRequests::markDelivered(const QString &key)
{
    // Taking the whole list means a second delivery of the key finds no cells and subtracts 0.
    const QList<const platform::View *> cells = m_waiting.take(key);
    m_pendingCount -= int(cells.size());
    for (const platform::View *cell : cells)
        if (Request *request = find(cell))
            request->pending = false;
}

int CoverRequests::pendingCount() const
{
    return m_pendingCount;
}
