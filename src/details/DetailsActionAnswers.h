#pragma once

#include "ui/services/CollectionActionsInteractorOutput.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/RateCollectionItemViewController.h"

#include <QPointer>

class FVCollectionItemDetailsViewController;

// The details screen's answers to the screens and services that hold their listener weakly
// (rating screen, personal-data editor, add interactor): a shared object the screen owns that
// forwards to the screen while it exists.
class DetailsActionAnswers : public RateCollectionItemViewControllerDelegate,
                             public PersonalDataEditorViewControllerDelegate,
                             public CollectionActionsInteractorOutput {
public:
    explicit DetailsActionAnswers(FVCollectionItemDetailsViewController *screen);

    void didSelectRatings(std::optional<double> firstRating, std::optional<double> secondRating) override;
    void personalDataEditorViewControllerDidFinishEditingItems(PersonalDataEditorViewController *editor,
                                                               const CollectionItemList &items,
                                                               const QList<PersonalDataFieldType> &fieldTypes) override;
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error) override;

private:
    QPointer<FVCollectionItemDetailsViewController> m_screen;
};
