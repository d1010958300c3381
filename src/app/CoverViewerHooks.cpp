/*
 * Fills two slots of DetailsCollaborators with functions that create the cover viewers. Each new
 * viewer gets a delegate that passes item changes on to the details screen beneath it.
 */
#include "app/CoverViewerHooks.h"

#include "details/FVCollectionItemDetailsViewController.h"
#include "artwork-ui/CoverView.h"
#include "artwork-ui/CoverView_iPhone.h"
#include "artwork-ui/FVCoverViewDelegate.h"
#include "ui/services/DetailsCollaborators.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace {

// The viewer's delegate on behalf of the details screen below it; lives as long as the viewer.
class DetailsCoverViewDelegate : public QObject, public FVCoverViewDelegate {
public:
    // The viewer becomes the QObject parent and deletes the delegate with itself, so nobody else
    // may delete it.
    DetailsCoverViewDelegate(QObject *viewer, std::function<platform::ViewController *()> screenBelow)
        : QObject(viewer), m_screenBelow(std::move(screenBelow))
    {
    }

    void collectionItemChanged(const CollectionItemPtr &item) override
    {
        // The screen is looked up at each change instead of being kept. When there is none, or it
        // is of another kind, the cast gives null and the change is dropped.
        if (auto *details = qobject_cast<FVCollectionItemDetailsViewController *>(m_screenBelow()))
            details->collectionItemChanged(item);
    }

private:
    std::function<platform::ViewController *()> m_screenBelow;
};

} // namespace

void installCoverViewerHooks()
{
    DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    collaborators.coverView = [](const CollectionItemPtr &item, bool showFront) -> platform::ViewController * {
        auto *viewer = new CoverView;
        // The delegate's function holds a guarded pointer, so a call during the viewer's teardown
        // finds null instead of a half-destroyed viewer.
        QPointer<CoverView> guard(viewer);
        viewer->setDelegate(new DetailsCoverViewDelegate(viewer, [guard] { return guard ? guard->screenBelow() : nullptr; }));
        viewer->setItemObj(item);
        viewer->setShowFront(showFront);
        return viewer;
    };
    collaborators.phoneCoverView = [](const CollectionItemPtr &item, bool frontOnScreen,
                                      int neededSize) -> platform::ViewController * {
        auto *viewer = new CoverView_iPhone;
        QPointer<CoverView_iPhone> guard(viewer);
        viewer->setItemObj(item);
        viewer->setIsFrontOnScreen(frontOnScreen);
        viewer->setDelegate(new DetailsCoverViewDelegate(viewer, [guard] { return guard ? guard->screenBelow() : nullptr; }));
        // 0 asks for the stored cover as it is: the viewer keeps its own medium size.
        if (neededSize > 0)
            viewer->setNeededSize(neededSize);
        return viewer;
    };
}
