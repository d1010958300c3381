#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class EpisodeItem;

// Names of the details table content: each constant's text is its own name.
#define FV_DETAILS_NAME(name) inline const QString name = QStringLiteral(#name);
FV_DETAILS_NAME(FVCollectionItemDetailsSectionsOrderKey)
FV_DETAILS_NAME(FVCollectionItemDetailsSectionNameKey)
FV_DETAILS_NAME(FVCollectionItemDetailsLocalizedSectionNameKey)
FV_DETAILS_NAME(FVCollectionItemDetailsCompletenessSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsSettingsSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsPersonalDataSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsMainDataSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsCountryDataSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsDescriptionSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsActorsSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsReportIncorrectDataSectionName)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyTitleValue)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyDetailValue)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyImageName)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyAction)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyLayoutType)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyCustomCellSelector)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyValueForCustomCellSelector)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyIsGray)
FV_DETAILS_NAME(FVCollectionItemDetailsRowKeyKey)
#undef FV_DETAILS_NAME

// The content of the episode details table as plain dictionaries: one entry per section with
// rows (a list of row dictionaries; the completeness row is the CompletenessInfo itself) and
// FVCollectionItemDetailsSectionsOrderKey listing the sections shown, in order.
class EpisodeDetailsContent {
public:
    // Of the arguments only personal, allowSelectPersonal and allowSelectPersons matter to an
    // episode; the others are taken so every kind's content is asked for alike.
    static QVariantMap generateDetailsTableContentWithPersonal(EpisodeItem &episode, bool personal, bool collapsed,
                                                               bool allowSelectPersonal, bool allowSelectPersons,
                                                               bool allowSelectConnectedItems,
                                                               bool showOnDiscConnectedDiscMovieAndSerieItems,
                                                               const QSizeF &titleLabelSize = {},
                                                               const QFont &titleLabelFont = {});
};
