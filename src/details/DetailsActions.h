#pragma once

#include "model/CollectionItem.h"

#include <QObject>
#include <functional>
#include <memory>

class DetailsMediaLoader;
class DetailsSheets;
class DetailsTopViewCollectionViewCell;

namespace platform {
class CollectionView;
class GestureRecognizer;
class NavigationController;
class PercentDrivenInteractiveTransition;
class ViewController;
} // namespace platform

// The details screen's own actions: the user-made title form, the friends who own the title,
// paging by swipe, the pinch into the backdrop, the cover taps and viewers, going back, and a
// random title of the collection on a shake.
class DetailsActions : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        // The shown record is the user's own row of the catalogue: it pages and its images can be
        // chosen.
        std::function<bool()> storedInCatalogue;
        std::function<bool()> embedded;
        // Shown modally: going back dismisses the screen.
        std::function<bool()> modal;
        std::function<bool()> onScreen;
        std::function<platform::NavigationController *()> navigationController;
        std::function<platform::CollectionView *()> collectionView;
        // Null while the head cell is scrolled away.
        std::function<DetailsTopViewCollectionViewCell *()> topCell;
        // Another record of the collection replaces the shown one.
        std::function<void(const CollectionItemPtr &item)> open;
        // Mode 0 posters, 1 backdrops; type 0 movie, 1 series.
        std::function<void(unsigned mode, int type)> imageSelectionChosen;
    };

    DetailsActions(platform::ViewController *screen, DetailsSheets &sheets, DetailsMediaLoader &media, Host host);
    ~DetailsActions() override;

    // The pinch on the screen; on the phone, the two-finger swipes on the collection view.
    void installGestures();
    void editTitle();
    void openInFriendsCollection();
    void handleCoverTap();
    void handleBackCoverTap();
    void showCoverView();
    void openPostersSelection(unsigned mode, int type);
    // After deleting the last disc of a series the stack goes back to its root.
    void getBack(bool afterDeletion = false);
    void deviceShaken();

    // The push into the backdrop viewer that follows the fingers, while one runs.
    platform::PercentDrivenInteractiveTransition *interactiveTransition() const { return m_percentDrivenTransition.get(); }
    void setInteractiveTransition(std::unique_ptr<platform::PercentDrivenInteractiveTransition> transition);

private:
    void handlePinch(platform::GestureRecognizer *recognizer);
    void handleSwipe(platform::GestureRecognizer *recognizer);
    // Opens the title before (`back`) or after this one in the collection list.
    void turnPage(bool back);

    platform::ViewController *m_screen;
    DetailsSheets &m_sheets;
    DetailsMediaLoader &m_media;
    Host m_host;
    bool m_interactiveTransition = false;
    double m_interactiveProgress = 0;
    std::unique_ptr<platform::PercentDrivenInteractiveTransition> m_percentDrivenTransition;
};
