#pragma once

#include "platform/foundation/Error.h"

#include <QStringList>

// What an adding screen hears of the add it asked for; called on the main thread.
class CollectionActionsInteractorOutput {
public:
    virtual ~CollectionActionsInteractorOutput() = default;

    virtual void addToCollectionDidStart(const QStringList &serviceIDs) { (void)serviceIDs; }
    virtual void addToCollectionDidFinish(const QStringList &serviceIDs) { (void)serviceIDs; }
    virtual void addToCollectionDidSucceed(const QStringList &serviceIDs) { (void)serviceIDs; }
    virtual void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
    {
        (void)serviceIDs;
        (void)error;
    }
};
