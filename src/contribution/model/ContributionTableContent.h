#pragma once

#include "contribution/model/ContributionMainModel.h"

#include <QList>

class CollectionItem;
class DiscItem;
class MovieItem;

// The rows of a record's contribution table: one per kind of title data the record lacks or could
// improve, in the order the entry screen lists them. A pure function of the record's current data
// and the catalogue's lists; series and episodes offer no rows.
QList<ContributionMainModelPtr> generateContributionTableContent(const CollectionItem &collectionItem);
QList<ContributionMainModelPtr> generateContributionTableContent(const DiscItem &discItem);
QList<ContributionMainModelPtr> generateContributionTableContent(const MovieItem &movieItem);
