/*
 * Finds a child's parent and casts it to the parent contract, giving null for a null child or an
 * unsuitable parent.
 */
#include "collection-ui/FVCollectionViewControllerInterfaces.h"

#include "platform/views/View.h"
#include "platform/views/ViewController.h"

FVCollectionParentViewControllerPublicInterface *parentInterface(const platform::ViewController *child)
{
    return child ? dynamic_cast<FVCollectionParentViewControllerPublicInterface *>(child->parentViewController()) : nullptr;
}
