#pragma once

#include "model/CollectionItem.h"
#include "platform/views/Image.h"

#include <QColor>
#include <QString>

// The marks that the scanner lists keep in a record's transient map, and the images that show
// them. Mark images are drawn in their own colours, never tinted by a bar or a cell.
class ResultMarks {
public:
    static inline const QString isChecked = QStringLiteral("isChecked");
    static inline const QString isInDatabase = QStringLiteral("isInDatabase");
    static inline const QString isInMultiscanList = QStringLiteral("isInMultiscanList");
    static inline const QString isSecondEdition = QStringLiteral("isThereNonTVSeriesItemsWithSameImdb");

    static inline const QString selectedImage = QStringLiteral("ScannerMarkSelected");
    static inline const QString selectedYellowImage = QStringLiteral("ScannerMarkSelectedYellow");
    static inline const QString notSelectedImage = QStringLiteral("ScannerMarkNotSelected");
    static inline const QString deniedImage = QStringLiteral("ScannerMarkDenied");

    // The tint of second editions: red 0.85, green 0.6, blue 0.13.
    static QColor warningColor();

    static bool flag(const CollectionItem &item, const QString &key);
    static void setFlag(CollectionItem &item, const QString &key, bool on);

    // The scan results' mark: denied unless the row is open and its record can be added; an
    // unchecked second edition takes the warning colour. `imageName` gets the resource's name.
    static platform::Image scanResultsMark(const CollectionItem &item, QString *imageName = nullptr);
    // The several-results picker's mark: denied when stored or already in the multi-scan list.
    static platform::Image multipleResultsMark(const CollectionItem &item, QString *imageName = nullptr);

    static platform::Image markImage(const QString &name, const QColor &tint = {});
};
