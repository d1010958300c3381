#pragma once

#include "details/DetailsLinkedScreens.h"
#include "friends-ui/FriendsAvatarLoading.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QStringList>
#include <QVariantMap>

// "In Friends Collections": the friends' copies of a title, grouped by the group each friend
// keeps it in. A row opens the friend's copy in a new details screen.
class InFriendsCollectionViewController : public FVBaseViewController,
                                          public InFriendsCollectionScreen,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double sectionHeaderHeight = 24;
    explicit InFriendsCollectionViewController(QObject *parent = nullptr);

    QVariantMap inFriendCollectionContent() const { return m_content; }
    void setInFriendCollectionContent(const QVariantMap &content) override;

    int numberOfSections(platform::TableView *) override { return int(sections().size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *table, int section) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QStringList sections() const;
    CollectionItemPtr itemAtIndexPath(const platform::IndexPath &path) const;

    QVariantMap m_content;
    FriendsAvatarLoading::Requests m_avatarUsers;
};
