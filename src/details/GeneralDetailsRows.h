#pragma once

#include "model/DetailsRow.h"
#include "model/GeneralDataFieldType.h"

#include <QList>
#include <QString>
#include <optional>

class CollectionItem;

using GeneralDetailsRow = DetailsRow<GeneralDataFieldType>;

// Rows of the service data every kind of record has. Each reads the record (and where said the
// settings or a catalogue lookup) and returns new rows; the provider then finishes them. `mode`
// is the screen's content mode: 0 normal display, 1 editing.
namespace GeneralDetailsRows {

GeneralDetailsRow textDetailsRow(const CollectionItem &item, const GeneralDataFieldType &fieldType);
GeneralDetailsRow dateDetailsRow(const CollectionItem &item, const GeneralDataFieldType &fieldType);
GeneralDetailsRow amountDetailsRow(const CollectionItem &item, const GeneralDataFieldType &fieldType,
                                   const QString &dataKey);
GeneralDetailsRow budgetDetailsRow(const CollectionItem &item);
GeneralDetailsRow revenueDetailsRow(const CollectionItem &item);
GeneralDetailsRow runningTimeDetailsRow(const CollectionItem &item);
GeneralDetailsRow countryRunningTimeDetailsRow(const CollectionItem &item);
GeneralDetailsRow originalTitleDetailsRow(const CollectionItem &item, int mode);
GeneralDetailsRow titleDetailsRow(const CollectionItem &item, int mode);
GeneralDetailsRow countryNameDetailsRow(const CollectionItem &item);
GeneralDetailsRow settingsCountryNameDetailsRow(const CollectionItem &item);
GeneralDetailsRow settingsLanguageDetailsRow(const CollectionItem &item);
GeneralDetailsRow genresDetailsRow(const CollectionItem &item);
GeneralDetailsRow imdbIdDetailsRow(const CollectionItem &item);
GeneralDetailsRow mastered4KDetailsRow(const CollectionItem &item);
GeneralDetailsRow connectedDiscTitlesDetailsRow(const CollectionItem &item, int mode);
GeneralDetailsRow completenessDetailsRow(CollectionItem &item);
// None when neither the entry nor the field gives a title.
std::optional<GeneralDetailsRow> remoteDetailsRow(const CollectionItem &item, const QString &name);
// Actors (type 1) and directors (type 2) of data "persons", in list order.
QList<GeneralDetailsRow> personsDetailsRows(const CollectionItem &item);
QList<GeneralDetailsRow> directorsDetailsRows(const CollectionItem &item, int mode);
QList<GeneralDetailsRow> audiotracksDetailsRows(const CollectionItem &item);
// The service identifiers the section does not hold yet, skipping the listing sites.
QList<GeneralDetailsRow> additionalRemoteDetailsRows(const CollectionItem &item,
                                                     const QList<GeneralDataFieldType> &excluding);

// The actors of a persons list (shared with the disc titles that take their movie's persons).
QList<GeneralDetailsRow> actorRows(const QVariant &persons);

} // namespace GeneralDetailsRows
