#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>
#include <utility>

namespace platform {

template <typename T>
class PagedArray;

// Told of every read before the element is returned, so the owner can fetch the pages around it.
template <typename T>
class PagedArrayDelegate {
public:
    virtual ~PagedArrayDelegate() = default;
    virtual void pagedArrayWillAccessIndex(PagedArray<T> &array, qint64 index) = 0;
};

// A fixed-length list whose elements arrive a whole page at a time. Pages are numbered from 1;
// an element of a page not given yet reads as the null marker, a default-made T (an empty
// pointer for the pointer types this holds).
template <typename T>
class PagedArray {
public:
    PagedArray(qint64 count, qint64 pageSize) : m_count(qMax<qint64>(0, count)), m_pageSize(qMax<qint64>(1, pageSize)) {}

    qint64 count() const { return m_count; }
    qint64 pageSize() const { return m_pageSize; }
    qint64 numberOfPages() const { return (m_count + m_pageSize - 1) / m_pageSize; }

    void setDelegate(PagedArrayDelegate<T> *delegate) { m_delegate = delegate; }
    PagedArrayDelegate<T> *delegate() const { return m_delegate; }

    // The page holding `index`; 0 for a position outside the array.
    qint64 pageForIndex(qint64 index) const
    {
        if (index < 0 || index >= m_count)
            return 0;
        return index / m_pageSize + 1;
    }
    qint64 firstIndexOfPage(qint64 page) const { return (page - 1) * m_pageSize; }
    // The number of elements on `page`: a whole page but for the last; 0 for a page outside.
    qint64 sizeOfPage(qint64 page) const
    {
        if (page < 1 || page > numberOfPages())
            return 0;
        return qMin(m_pageSize, m_count - firstIndexOfPage(page));
    }

    bool isPageLoaded(qint64 page) const { return m_pages.contains(page); }
    QList<qint64> loadedPages() const { return m_pages.keys(); }

    // Takes exactly the elements of one page. A page of another size or outside the array is
    // refused (false) and the array is left as it was.
    bool setObjectsForPage(qint64 page, QList<T> objects)
    {
        const qint64 size = sizeOfPage(page);
        if (size == 0 || objects.size() != size)
            return false;
        m_pages.insert(page, std::move(objects));
        return true;
    }

    // Reports the read to the delegate first; the null marker while the element's page is
    // missing or for a position outside the array (which is not reported).
    T objectAtIndex(qint64 index)
    {
        const qint64 page = pageForIndex(index);
        if (page == 0)
            return T{};
        if (m_delegate)
            m_delegate->pagedArrayWillAccessIndex(*this, index);
        // The delegate may have given pages meanwhile; look the page up only now.
        const auto it = m_pages.constFind(page);
        if (it == m_pages.constEnd())
            return T{};
        return it->at(index - firstIndexOfPage(page));
    }

private:
    qint64 m_count;
    qint64 m_pageSize;
    PagedArrayDelegate<T> *m_delegate = nullptr;
    QHash<qint64, QList<T>> m_pages;
};

} // namespace platform
