#pragma once

#include "details/GeneralDetailsRows.h"

#include <QList>

class DiscItem;

// Rows of the fields only disc titles have: what they connect to and the facts of the release.
// `mode` is the screen's content mode (0 normal display, 1 editing).
namespace DiscDetailsRows {

GeneralDetailsRow connectedEpisodesDetailsRow(const DiscItem &disc, int mode);
GeneralDetailsRow connectedTVSeriesDetailsRow(DiscItem &disc, int mode);
GeneralDetailsRow connectedMovieItemDetailsRow(DiscItem &disc, int mode);
GeneralDetailsRow connectedChildMovieItemsDetailsRow(const DiscItem &disc, int mode);
// The actors of the connected movie, for disc titles whose persons are inherited.
QList<GeneralDetailsRow> inheritedPersonsDetailsRows(DiscItem &disc);
GeneralDetailsRow coverTypeDetailsRow(const DiscItem &disc);
GeneralDetailsRow discItemTypesDetailsRow(const DiscItem &disc);
GeneralDetailsRow discsDetailsRow(const DiscItem &disc);
GeneralDetailsRow digitalCopiesDetailsRow(const DiscItem &disc);
GeneralDetailsRow regionCodesDetailsRow(const DiscItem &disc);
GeneralDetailsRow highDynamicRangesDetailsRow(const DiscItem &disc);
GeneralDetailsRow parentalRatingDetailsRow(const DiscItem &disc);
GeneralDetailsRow studiosDetailsRow(const DiscItem &disc);
QList<GeneralDetailsRow> subtitlesDetailsRows(const DiscItem &disc);

} // namespace DiscDetailsRows
