/*
 * Connects the details toolbar to its screen in both directions. One function copies the screen's
 * configuration and record into a plain state value that the buttons follow; the other sends a
 * chosen action to the helper of the screen that carries it out. Neither keeps anything between
 * calls, so a state is a snapshot and has to be read again after the screen or its record changes.
 */
#include "details/DetailsToolbarRouting.h"

#include "details/DetailsActions.h"
#include "details/DetailsCollectionAdding.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsPersonalEditors.h"
#include "details/DetailsRecordLoader.h"
#include "details/DetailsReporting.h"
#include "details/FVCollectionItemDetailsViewController.h"

DetailsToolbar::State detailsToolbarState(const FVCollectionItemDetailsViewController &screen)
{
    DetailsToolbar::State state;
    state.item = screen.itemObj();
    state.modal = screen.modal();
    state.embedded = screen.embededMode();
    state.inCollection = screen.recordLoader().isInCollection();
    state.allowPersonalData = screen.allowPersonalData();
    state.allowRemove = screen.allowRemove();
    state.allowAdd = screen.allowAdd();
    state.allowAddWhenInCollection = screen.allowAddWhenInCollection();
    // Content mode 1 alone counts as editing; any other mode gives the normal buttons.
    state.editingFields = screen.contentMode() == 1;
    return state;
}

void performDetailsToolbarAction(FVCollectionItemDetailsViewController &screen, DetailsToolbar::Action action,
                                 platform::BarButtonItem *sender)
{
    using Action = DetailsToolbar::Action;
    // There is no default case, so an action added to the enum does nothing here until it gets a
    // case of its own.
    switch (action) {
    case Action::back:
        screen.actions().getBack();
        break;
    case Action::editTitle:
        screen.actions().editTitle();
        break;
    case Action::contribute:
        screen.reporting().contributeToService();
        break;
    case Action::watched:
        screen.personalEditors().changeWatchedEvents();
        break;
    case Action::lent:
        screen.personalEditors().changeLentFromButton();
        break;
    case Action::lentFromMenu:
        screen.personalEditors().changeLentFromMenu();
        break;
    case Action::remove:
        // A pressed button goes to the screen along with the request; without one the request goes
        // straight to the reporting helper.
        if (sender)
            screen.deleteButtonDidPress(sender);
        else
            screen.reporting().deleteCollectionItemIfNeeded();
        break;
    case Action::add:
        // Open sheets go first, before the add flow starts.
        screen.removeCurrentSheets();
        screen.collectionAdding().addToCollectionBarButtonDidPress();
        break;
    case Action::help:
        // The sender is handed on unchecked, so it is null when help came from a menu or a key.
        screen.fieldsEditMode().helpBarButtonItemDidPress(sender);
        break;
    case Action::done:
        screen.fieldsEditMode().saveDetailsFieldsConfiguration();
        break;
    case Action::fieldsOrder:
        screen.fieldsEditMode().showDetailsFieldsEditMode();
        break;
    case Action::sectionsOrder:
        screen.fieldsEditMode().showDetailsSectionEditMode();
        break;
    }
}
