#pragma once

#include "ui/services/CollectionActionsInteractorOutput.h"

#include <QPointer>

class FVCollectionItemDetailsViewController;

// The details screen's answers to the add interactor, which holds its listener weakly: a shared
// object the screen owns that forwards to the screen while it exists.
class DetailsActionAnswers : public CollectionActionsInteractorOutput {
public:
    explicit DetailsActionAnswers(FVCollectionItemDetailsViewController *screen);

    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error) override;

private:
    QPointer<FVCollectionItemDetailsViewController> m_screen;
};
