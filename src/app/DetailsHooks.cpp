/*
 * Fills the shared DetailsCollaborators with functions that build the title form, the backdrop
 * viewer and the cast bar, so a caller can open them through it without including their headers.
 */
#include "app/DetailsHooks.h"

#include "adding/AddingScreens.h"
#include "artwork-ui/FVBackdropViewController.h"
#include "model/DiscItem.h"
#include "servers-ui/ServerScreens.h"
#include "ui/services/DetailsCollaborators.h"

#include <QImage>
#include <memory>

void installDetailsHooks()
{
    DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    collaborators.titleForm = [](const CollectionItemPtr &item, bool cancelButton, bool dismissAfterDone) -> platform::ViewController * {
        // An item that is not a DiscItem becomes a null pointer in this cast, and
        // makeCreateTitleForm is called with it all the same.
        return makeCreateTitleForm(std::dynamic_pointer_cast<DiscItem>(item), cancelButton, dismissAfterDone);
    };
    collaborators.backdropViewer = [](const QImage &backdrop, bool customTransition) -> platform::ViewController * {
        auto *viewer = new FVBackdropViewController(backdrop);
        viewer->setCustomTransitionEnabled(customTransition);
        return viewer;
    };
    collaborators.castBar = makeCastBar;
}
