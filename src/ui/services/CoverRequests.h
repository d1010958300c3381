#pragma once

#include "model/CollectionItem.h"
#include "model/CoverImageType.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace platform {
class View;
}

// The cover requests of a browse controller's cells, one per cell. A request is cancelled with
// the type and size it was made at, and only when no other cell waits for the same cover.
class CoverRequests {
public:
    struct Request {
        CollectionItemPtr item;
        CoverImageType type = CoverImageType::Wall;
        QSizeF size;
        QString key;     // the cover's cache key
        QString section; // the list section the cell showed the record in
        quint64 token = 0;
        bool pending = true; // cleared through markAnswered or markDelivered
    };

    CoverRequests() = default;
    CoverRequests(const CoverRequests &) = delete;
    CoverRequests &operator=(const CoverRequests &) = delete;
    ~CoverRequests() { cancelAll(); }

    // Records the cell's new request and gives it a token of its own.
    quint64 add(const platform::View *cell, Request request);
    Request *find(const platform::View *cell);
    // The request was answered at once (from the memory cache): it waits no more.
    void markAnswered(const platform::View *cell);
    bool contains(const platform::View *cell) const { return m_requests.contains(cell); }
    // Forgets the cell's request and cancels the creation nobody else waits for.
    void cancel(const platform::View *cell);
    void cancelAll();
    // Cells whose request still waits although they lie outside `visible` (their frames and
    // `visible` in the same coordinates).
    QList<const platform::View *> pendingOutside(const QRectF &visible) const;
    void markDelivered(const QString &key);
    int pendingCount() const;

private:
    void stopWaiting(const platform::View *cell, const QString &key);

    QHash<const platform::View *, Request> m_requests;
    // The cells whose request waits, by cover: a scroll step cancels and asks for every cell it
    // passes, so neither may look through all requests.
    QHash<QString, QList<const platform::View *>> m_waiting;
    int m_pendingCount = 0;
    quint64 m_nextToken = 0;
};
