#pragma once

#include "model/CollectionItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class FVActionSheetViewController;
class FVBaseViewController;

namespace platform {
class BarButtonItem;
class NavigationController;
class Toolbar;
class View;
} // namespace platform

// The details screen's bar buttons (which exist for the device, the mode, the record, its
// owner's permissions and the screen's flags, and in which order), the phone's action menu, and
// the actions that need nothing of the screen but a sheet: Share, Configure and the home server.
class DetailsToolbar : public QObject {
    Q_OBJECT
public:
    // What a button or a menu entry asks the screen to do.
    enum class Action { back, editTitle, contribute, watched, lent, lentFromMenu, remove, add, help, done, fieldsOrder, sectionsOrder };

    // What decides the buttons, as the screen is now.
    struct State {
        CollectionItemPtr item;
        bool modal = false;
        bool embedded = false;
        bool inCollection = false;
        bool allowPersonalData = true;
        bool allowRemove = true;
        bool allowAdd = true;
        bool allowAddWhenInCollection = false;
        bool editingFields = false;
    };

    struct Host {
        std::function<State()> state;
        std::function<bool(qint64 permission)> ownerSupports;
        // The embedding screen's navigation stack when set.
        std::function<platform::NavigationController *()> navigationController;
        std::function<void(Action, platform::BarButtonItem *sender)> perform;
        // One sheet at a time; `chosen` gets the entries, never the cancel index or a dismissal.
        std::function<FVActionSheetViewController *(const QString &title, const QString &destructive, const QStringList &entries,
                                                    platform::BarButtonItem *anchor,
                                                    std::function<void(qint64, FVActionSheetViewController *)> chosen)>
            showSheet;
        std::function<void()> removeCurrentSheets;
        std::function<void(const QString &text)> showProgress;
        std::function<void()> hideProgress;
    };

    // The help of the fields edit mode opens by itself after this long, the first time.
    static constexpr int helpDelayMilliseconds = 1000;

    DetailsToolbar(FVBaseViewController *screen, Host host);
    ~DetailsToolbar() override;

    // Items of the last call go; the scene's three stay.
    void createButtons();
    // The toolbar of its own in embedded mode, else the navigation bar.
    platform::View *currentToolbar();
    // The embedded mode's own toolbar, once made.
    platform::Toolbar *embeddedToolbar() const;
    // Left to right as shown.
    QList<platform::BarButtonItem *> currentToolbarItems();
    platform::BarButtonItem *buttonWithTag(int tag) const;
    platform::BarButtonItem *addToCollectionBarButtonItem() const;
    platform::BarButtonItem *inFriendsCollectionBarButtonItem() const;
    platform::BarButtonItem *configureBarButtonItem() const;

    // The phone's action menu: the entries the record, its owner and the screen allow.
    QStringList actionMenuEntries() const;
    bool homeServerOffered() const;
    void actionButtonDidPress(platform::BarButtonItem *);
    void shareSocialDidPress(platform::BarButtonItem *);
    void shareFacebookDidPress(platform::BarButtonItem *);
    void shareTwitterDidPress(platform::BarButtonItem *);
    void configureDetailsDidPress(platform::BarButtonItem *);
    void addToConverterPressed(platform::BarButtonItem *);
    void downloadPressed(platform::BarButtonItem *);

private:
    platform::BarButtonItem *textItem(const QString &title, std::function<void(platform::BarButtonItem *)> action, int tag = 0);
    platform::BarButtonItem *actionItem(const QString &title, Action action, int tag = 0);
    platform::BarButtonItem *makeCheckItem(const QString &title, bool selected, int tag, Action action);
    platform::BarButtonItem *spaceBarButtonItem();
    void installButtons(const QList<platform::BarButtonItem *> &left, const QList<platform::BarButtonItem *> &right);

    FVBaseViewController *m_screen;
    Host m_host;
    QPointer<platform::Toolbar> m_toolbar;
    QPointer<platform::BarButtonItem> m_addToCollectionBarButtonItem;
    QPointer<platform::BarButtonItem> m_inFriendsCollectionBarButtonItem;
    QPointer<platform::BarButtonItem> m_configureBarButtonItem;
    QList<QPointer<platform::BarButtonItem>> m_madeItems;
};
