#pragma once

#include "model/CollectionItem.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class CollectionActionsInteractor;
class CollectionActionsInteractorOutput;

namespace platform {
class Error;
class ViewController;
} // namespace platform

// Adding the details screen's title to the collection: the lock, connection and duplicate
// checks, the personalization the user chose (editor, group chooser or defaults), and the add
// itself through the collection actions interactor.
class DetailsCollectionAdding : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        std::function<bool()> inCollection;
        // Runs `granted` with the shown record unless the editing lock is cancelled.
        std::function<void(std::function<void(const CollectionItemPtr &)> granted)> withEditingLock;
        // Tablet: a popover at the last bar button; phone: pushed.
        std::function<void(platform::ViewController *editor)> presentEditor;
        // The group chooser was cancelled: it closes and so does the screen.
        std::function<void()> closeChooser;
        std::function<void()> getBack;
        // Leaves the personalization editor after adding.
        std::function<void()> leaveEditor;
        // The listener the interactor holds weakly.
        std::function<std::shared_ptr<CollectionActionsInteractorOutput>()> interactorOutput;
    };

    explicit DetailsCollectionAdding(Host host);
    ~DetailsCollectionAdding() override;

    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }

    // The add button: the lock, a connection, and a warning when the title is already in the
    // collection as another one.
    void addToCollectionBarButtonDidPress();
    void addItemToCollection();
    // Titles only on a disc item become standard titles; the rest are added.
    void addCollectionItems(const CollectionItemList &items);
    // The editor of the personalization finished: the screen closes and the items are added.
    void personalizationDidFinish(const CollectionItemList &items);
    static void addToCollectionDidFail(const platform::Error &error);
    // A disc title in the collection gets its movie added too.
    void addToCollectionConnectedMovieItemIfNeeded();

private:
    std::shared_ptr<CollectionActionsInteractor> instantiateInteractor();

    Host m_host;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
};
