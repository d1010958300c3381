#pragma once

#include "ui/services/DetailsPlayMenu.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewDelegate.h"
#include "cast/CastSender.h"
#include "ui/containers/FVBaseCollectionViewController.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The play menu of one title as a grid of icons in sections. A choice either plays the title on
// a remote target or prepares the entry (a download's file, the home server's stream address, a
// connected cast device) and hands it to the opener; "Cancel" hands none. While an entry is at
// work it is locked and every other choice is ignored.
class FVPlayViewController : public FVBaseCollectionViewController,
                             public platform::CollectionViewDataSource,
                             public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void(const std::optional<FVPlayItem> &item)>;

    explicit FVPlayViewController(Callback callback, QObject *parent = nullptr);

    bool shouldHideNavigationBar() const { return m_shouldHideNavigationBar; }
    void setShouldHideNavigationBar(bool hide) { m_shouldHideNavigationBar = hide; }
    const QList<PlayMenuSection> &playMenyContent() const { return m_playMenyContent; }
    void setPlayMenyContent(const QList<PlayMenuSection> &content);
    const std::optional<FVPlayItem> &lockedPlayItem() const { return m_lockedPlayItem; }

    void performCallback(const FVPlayItem &item);
    void getBack();
    void lockPlayItem(const FVPlayItem &item);
    void unlockPlayItem();

    int numberOfSections(platform::CollectionView *) override;
    int numberOfItemsInSection(platform::CollectionView *, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                         const platform::IndexPath &indexPath) override;
    platform::ReusableView *viewForSupplementaryElementOfKind(platform::CollectionView *collectionView,
                                                              const QString &kind,
                                                              const platform::IndexPath &indexPath) override;
    void didSelectItemAtIndexPath(platform::CollectionView *collectionView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void applicationThemeDidChange() override;

private:
    using OptionStep = std::function<void(FVPlayItem item, const QVariantMap &option)>;
    using ItemStep = std::function<void(FVPlayItem item)>;

    void playDownloaded(FVPlayItem item);
    void chooseStreamOption(const FVPlayItem &item, OptionStep next);
    void streamThen(const FVPlayItem &item, void (FVPlayViewController::*next)(const FVPlayItem &));
    void buildStreamURL(const FVPlayItem &item, const QVariantMap &option, ItemStep next);
    void playOnMediaCenter(const FVPlayItem &item);
    void playDisc(const FVPlayItem &item, const QVariantMap &disc);
    void playPath(const FVPlayItem &item);
    void playPathOfType(const FVPlayItem &item, const QVariantMap &path);
    void chooseCastDevice(const FVPlayItem &item);
    void connectCastDevice(const FVPlayItem &item, const CastDevice &device);

    // A list to pick from, pushed onto the navigation stack; the pick comes after it is popped.
    void choose(const QVariantList &items, const QString &displayKey, const QString &title,
                std::function<void(const QVariantMap &picked)> picked);
    // After a pick that goes on with more work: the entry is locked for a moment first.
    void continueAfterPick(const FVPlayItem &item, std::function<void()> next);
    // The command's completion if the client took the request; otherwise the entry is freed at once.
    void requestSent(bool sent);
    void showAlert(const QString &title, const QString &message = {});

    Callback m_callback;
    bool m_shouldHideNavigationBar = false;
    bool m_hasContent = false;
    QList<PlayMenuSection> m_playMenyContent;
    std::optional<FVPlayItem> m_lockedPlayItem;
};
