#pragma once

#include <QMetaType>
#include <QString>

// One letter section of a friend's collection: its title, its number of titles and the running
// total up to and including it, by which pages of the collection are found.
class FriendsCollectionSection {
public:
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    qint64 count() const { return m_count; }
    void setCount(qint64 count) { m_count = count; }
    qint64 lastSectionIndex() const { return m_lastSectionIndex; }
    void setLastSectionIndex(qint64 index) { m_lastSectionIndex = index; }

private:
    QString m_title;
    qint64 m_count = 0;
    qint64 m_lastSectionIndex = 0;
};

using FriendsCollectionSectionList = QList<FriendsCollectionSection>;
Q_DECLARE_METATYPE(FriendsCollectionSection)
