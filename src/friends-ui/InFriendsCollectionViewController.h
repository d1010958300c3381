/*
 * Declares a table screen whose rows come from one content map, handed in through the details
 * screen interface. sections() supplies the section count, so a section index is a position in
 * that list, and the row, header and item lookups have to read it in the same order.
 */
#pragma once

#include "details/DetailsLinkedScreens.h"
#include "friends-ui/FriendsUserListViewController.h"

#include <QStringList>
#include <QVariantMap>

// "In Friends Collections": the friends' copies of a title, grouped by the group each friend
// keeps it in. A row opens the friend's copy in a new details screen.
class InFriendsCollectionViewController : public FriendsUserListViewController, public InFriendsCollectionScreen {
    Q_OBJECT
public:
    static constexpr double sectionHeaderHeight = 24;
    explicit InFriendsCollectionViewController(QObject *parent = nullptr);

    // Returns a copy, so editing the result changes nothing on screen; new content has to go
    // through the setter.
    QVariantMap inFriendCollectionContent() const { return m_content; }
    void setInFriendCollectionContent(const QVariantMap &content) override;

    // The list is returned by value and asked for again on each call, so the count follows the
    // current content.
    int numberOfSections(platform::TableView *) override { return int(sections().size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::shared_ptr<User> userAtIndexPath(const platform::IndexPath &path) const override;
    void listThemeDidChange() override;

private:
    QStringList sections() const;
    CollectionItemPtr itemAtIndexPath(const platform::IndexPath &path) const;

    QVariantMap m_content;
};
