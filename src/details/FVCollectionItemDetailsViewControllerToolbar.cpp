// The details screen's bar buttons: which exist for the device, the mode, the record, its
// owner's permissions and the screen's flags, and in which order.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsCollaborators.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/EventClock.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Toolbar.h"
#include "service/User.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/FVThemeManager.h"

#include <algorithm>
#include <utility>

// Wraps a button in a bar item. The handler is a member function pointer and receives the button
// itself, not the bar item, which is why it takes a View.
platform::BarButtonItem *FVCollectionItemDetailsViewController::makeCheckItem(
    const QString &title, bool selected, int tag, void (FVCollectionItemDetailsViewController::*action)(platform::View *))
{
    auto *button = new platform::Button(platform::Button::Type::System);
    button->setTitle(platform::localized(title));
    // A toggle shows its state: a check mark beside the title while it is on.
    button->setImage(platform::Image::named(QStringLiteral("CollectionItemCheckMark")).withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal),
                     platform::Control::Selected);
    button->setSelected(selected);
    // Measured last, because the size depends on the title, the image and the selected state set
    // above.
    button->sizeToFit();
    button->addAction(platform::Control::TouchUpInside, [this, action](platform::Control *control) { (this->*action)(control); });
    auto *item = new platform::BarButtonItem(button, this);
    item->setTag(tag);
    // Everything recorded here is deleted by the next createButtons call, so no one may keep a raw
    // pointer to it beyond that.
    m_madeItems.append(item);
    return item;
}

// Returns a new item on each call, since every gap in the bar needs an object of its own.
platform::BarButtonItem *FVCollectionItemDetailsViewController::spaceBarButtonItem()
{
    auto *space = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FixedSpace, {}, this);
    // As wide as the screen's side margins together.
    space->setWidth(32);
    m_madeItems.append(space);
    return space;
}

// Builds both sides from the current state, passes them to installButtons and only then drops the
// items of the previous call. It can be run again whenever the record, the mode or a flag changes,
// because nothing is carried over except the three lasting buttons.
void FVCollectionItemDetailsViewController::createButtons()
{
    // Items of the last call go; the scene's three stay.
    const QList<QPointer<platform::BarButtonItem>> previous = std::exchange(m_madeItems, {});
    QList<platform::BarButtonItem *> left;
    // Filled in reading order, from left to right; installButtons turns it round where the bar
    // needs that.
    QList<platform::BarButtonItem *> right;
    // Makes a titled item and records it for later deletion. The tag is what buttonWithTag
    // searches for, and items made without one share the tag 0.
    const auto text = [this](const QString &title, platform::BarButtonItem::Action action, int tag = 0) {
        auto *item = new platform::BarButtonItem(platform::localized(title), platform::BarButtonItem::Style::Plain, std::move(action), this);
        item->setTag(tag);
        m_madeItems.append(item);
        return item;
    };
    const bool tablet = Toolbox::isIPad();

    // Only a modal screen gets its own way out, and not when it is embedded on a tablet. A modal
    // tablet screen that is not embedded shows "Cancel", a modal phone screen "Back".
    if (m_modal && !(m_embededMode && tablet)) {
        auto *back = text(tablet ? QStringLiteral("Cancel") : QStringLiteral("Back"), [this](platform::BarButtonItem *) { getBack(); });
        back->setStyle(tablet ? platform::BarButtonItem::Style::Plain : platform::BarButtonItem::Style::Done);
        left.append(back);
    }

    const CollectionItemPtr item = itemObj();
    // Without a record, or with an offline one, the right side stays empty unless the content mode
    // below fills it.
    if (item && !item->isOffline()) {
        const auto has = [this](qint64 permission) { return ownerSupports(permission); };
        // A tablet has room for a button per action, each followed by a fixed gap. Other devices
        // get a few buttons and one menu for the rest.
        if (m_isInCollection && tablet) {
            if (homeServerOffered()) {
                right << text(QStringLiteral("Convert"), [this](platform::BarButtonItem *b) { addToConverterPressed(b); }, DetailsBarButton::convert)
                      << spaceBarButtonItem();
                right << text(QStringLiteral("Download"), [this](platform::BarButtonItem *b) { downloadPressed(b); }, DetailsBarButton::download)
                      << spaceBarButtonItem();
            }
            // The check mark is on as soon as the record has at least one watched event. Three
            // things must agree before the button exists: the screen's flag, the kind of item and
            // the owner's permission.
            if (m_allowPersonalData && item->isSupportWatched() && has(UserPermissionPersonalData))
                right << makeCheckItem(QStringLiteral("Watched"), !item->value(QStringLiteral("watched_events")).toList().isEmpty(), DetailsBarButton::watched,
                                       &FVCollectionItemDetailsViewController::changeWatchedEventsInPersonalDataDidPress)
                      << spaceBarButtonItem();
            if (m_allowPersonalData && item->isSupportLent() && has(UserPermissionPersonalData))
                right << makeCheckItem(QStringLiteral("Lent"), item->isLentOut(), DetailsBarButton::lent,
                                       &FVCollectionItemDetailsViewController::changeLentInPersonalDataDidPress)
                      << spaceBarButtonItem();
            // Applies to records marked "_personal" and needs the manage permission. Within it,
            // "Edit" further depends on a title form being set in the collaborators, while
            // "Contribute to Service" does not.
            if (item->isSupportPersonalItem() && item->value(QStringLiteral("_personal")).toBool() && has(UserPermissionManage)) {
                if (DetailsCollaborators::shared().titleForm)
                    right << text(QStringLiteral("Edit"), [this](platform::BarButtonItem *b) { editTitleDidPress(b); }) << spaceBarButtonItem();
                right << text(QStringLiteral("Contribute to Service"), [this](platform::BarButtonItem *b) { contributeToServiceDidPress(b); })
                      << spaceBarButtonItem();
            }
            if (has(UserPermissionManage))
                right << text(QStringLiteral("Share"), [this](platform::BarButtonItem *b) { shareSocialDidPress(b); }, DetailsBarButton::share)
                      << spaceBarButtonItem();
            // One of the lasting buttons, so it must not be added to m_madeItems: the next rebuild
            // would delete it.
            right << m_configureBarButtonItem;
            if (has(UserPermissionSocial))
                right << m_inFriendsCollectionBarButtonItem;
            if (item->isRemovable() && m_allowRemove && has(UserPermissionRemove)) {
                // Made directly because the text helper creates only titled items; it therefore
                // has to be recorded for deletion by hand.
                auto *trash = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Trash,
                                                          [this](platform::BarButtonItem *b) { deleteButtonDidPress(b); }, this);
                m_madeItems.append(trash);
                right << trash;
            }
        } else if (m_isInCollection) {
            // Tagged none here, unlike on a tablet, so a search for the watched tag does not find
            // this button.
            if (m_allowPersonalData && item->isSupportWatched() && has(UserPermissionPersonalData))
                right << makeCheckItem(QStringLiteral("Watched"), !item->value(QStringLiteral("watched_events")).toList().isEmpty(), DetailsBarButton::none,
                                       &FVCollectionItemDetailsViewController::changeWatchedEventsInPersonalDataDidPress);
            if (has(UserPermissionSocial))
                right << m_inFriendsCollectionBarButtonItem;
            // Any one of the three permissions is enough for the menu to appear.
            if (has(UserPermissionManage) || has(UserPermissionPersonalData) || has(UserPermissionRemove)) {
                auto *menu = new platform::BarButtonItem(platform::Image::named(QStringLiteral("ActionMenuIcon")),
                                                         platform::BarButtonItem::Style::Plain,
                                                         [this](platform::BarButtonItem *b) { actionButtonDidPress(b); }, this);
                m_madeItems.append(menu);
                right << menu;
            }
        }
        const bool addable = item->isAddable() && has(UserPermissionAdd);
        // For a title in the collection the branches above have already placed the configure and
        // friends buttons, so only the add button is left. Outside the collection none has been
        // placed yet, and all are decided here.
        if (m_isInCollection) {
            if (addable && m_allowAddWhenInCollection)
                right << m_addToCollectionBarButtonItem;
        } else {
            if (tablet)
                right << m_configureBarButtonItem;
            if (has(UserPermissionSocial))
                right << m_inFriendsCollectionBarButtonItem;
            if (addable && m_allowAdd)
                right << m_addToCollectionBarButtonItem;
        }
        // The add button outlives the rebuild, so its tint has to be set both ways: orange when
        // other non-series items share the IMDb id, and nullopt to clear a colour left by an
        // earlier record.
        if (right.contains(m_addToCollectionBarButtonItem.data()))
            m_addToCollectionBarButtonItem->setTintColor(
                item->isThereNonTVSeriesItemsWithSameImdb()
                    ? std::optional<QColor>(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainOrangeColor")))
                    : std::nullopt);
    }

    // This mode replaces the right side with help and done, while the left side stays. The items
    // cleared from the list are still in m_madeItems, so they are deleted at the next rebuild.
    if (m_contentMode == 1) {
        right.clear();
        auto *help = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")), platform::BarButtonItem::Style::Plain,
                                                 [this](platform::BarButtonItem *b) { helpBarButtonItemDidPress(b); }, this);
        auto *done = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done,
                                                 [this](platform::BarButtonItem *b) { actionButtonDoneDidPress(b); }, this);
        m_madeItems << help << done;
        right << help << done;
        UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
        // The first time, help opens by itself after a delay. The flag is stored when the timer is
        // set, so a rebuild during the delay does not start a second one.
        if (!defaults.isDetailsFieldsConfigHelpShown()) {
            defaults.setIsDetailsFieldsConfigHelpShown(true);
            // A rebuild may delete the button before the timer fires. The QPointer is then null
            // instead of dangling, and the handler is called with null.
            QPointer<platform::BarButtonItem> helpItem(help);
            platform::EventClock::singleShot(helpDelayMilliseconds, this, [this, helpItem] { helpBarButtonItemDidPress(helpItem); });
        }
    }

    // The new items must be in place before the old ones go, as the bar still holds the old ones
    // until this call.
    installButtons(left, right);
    // deleteLater waits for the event loop, so an item whose own action led to this rebuild is not
    // destroyed while that action runs. Items already destroyed elsewhere show up as null and are
    // skipped.
    for (const QPointer<platform::BarButtonItem> &old : previous)
        if (old)
            old->deleteLater();
}

// Puts the items in the screen's own toolbar when embedded, otherwise in the navigation item. The
// caller's order is what the user sees in both cases.
void FVCollectionItemDetailsViewController::installButtons(const QList<platform::BarButtonItem *> &left,
                                                           const QList<platform::BarButtonItem *> &right)
{
    if (m_embededMode) {
        // Called for its side effect: it creates m_toolbar, which is used a few lines below.
        currentToolbar();
        QList<platform::BarButtonItem *> items = left;
        // Takes up the free width between the two groups and so pushes the right one to the far
        // edge. It is recorded like the other items and replaced at each rebuild.
        auto *flexible = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this);
        m_madeItems.append(flexible);
        items << flexible << right;
        m_toolbar->setItems(items, true);
        return;
    }
    navigationItem()->setLeftBarButtonItems(left);
    // The bar lays right items out from its right edge.
    QList<platform::BarButtonItem *> reversed = right;
    // For example Watched, Lent, Share becomes Share, Lent, Watched; laid out from the right edge,
    // it reads Watched, Lent, Share again.
    std::reverse(reversed.begin(), reversed.end());
    navigationItem()->setRightBarButtonItems(reversed);
}

// Gives the bar that carries the buttons. When embedded it creates the toolbar on first use;
// otherwise the result is null if there is no navigation controller.
platform::View *FVCollectionItemDetailsViewController::currentToolbar()
{
    if (!m_embededMode) {
        platform::NavigationController *navigation = navigationController();
        return navigation ? navigation->navigationBar() : nullptr;
    }
    if (!m_toolbar) {
        m_toolbar = new platform::Toolbar(view());
        m_toolbar->setFrame(QRectF(0, 0, view()->bounds().width(), 44));
        m_toolbar->setAutoresizingMask(platform::View::FlexibleWidth);
        // Done once, together with the toolbar's creation. The top inset becomes the bar's height
        // of 44 and the other sides keep theirs; the offset of -44 then starts the content at the
        // bar's lower edge instead of behind it.
        QMarginsF inset = collectionView()->contentInset();
        inset.setTop(m_toolbar->frame().height());
        collectionView()->setContentInset(inset);
        collectionView()->setContentOffset(QPointF(0, -m_toolbar->frame().height()));
    }
    return m_toolbar;
}

// Returns the installed items in reading order for both kinds of bar, undoing the reversal made by
// installButtons. Unlike currentToolbar it creates nothing, so an embedded screen without a
// toolbar gives an empty list.
QList<platform::BarButtonItem *> FVCollectionItemDetailsViewController::currentToolbarItems()
{
    if (m_embededMode)
        return m_toolbar ? m_toolbar->items() : QList<platform::BarButtonItem *>{};
    QList<platform::BarButtonItem *> items = navigationItem()->leftBarButtonItems();
    QList<platform::BarButtonItem *> right = navigationItem()->rightBarButtonItems();
    std::reverse(right.begin(), right.end());
    return items + right;
}

// Gives the first button with the tag, or nullptr when the present state has none, so callers must
// check. Spaces are passed over because they are never given a tag of their own and could match by
// their default.
platform::BarButtonItem *FVCollectionItemDetailsViewController::buttonWithTag(int tag) const
{
    // currentToolbarItems is not const, although it only reads; the cast lets this lookup stay
    // const.
    auto *self = const_cast<FVCollectionItemDetailsViewController *>(this);
    for (platform::BarButtonItem *item : self->currentToolbarItems())
        if (item && item->tag() == tag && !item->isSpace())
            return item;
    return nullptr;
}
