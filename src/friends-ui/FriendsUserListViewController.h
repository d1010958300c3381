#pragma once

#include "friends-ui/FriendsAvatarLoading.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class User;

// What the plain friends lists (users found, blocked requests, the friends owning a title) share:
// a table of FriendsUserTableViewCell rows at the movie-row height filling the screen, in the
// screen's theme, whose avatars load while a row shows and are called off when it leaves.
class FriendsUserListViewController : public FVBaseViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit FriendsUserListViewController(QObject *parent = nullptr);

    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

    // The screen's and the table's colours, then the rows again.
    void applicationThemeDidChange() override;

protected:
    // The user a row shows; none for a row out of range.
    virtual std::shared_ptr<User> userAtIndexPath(const platform::IndexPath &path) const = 0;
    // The screen's own views take the new theme here, before the rows reload.
    virtual void listThemeDidChange() {}

    void viewDidLayoutSubviews() override;

    // A row of the screen's theme: a reused one, else a new one that `wire` connects to the
    // screen; its background in the theme's cell colour.
    template <typename Cell>
    Cell *userCell(platform::TableView *table, const std::function<void(Cell *)> &wire = {})
    {
        const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
        auto *cell = dynamic_cast<Cell *>(table->dequeueReusableCell(identifier));
        if (!cell) {
            cell = new Cell(identifier);
            if (wire)
                wire(cell);
        }
        cell->setBackgroundColor(screenThemeColor(ThemeKey::TableViewCellBackgroundColor));
        return cell;
    }

private:
    FriendsAvatarLoading::Requests m_avatarUsers;
};
