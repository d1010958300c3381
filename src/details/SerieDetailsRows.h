#pragma once

#include "details/GeneralDetailsRows.h"

class SerieItem;

// Rows of a TV series' broadcast data and of its episodes.
namespace SerieDetailsRows {

GeneralDetailsRow airTimeDetailsRow(const SerieItem &serie);
GeneralDetailsRow countryAirDayDetailsRow(const SerieItem &serie);
GeneralDetailsRow countryAirTimeDetailsRow(const SerieItem &serie);
GeneralDetailsRow countryParentalRatingDetailsRow(const SerieItem &serie);
// Seasons and episodes; of a series in the catalogue, how many of them the user owns.
GeneralDetailsRow connectedEpisodesDetailsRow(const SerieItem &serie);

} // namespace SerieDetailsRows
