#pragma once

// What the details screen tells a row cell for one configure call; the caller makes them anew
// for every call and the cells keep none.

enum class DetailsCellDisclosureState { disabled, enabled, calculated };

enum class DetailsCellCompletenessState { completed, canBeImproved };

class DetailsCellOptions {
public:
    DetailsCellOptions(bool isDeleteButtonHidden = true,
                       DetailsCellDisclosureState disclosureState = DetailsCellDisclosureState::disabled)
        : isDeleteButtonHidden(isDeleteButtonHidden), disclosureState(disclosureState)
    {
    }
    virtual ~DetailsCellOptions() = default;

    bool isDeleteButtonHidden;
    DetailsCellDisclosureState disclosureState;
};

class DetailsDescriptionCollectionViewCellOptions : public DetailsCellOptions {
public:
    DetailsDescriptionCollectionViewCellOptions(bool isDeleteButtonHidden = true,
                                                DetailsCellDisclosureState disclosureState = DetailsCellDisclosureState::disabled,
                                                bool shouldCut = true)
        : DetailsCellOptions(isDeleteButtonHidden, disclosureState), shouldCut(shouldCut)
    {
    }

    bool shouldCut;
};

class DetailsCompletenessCollectionViewCellOptions {
public:
    bool isShowMoreButtonHidden = false;
    bool isAddMissingDataHidden = false;
    DetailsCellCompletenessState completenesState = DetailsCellCompletenessState::canBeImproved;
};

class DetailsCompletenessTableViewCellOptions {
public:
    bool isShowMoreButtonHidden = false;
    bool isAddMissingDataHidden = true;
    DetailsCellCompletenessState completenesState = DetailsCellCompletenessState::canBeImproved;
};

class DetailsTableViewCellOptions {
public:
    // Without an icon of its own the row shows the generic one instead of none.
    bool showPlaceholderIcon = false;
};
