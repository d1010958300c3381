#pragma once

#include <QString>
#include <optional>

class CollectionItem;

// What the head of the details screen shows of a record, read once.
class DetailsTopViewModel {
public:
    explicit DetailsTopViewModel(const CollectionItem &item);
    DetailsTopViewModel() = default;

    std::optional<QString> title;
    // Disc type name and the 3D mark.
    std::optional<QString> type;
    std::optional<QString> year;
    float rating = 0;
    float personalRating = 0;
    bool isPersonalRating = false;
    bool isLentOut = false;

    // "type, year" of the parts present.
    QString detailsText() const;
    // "4.0 (3.5)" with both ratings, else "(3.5)" with the one shown.
    QString ratingText() const;
    // The personal rating when there is one, else the service's.
    float shownRating() const { return personalRating > 0 ? personalRating : rating; }
};
