// The details screen's bar buttons and the actions that need only a sheet: the phone's action
// menu, Share, Configure and the home server.

#include "details/DetailsToolbar.h"

#include "details/DetailsScreenKinds.h"
#include "details/DetailsTexts.h"
#include "friends/SocialService.h"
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
#include "homeserver/DownloadsManager.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/JobOverwriteQuestion.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <optional>
#include <utility>

// The host callbacks are moved in and used for everything the toolbar asks of the screen; its own
// state is just the items it made and the embedded toolbar. The three items made here are parented
// to this object and stay out of m_madeItems, so createButtons can install or omit them on each
// run without deleting them.
DetailsToolbar::DetailsToolbar(FVBaseViewController *screen, Host host) : m_screen(screen), m_host(std::move(host))
{
    // The three bar items the scene provides; they live as long as the screen.
    m_configureBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("SettingsIcon")),
                                                           platform::BarButtonItem::Style::Plain,
                                                           [this](platform::BarButtonItem *item) { configureDetailsDidPress(item); }, this);
    // The tag lets configureDetailsDidPress find this item through buttonWithTag and anchor its
    // sheet there.
    m_configureBarButtonItem->setTag(DetailsBarButton::configure);
    // Made with an empty action and no tag; code outside reaches it through
    // inFriendsCollectionBarButtonItem().
    m_inFriendsCollectionBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("MainMenuFriendsIcon")),
                                                                     platform::BarButtonItem::Style::Plain, {}, this);
    m_addToCollectionBarButtonItem = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Add,
                                                                 [this](platform::BarButtonItem *item) { m_host.perform(Action::add, item); }, this);
}

DetailsToolbar::~DetailsToolbar() = default;

platform::Toolbar *DetailsToolbar::embeddedToolbar() const
{
    // Null until currentToolbar() has run once in embedded mode.
    return m_toolbar;
}

platform::BarButtonItem *DetailsToolbar::addToCollectionBarButtonItem() const
{
    return m_addToCollectionBarButtonItem;
}

platform::BarButtonItem *DetailsToolbar::inFriendsCollectionBarButtonItem() const
{
    return m_inFriendsCollectionBarButtonItem;
}

platform::BarButtonItem *DetailsToolbar::configureBarButtonItem() const
{
    return m_configureBarButtonItem;
}

// The title is localized here, so callers pass the untranslated key. The item goes into
// m_madeItems, which is how the next createButtons run knows to dispose of it; an item made
// without this would stay alive as long as the toolbar.
platform::BarButtonItem *DetailsToolbar::textItem(const QString &title, std::function<void(platform::BarButtonItem *)> action, int tag)
{
    auto *item = new platform::BarButtonItem(platform::localized(title), platform::BarButtonItem::Style::Plain, std::move(action), this);
    item->setTag(tag);
    m_madeItems.append(item);
    return item;
}

// A text item whose tap is handed to the screen through perform, with the item itself as sender so
// that the screen can anchor a sheet or an editor to it.
platform::BarButtonItem *DetailsToolbar::actionItem(const QString &title, Action action, int tag)
{
    return textItem(title, [this, action](platform::BarButtonItem *sender) { m_host.perform(action, sender); }, tag);
}

// A bar item wrapping a button, because the check mark belongs to the button's selected state. The
// state is a snapshot taken when the item is built: nothing in this class flips it on a tap, so
// the mark follows the record when createButtons builds the item anew.
platform::BarButtonItem *DetailsToolbar::makeCheckItem(const QString &title, bool selected, int tag, Action action)
{
    auto *button = new platform::Button(platform::Button::Type::System);
    button->setTitle(platform::localized(title));
    // A toggle shows its state: a check mark beside the title while it is on.
    button->setImage(platform::Image::named(QStringLiteral("CollectionItemCheckMark")).withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal),
                     platform::Control::Selected);
    button->setSelected(selected);
    // Sized after the title, image and selection are set, so that the measured width can take all
    // of them into account.
    button->sizeToFit();
    auto *item = new platform::BarButtonItem(button, this);
    // The button reports itself as a control, while perform expects the bar item; the lambda
    // therefore keeps the item. The pointer is guarded and turns null if the item is deleted
    // first.
    QPointer<platform::BarButtonItem> sender(item);
    button->addAction(platform::Control::TouchUpInside, [this, action, sender](platform::Control *) { m_host.perform(action, sender); });
    item->setTag(tag);
    m_madeItems.append(item);
    return item;
}

platform::BarButtonItem *DetailsToolbar::spaceBarButtonItem()
{
    auto *space = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FixedSpace, {}, this);
    // As wide as the screen's side margins together.
    space->setWidth(32);
    m_madeItems.append(space);
    return space;
}

// Rebuilds the bar from a fresh State: the back button on the left, then the right side by device,
// collection membership, permissions and flags, then the fields edit mode, which replaces the
// right side. Both lists are kept in left-to-right order; installButtons adapts them to the bar in
// use. Call it again after anything in State changes, since the items don't update themselves.
void DetailsToolbar::createButtons()
{
    // Items of the last call go; the scene's three stay.
    const QList<QPointer<platform::BarButtonItem>> previous = std::exchange(m_madeItems, {});
    QList<platform::BarButtonItem *> left;
    QList<platform::BarButtonItem *> right;
    const State state = m_host.state();
    const bool tablet = Toolbox::isIPad();

    // A modal screen needs a way out, except when embedded on the tablet. Embedded on the phone it
    // still gets Back, and a modal tablet screen that isn't embedded gets Cancel.
    if (state.modal && !(state.embedded && tablet)) {
        auto *back = actionItem(tablet ? QStringLiteral("Cancel") : QStringLiteral("Back"), Action::back);
        back->setStyle(tablet ? platform::BarButtonItem::Style::Plain : platform::BarButtonItem::Style::Done);
        left.append(back);
    }

    const CollectionItemPtr &item = state.item;
    // Without a record, or with an offline one, the right side stays empty unless the fields are
    // being edited.
    if (item && !item->isOffline()) {
        // Permissions are asked of the record's owner, through the host, each time one is needed.
        const auto has = [this](qint64 permission) { return m_host.ownerSupports(permission); };
        // On the tablet each action gets its own button, with a fixed space after the text and
        // check items. The phone has less room and, in the branch below, gathers most of these
        // actions in one menu.
        if (state.inCollection && tablet) {
            if (homeServerOffered()) {
                right << textItem(QStringLiteral("Convert"), [this](platform::BarButtonItem *b) { addToConverterPressed(b); }, DetailsBarButton::convert)
                      << spaceBarButtonItem();
                right << textItem(QStringLiteral("Download"), [this](platform::BarButtonItem *b) { downloadPressed(b); }, DetailsBarButton::download)
                      << spaceBarButtonItem();
            }
            // Watched counts as on when the record holds at least one entry in watched_events; an
            // absent or empty list gives an unchecked button.
            if (state.allowPersonalData && item->isSupportWatched() && has(UserPermissionPersonalData))
                right << makeCheckItem(QStringLiteral("Watched"), !item->value(QStringLiteral("watched_events")).toList().isEmpty(), DetailsBarButton::watched,
                                       Action::watched)
                      << spaceBarButtonItem();
            if (state.allowPersonalData && item->isSupportLent() && has(UserPermissionPersonalData))
                right << makeCheckItem(QStringLiteral("Lent"), item->isLentOut(), DetailsBarButton::lent, Action::lent)
                      << spaceBarButtonItem();
            if (item->isSupportPersonalItem() && item->value(QStringLiteral("_personal")).toBool() && has(UserPermissionManage)) {
                // Edit needs the titleForm collaborator to be set, while Contribute to Service
                // depends on the personal flag and the manage permission alone. actionMenuEntries
                // applies the same conditions for the phone, so change both together.
                if (DetailsCollaborators::shared().titleForm)
                    right << actionItem(QStringLiteral("Edit"), Action::editTitle) << spaceBarButtonItem();
                right << actionItem(QStringLiteral("Contribute to Service"), Action::contribute)
                      << spaceBarButtonItem();
            }
            if (has(UserPermissionManage))
                right << textItem(QStringLiteral("Share"), [this](platform::BarButtonItem *b) { shareSocialDidPress(b); }, DetailsBarButton::share)
                      << spaceBarButtonItem();
            // Configure takes no permission, since it concerns the order of fields and sections.
            // It is one of the lasting items and must not be added to m_madeItems.
            right << m_configureBarButtonItem;
            if (has(UserPermissionSocial))
                right << m_inFriendsCollectionBarButtonItem;
            // Three conditions must agree before removal is offered: the record, the screen's flag
            // and the owner's permission. actionButtonDidPress repeats the test for the phone's
            // Delete entry.
            if (item->isRemovable() && state.allowRemove && has(UserPermissionRemove)) {
                auto *trash = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Trash,
                                                          [this](platform::BarButtonItem *b) { m_host.perform(Action::remove, b); }, this);
                // Items built without the helpers have to be recorded by hand, or the next run
                // would not dispose of them.
                m_madeItems.append(trash);
                right << trash;
            }
        } else if (state.inCollection) {
            if (state.allowPersonalData && item->isSupportWatched() && has(UserPermissionPersonalData))
                right << makeCheckItem(QStringLiteral("Watched"), !item->value(QStringLiteral("watched_events")).toList().isEmpty(), DetailsBarButton::none,
                                       Action::watched);
            if (has(UserPermissionSocial))
                right << m_inFriendsCollectionBarButtonItem;
            // The menu button appears when the owner grants at least one of these permissions.
            // With the social permission alone the phone shows the friends item and no menu.
            if (has(UserPermissionManage) || has(UserPermissionPersonalData) || has(UserPermissionRemove)) {
                auto *menu = new platform::BarButtonItem(platform::Image::named(QStringLiteral("ActionMenuIcon")),
                                                         platform::BarButtonItem::Style::Plain,
                                                         [this](platform::BarButtonItem *b) { actionButtonDidPress(b); }, this);
                m_madeItems.append(menu);
                right << menu;
            }
        }
        const bool addable = item->isAddable() && has(UserPermissionAdd);
        // Adding a record that is already in the collection needs its own flag,
        // allowAddWhenInCollection, which is off by default; otherwise allowAdd decides, which is
        // on by default.
        if (state.inCollection) {
            if (addable && state.allowAddWhenInCollection)
                right << m_addToCollectionBarButtonItem;
        } else {
            // Outside the collection the phone gets no Configure button, as it is reached there
            // through the action menu, which belongs to records in the collection.
            if (tablet)
                right << m_configureBarButtonItem;
            if (has(UserPermissionSocial))
                right << m_inFriendsCollectionBarButtonItem;
            if (addable && state.allowAdd)
                right << m_addToCollectionBarButtonItem;
        }
        // The add item outlives the record it was last shown for, so the tint is set in both
        // cases: orange when the record reports other items with the same IMDb identity, and
        // nullopt to clear an orange left by an earlier record.
        if (right.contains(m_addToCollectionBarButtonItem.data()))
            m_addToCollectionBarButtonItem->setTintColor(
                item->isThereNonTVSeriesItemsWithSameImdb()
                    ? std::optional<QColor>(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainOrangeColor))
                    : std::nullopt);
    }

    // While fields are edited, Help and Done take the place of all the right items, whatever the
    // record allows. The items dropped from the list remain in m_madeItems and are disposed of by
    // the next run; the left side is kept.
    if (state.editingFields) {
        right.clear();
        auto *help = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")), platform::BarButtonItem::Style::Plain,
                                                 [this](platform::BarButtonItem *b) { m_host.perform(Action::help, b); }, this);
        auto *done = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done,
                                                 [this](platform::BarButtonItem *b) { m_host.perform(Action::done, b); }, this);
        m_madeItems << help << done;
        right << help << done;
        TitleDefaultsSettings &defaults = TitleDefaultsSettings::shared();
        if (!defaults.isDetailsFieldsConfigHelpShown()) {
            // The flag is stored before the timer starts, so a second createButtons within the
            // delay doesn't schedule the help twice.
            defaults.setIsDetailsFieldsConfigHelpShown(true);
            // Another createButtons run during the delay may delete this help item; the guarded
            // pointer then passes null as sender instead of a dangling one.
            QPointer<platform::BarButtonItem> helpItem(help);
            platform::EventClock::singleShot(helpDelayMilliseconds, this, [this, helpItem] { m_host.perform(Action::help, helpItem); });
        }
    }

    // The new items go in before the old ones are released, so the bar doesn't hold deleted items.
    // deleteLater puts the deletion off until control returns to the event loop, which matters
    // when this run was started by a tap on one of the old buttons.
    installButtons(left, right);
    for (const QPointer<platform::BarButtonItem> &old : previous)
        if (old)
            old->deleteLater();
}

void DetailsToolbar::installButtons(const QList<platform::BarButtonItem *> &left,
                                                           const QList<platform::BarButtonItem *> &right)
{
    if (m_host.state().embedded) {
        // Called for its side effect: it makes m_toolbar if there is none yet, and the setItems
        // call below relies on that.
        currentToolbar();
        QList<platform::BarButtonItem *> items = left;
        // The flexible space takes up the free width and pushes the right items to the far edge. A
        // toolbar lays its items out from left to right, so here the right list isn't reversed.
        auto *flexible = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this);
        m_madeItems.append(flexible);
        items << flexible << right;
        m_toolbar->setItems(items, true);
        return;
    }
    m_screen->navigationItem()->setLeftBarButtonItems(left);
    // The bar lays right items out from its right edge.
    QList<platform::BarButtonItem *> reversed = right;
    // For example, Share, space, Configure is handed over as Configure, space, Share; the bar puts
    // Configure at its right edge and Share to the left of it, which restores the intended order.
    std::reverse(reversed.begin(), reversed.end());
    m_screen->navigationItem()->setRightBarButtonItems(reversed);
}

platform::View *DetailsToolbar::currentToolbar()
{
    if (!m_host.state().embedded) {
        // Outside embedded mode the result is null when the host has no navigation controller, so
        // callers must check it.
        platform::NavigationController *navigation = m_host.navigationController();
        return navigation ? navigation->navigationBar() : nullptr;
    }
    // Made on first use and then kept. As m_toolbar is a guarded pointer, a toolbar deleted
    // elsewhere reads as null and is made anew by the next call.
    if (!m_toolbar) {
        m_toolbar = new platform::Toolbar(m_screen->view());
        m_toolbar->setFrame(QRectF(0, 0, m_screen->view()->bounds().width(), 44));
        m_toolbar->setAutoresizingMask(platform::View::FlexibleWidth);
        platform::CollectionView *collection = m_screen->collectionView();
        QMarginsF inset = collection->contentInset();
        // The toolbar lies over the top of the collection view, so the content has to start below
        // it. Just the top inset is replaced and the other sides are kept. With the height of 44
        // the offset becomes -44, which puts the content's origin right under the toolbar; the
        // inset alone would not set the scroll position.
        inset.setTop(m_toolbar->frame().height());
        collection->setContentInset(inset);
        collection->setContentOffset(QPointF(0, -m_toolbar->frame().height()));
    }
    return m_toolbar;
}

QList<platform::BarButtonItem *> DetailsToolbar::currentToolbarItems()
{
    // Unlike currentToolbar(), this doesn't make the toolbar: before it exists the list is empty.
    if (m_host.state().embedded)
        return m_toolbar ? m_toolbar->items() : QList<platform::BarButtonItem *>{};
    QList<platform::BarButtonItem *> items = m_screen->navigationItem()->leftBarButtonItems();
    QList<platform::BarButtonItem *> right = m_screen->navigationItem()->rightBarButtonItems();
    // Undoes the reversal done by installButtons, so that both modes give the items in the order
    // seen on screen.
    std::reverse(right.begin(), right.end());
    return items + right;
}

// Searches the installed items from left to right and skips spaces. Null means that no such button
// is shown now, and the callers pass that on as a sheet without an anchor.
platform::BarButtonItem *DetailsToolbar::buttonWithTag(int tag) const
{
    // The cast is needed because currentToolbarItems() isn't const; it only reads, so the object
    // stays unchanged.
    auto *self = const_cast<DetailsToolbar *>(this);
    for (platform::BarButtonItem *item : self->currentToolbarItems())
        if (item && item->tag() == tag && !item->isSpace())
            return item;
    return nullptr;
}

// ---- the action menu

QStringList DetailsToolbar::actionMenuEntries() const
{
    // The texts returned are already localized, and actionButtonDidPress recognizes a choice by
    // comparing these same texts. An entry added or reworded here needs the matching change there.
    // With just the manage permission, no home server and a record that is neither personal nor
    // lendable, the result is the two Share entries and Configure. Delete isn't listed, as it is
    // passed separately as the destructive button.
    const State state = m_host.state();
    const CollectionItemPtr &item = state.item;
    QStringList entries;
    if (!item)
        return entries;
    const bool manage = m_host.ownerSupports(UserPermissionManage);
    if (homeServerOffered())
        entries << detailsText("Convert") << detailsText("Download");
    if (item->isSupportPersonalItem() && item->value(QStringLiteral("_personal")).toBool() && manage) {
        if (DetailsCollaborators::shared().titleForm)
            entries << detailsText("Edit");
        entries << detailsText("Contribute to Service");
    }
    if (state.allowPersonalData && item->isSupportLent() && m_host.ownerSupports(UserPermissionPersonalData))
        entries << (item->isLentOut() ? detailsText("Lent Returned") : detailsText("Loan To"));
    if (manage)
        entries << detailsText("Share on Facebook") << detailsText("Share on Twitter");
    entries << detailsText("Configure");
    return entries;
}

bool DetailsToolbar::homeServerOffered() const
{
    // Convert and Download are offered together or not at all: all three collaborator functions
    // must be set, although converting uses just homeServerRequest. The tablet's buttons and the
    // phone's menu both rely on this test.
    const CollectionItemPtr item = m_host.state().item;
    const DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    return item && item->isSupportServer() && DownloadsManager::sharedManager().enabled() && m_host.ownerSupports(UserPermissionManage)
        && collaborators.homeServerRequest && collaborators.downloadOptions && collaborators.addDownload;
}

void DetailsToolbar::actionButtonDidPress(platform::BarButtonItem *)
{
    const State state = m_host.state();
    const CollectionItemPtr &item = state.item;
    if (!item)
        return;
    // A sheet or editor still open is closed first, because only one may be shown at a time.
    m_host.removeCurrentSheets();
    // Decided once, when the sheet opens, and captured by the handler, so that the handler's test
    // agrees with the sheet that was built. An empty destructive title stands for no Delete
    // button.
    const bool removable = item->isRemovable() && state.allowRemove && m_host.ownerSupports(UserPermissionRemove);
    m_host.showSheet({}, removable ? detailsText("Delete") : QString(), actionMenuEntries(), nullptr,
                    [this, removable](qint64 index, FVActionSheetViewController *sheet) {
                        // Delete is recognized by its index and handled before the titles are
                        // compared.
                        if (removable && index == sheet->destructiveButtonIndex()) {
                            m_host.perform(Action::remove, nullptr);
                            return;
                        }
                        // The entries vary with the record, so an index has no fixed meaning; the
                        // title identifies the choice. Both lending texts lead to the same action,
                        // as they are two states of one entry.
                        const QString chosen = sheet->buttonTitleAtIndex(index);
                        if (chosen == detailsText("Convert"))
                            addToConverterPressed(nullptr);
                        else if (chosen == detailsText("Download"))
                            downloadPressed(nullptr);
                        else if (chosen == detailsText("Edit"))
                            m_host.perform(Action::editTitle, nullptr);
                        else if (chosen == detailsText("Contribute to Service"))
                            m_host.perform(Action::contribute, nullptr);
                        else if (chosen == detailsText("Lent Returned") || chosen == detailsText("Loan To"))
                            m_host.perform(Action::lentFromMenu, nullptr);
                        else if (chosen == detailsText("Share on Facebook"))
                            shareFacebookDidPress(nullptr);
                        else if (chosen == detailsText("Share on Twitter"))
                            shareTwitterDidPress(nullptr);
                        else if (chosen == detailsText("Configure"))
                            configureDetailsDidPress(nullptr);
                    });
}

// ---- Share and Configure

void DetailsToolbar::shareSocialDidPress(platform::BarButtonItem *)
{
    m_host.removeCurrentSheets();
    // The sheet has no destructive button, and the handler depends on the order of the two
    // entries: 0 is Facebook and 1 is Twitter. Reordering the list means changing the handler too.
    m_host.showSheet(detailsText("Share"), {}, {detailsText("Facebook"), detailsText("Twitter")}, buttonWithTag(DetailsBarButton::share),
                    [this](qint64 index, FVActionSheetViewController *) {
                        if (index == 0)
                            shareFacebookDidPress(nullptr);
                        else if (index == 1)
                            shareTwitterDidPress(nullptr);
                    });
}

void DetailsToolbar::shareFacebookDidPress(platform::BarButtonItem *)
{
    // The record is read from the host at the moment of the call, not when the sheet was opened;
    // with no record nothing is posted.
    if (const CollectionItemPtr item = m_host.state().item)
        SocialService::postToSocialWithCollectionItem(item, QStringLiteral("SocialPostTypeShareTitleF"), {});
}

void DetailsToolbar::shareTwitterDidPress(platform::BarButtonItem *)
{
    if (const CollectionItemPtr item = m_host.state().item)
        SocialService::postToSocialWithCollectionItem(item, QStringLiteral("SocialPostTypeShareTitleT"), {});
}

void DetailsToolbar::configureDetailsDidPress(platform::BarButtonItem *)
{
    m_host.removeCurrentSheets();
    // As with Share, the handler goes by position: 0 asks for the fields order, 1 for the sections
    // order. The anchor is looked up on the tablet only, since the phone opens this from its
    // action menu.
    m_host.showSheet(detailsText("Configure"), {}, {detailsText("Fields Order"), detailsText("Sections Order")},
                    Toolbox::isIPad() ? buttonWithTag(DetailsBarButton::configure) : nullptr, [this](qint64 index, FVActionSheetViewController *) {
                        if (index == 0)
                            m_host.perform(Action::fieldsOrder, nullptr);
                        else if (index == 1)
                            m_host.perform(Action::sectionsOrder, nullptr);
                    });
}

// Sends the title to the home server's converter. If the server answers that the job exists, the
// user is asked about overwriting it, and on agreement the request is sent again with the
// parameters the question hands back.
void DetailsToolbar::addToConverterPressed(platform::BarButtonItem *)
{
    const CollectionItemPtr item = m_host.state().item;
    const DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    if (!item || !collaborators.homeServerRequest)
        return;
    constexpr int addTitleToConverter = 28;
    // The callbacks capture this copied id and neither the toolbar nor the record, so a late
    // answer doesn't depend on the screen still being there.
    const QString serviceId = item->serviceId();
    collaborators.homeServerRequest(
        addTitleToConverter, {{QStringLiteral("webserviceid"), serviceId}}, true,
        [serviceId](const QVariant &, const std::optional<platform::Error> &error) {
            if (!error)
                return;
            // The status value "exists" is the one failure that leads to a question; other errors
            // go straight to an alert.
            if (error->userInfo().value(QStringLiteral("status")).toString() != QLatin1String("exists")) {
                ErrorAlert::showInAlertView(*error);
                return;
            }
            askToOverwriteJob(addTitleToConverter, {{QStringLiteral("webserviceid"), serviceId}},
                              [](int command, const QVariantMap &params) {
                                  // The collaborator is looked up again when the user answers, and
                                  // may be unset by then.
                                  if (const auto &request = DetailsCollaborators::shared().homeServerRequest)
                                      request(command, params, false, {});
                              });
        });
}

// Fetches the download options and acts on their number: none gives an alert, a single one is
// added at once, and several open a sheet to choose from. A missing answer ends the action without
// a message here.
void DetailsToolbar::downloadPressed(platform::BarButtonItem *)
{
    const CollectionItemPtr item = m_host.state().item;
    if (!item || !DetailsCollaborators::shared().downloadOptions)
        return;
    m_host.removeCurrentSheets();
    m_host.showProgress(detailsText("Connecting..."));
    const QString serviceId = item->serviceId();
    // The answer can arrive after the toolbar has been destroyed; the guard turns null then, and
    // the callback leaves before touching the host.
    QPointer<DetailsToolbar> guard(this);
    DetailsCollaborators::shared().downloadOptions(serviceId, false, [guard, serviceId](const std::optional<QVariantList> &options) {
        if (!guard)
            return;
        // Hidden before the answer is examined, so the progress overlay goes away on each of the
        // paths below, including the one without options.
        guard->m_host.hideProgress();
        if (!options)
            return;
        if (options->isEmpty()) {
            CustomAlertController::makeWithTitle(detailsText("Downloads"), detailsText("No download options found"))->show();
            return;
        }
        const auto &add = DetailsCollaborators::shared().addDownload;
        if (options->size() == 1) {
            if (add)
                add(options->first().toMap());
            return;
        }
        QStringList names;
        for (const QVariant &option : *options)
            names << option.toMap().value(QStringLiteral("Name")).toString();
        // The names are the sheet's only entries, so the index given to the handler is also the
        // position in names. The handler keeps its own copy of the list, as options is gone by the
        // time the user chooses.
        guard->m_host.showSheet({}, {}, names, Toolbox::isIPad() ? guard->buttonWithTag(DetailsBarButton::download) : nullptr,
                               [guard, serviceId, names](qint64 index, FVActionSheetViewController *) {
                                   // value() gives an empty string for an index outside the list,
                                   // where at() would not be allowed.
                                   const QString chosen = names.value(int(index));
                                   // Asked again: the list may have changed meanwhile, so the choice
                                   // is found by its name, not by its place.
                                   DetailsCollaborators::shared().downloadOptions(
                                       serviceId, false, [guard, chosen](const std::optional<QVariantList> &again) {
                                           if (!again)
                                               return;
                                           // If the sheet showed A and B, the user chose B and the
                                           // new list is B and C, then B is added although its
                                           // place moved from 1 to 0. The map passed on comes from
                                           // the new list, so it carries the current data.
                                           for (const QVariant &option : *again)
                                               if (option.toMap().value(QStringLiteral("Name")).toString() == chosen) {
                                                   if (const auto &add = DetailsCollaborators::shared().addDownload)
                                                       add(option.toMap());
                                                   return;
                                               }
                                           // Reached when no name in the new list matches, which
                                           // means the option disappeared while the sheet was
                                           // open.
                                           CustomAlertController::makeWithTitle(
                                               detailsText("Downloads"), detailsText("The chosen download option is no longer available"))
                                               ->show();
                                       });
                               });
    });
}

