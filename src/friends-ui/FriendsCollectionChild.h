#pragma once

#include "friends/FriendsCollectionSection.h"
#include "model/CollectionItem.h"
#include "platform/views/IndexPath.h"

#include <QList>
#include <QMarginsF>
#include <optional>

namespace platform {
class RefreshControl;
class ViewController;
} // namespace platform

// What the wall and the list ask of the friend collection screen, which answers from its data
// provider. A title whose page has not arrived reads as null.
class FriendsCollectionChildDelegate {
public:
    virtual ~FriendsCollectionChildDelegate() = default;
    virtual std::optional<FriendsCollectionSectionList> friendCollectionSections() const = 0;
    virtual CollectionItemPtr collectionItemAtIndexPath(const platform::IndexPath &path) = 0;
    virtual void childViewControllerDidSelectItemAtIndexPath(platform::ViewController *child, const platform::IndexPath &path) = 0;
};

// What the screen asks of its wall or list, so it can switch between them freely.
class FriendsCollectionChildInterface {
public:
    // View types as stored in the settings.
    enum ViewType : quint64 { Wall = 0, BigList = 1, SmallList = 2 };

    virtual ~FriendsCollectionChildInterface() = default;
    virtual void reloadData() = 0;
    virtual void reloadDataForIndexPaths(const QList<platform::IndexPath> &paths) = 0;
    virtual void scrollToSectionIndex(qint64 index) = 0;
    virtual void scrollToTopAnimated(bool animated) = 0;
    virtual void updateIndexViewWidth(double width) = 0;
    virtual void addRefreshControl(platform::RefreshControl *control) = 0;
    virtual QMarginsF scrollViewInsets() const = 0;
    virtual void updateScrollViewInsets(const QMarginsF &insets) = 0;
    FriendsCollectionChildDelegate *childDelegate() const { return m_childDelegate; }
    void setChildDelegate(FriendsCollectionChildDelegate *delegate) { m_childDelegate = delegate; }
    quint64 viewType() const { return m_viewType; }
    virtual void setViewType(quint64 viewType) { m_viewType = viewType; }

    // The delegate's sections, none without a delegate.
    std::optional<FriendsCollectionSectionList> friendCollectionSections() const
    {
        return m_childDelegate ? m_childDelegate->friendCollectionSections() : std::nullopt;
    }
    bool isHeaderHidden() const
    {
        const auto sections = friendCollectionSections();
        return !sections || sections->size() < 2;
    }
    int sectionCount() const
    {
        const auto sections = friendCollectionSections();
        return sections ? int(sections->size()) : 0;
    }
    int itemCountInSection(int section) const
    {
        const auto sections = friendCollectionSections();
        return sections && section >= 0 && section < sections->size() ? int(sections->at(section).count()) : 0;
    }
    QString sectionTitle(int section) const
    {
        const auto sections = friendCollectionSections();
        return sections && section >= 0 && section < sections->size() ? sections->at(section).title() : QString();
    }
    CollectionItemPtr collectionItemAtIndexPath(const platform::IndexPath &path) const
    {
        return m_childDelegate ? m_childDelegate->collectionItemAtIndexPath(path) : nullptr;
    }

private:
    FriendsCollectionChildDelegate *m_childDelegate = nullptr;
    quint64 m_viewType = Wall;
};
