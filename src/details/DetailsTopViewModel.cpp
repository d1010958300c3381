/*
 * Reads a record's loosely typed values into plain members once, then forms the head's texts from
 * those members. A later change to the record does not reach the model, so a new one must be
 * built. Missing type or year stays unset and is left out of the text; missing ratings become 0.
 */
#include "details/DetailsTopViewModel.h"

#include "model/CollectionItem.h"

#include <QMetaType>
#include <QStringList>
#include <QVariant>

DetailsTopViewModel::DetailsTopViewModel(const CollectionItem &item)
{
    title = item.conclusiveTitle();
    QString typeText;
    const QVariant discType = item.value(QStringLiteral("disc_item_type_name"));
    if (discType.typeId() == QMetaType::QString)
        typeText = discType.toString();
    const QVariant is3D = item.value(QStringLiteral("is3D"));
    // A string does not count as the flag, whatever it says. "DVD" becomes "DVD 3D"; with no type
    // name the mark stands alone.
    if (is3D.isValid() && is3D.typeId() != QMetaType::QString && is3D.toBool())
        typeText += typeText.isEmpty() ? QStringLiteral("3D") : QStringLiteral(" 3D");
    if (!typeText.isEmpty())
        type = typeText;
    const QVariant productionYear = item.value(QStringLiteral("production_year"));
    // Strings are kept for the next branch, which takes them unchanged.
    if (productionYear.isValid() && productionYear.canConvert<qint64>() && productionYear.typeId() != QMetaType::QString)
        year = QString::number(productionYear.toLongLong());
    else if (productionYear.typeId() == QMetaType::QString && !productionYear.toString().isEmpty())
        year = productionYear.toString();
    rating = item.value(QStringLiteral("rating")).toFloat();
    personalRating = item.value(QStringLiteral("_rating")).toFloat();
    isPersonalRating = item.isPersonalRating();
    isLentOut = item.isLentOut();
}

QString DetailsTopViewModel::detailsText() const
{
    QStringList parts;
    if (type)
        parts.append(*type);
    if (year)
        parts.append(*year);
    return parts.join(QStringLiteral(", "));
}

QString DetailsTopViewModel::ratingText() const
{
    if (personalRating > 0 && rating > 0)
        return QStringLiteral("%1 (%2)").arg(double(personalRating), 0, 'f', 1).arg(double(rating), 0, 'f', 1);
    // With no rating at all this gives "(0.0)", so callers hide the label when shownRating() is 0.
    return QStringLiteral("(%1)").arg(double(shownRating()), 0, 'f', 1);
}
