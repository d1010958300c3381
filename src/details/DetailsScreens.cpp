/*
 * Enters the details screens, their cells and the section header view in the shared registry, each
 * under a string with a function that creates it. The two controllers are also tied to the "Main"
 * storyboard name, while the views go through registerNib. Nothing is built during registration;
 * an object comes into being only when its function is called.
 */
#include "details/DetailsScreens.h"

#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "details/DetailsCollectionViewRatingCell.h"
#include "details/DetailsCompletenessCollectionViewCell.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "details/DetailsFooterCollectionViewCell.h"
#include "details/DetailsMoreCell.h"
#include "details/DetailsSectionCell.h"
#include "details/DetailsSectionHeaderView.h"
#include "details/DetailsSectionsViewController.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/views/Registry.h"

#include <QString>

namespace {

// T needs a default constructor and must fit the view type the registry expects. Each call of the
// stored function returns a new T that nothing here keeps or deletes. QLatin1String only points at
// the characters, so pass a literal, which lasts for the whole run.
template <typename T>
void registerNib(platform::Registry &registry, const char *name)
{
    registry.registerView(QLatin1String(name), [] { return new T; });
}

} // namespace

// Call this before a screen or cell is requested from the registry by one of these names.
void registerDetailsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // The key is the controller's own storyboardIdentifier, so registration and lookups that use
    // the constant can't drift apart.
    registry.registerController(FVCollectionItemDetailsViewController::storyboardIdentifier,
                                [] { return new FVCollectionItemDetailsViewController; }, QStringLiteral("Main"));
    registry.registerController(DetailsSectionsViewController::storyboardIdentifier,
                                [] { return new DetailsSectionsViewController; }, QStringLiteral("Main"));
    // The cells are built in code; their nibs are these entries.
    registerNib<DetailsTopViewCollectionViewCell>(registry, "DetailsTopViewCollectionViewCell");
    // The compiler doesn't check that the name matches the class, so a renamed cell needs its
    // string changed along with the places that request it.
    registerNib<DetailsFooterCollectionViewCell>(registry, "DetailsFooterCollectionViewCell");
    registerNib<DetailsCollectionViewCell>(registry, "DetailsCollectionViewCell");
    registerNib<DetailsCollectionViewNoTitleCell>(registry, "DetailsCollectionViewNoTitleCell");
    registerNib<DetailsSubtitleCollectionViewCell>(registry, "DetailsSubtitleCollectionViewCell");
    registerNib<DetailsMoreCell>(registry, "DetailsMoreCell");
    registerNib<DetailsDescriptionCollectionViewCell>(registry, "DetailsDescriptionCollectionViewCell");
    registerNib<DetailsCompletenessCollectionViewCell>(registry, "DetailsCompletenessCollectionViewCell");
    registerNib<DetailsCollectionViewRatingCell>(registry, "DetailsCollectionViewRatingCell");
    registerNib<DetailsCollectionViewDiscsCell>(registry, "DetailsCollectionViewDiscsCell");
    registerNib<DetailsSectionHeaderView>(registry, "DetailsSectionHeaderView");
    registerNib<DetailsTableViewCell>(registry, "DetailsTableViewCell");
    registerNib<DetailsSectionCell>(registry, "DetailsSectionCell");
}
