/*
 * Turns the state flags in a record's user info into mark images for two scanner lists. Each list
 * has its own rule for choosing the image name, and both end in markImage, which loads the image
 * and tints it if asked. An absent flag reads as false.
 */
#include "adding/ResultMarks.h"

QColor ResultMarks::warningColor()
{
    return QColor::fromRgbF(0.85f, 0.6f, 0.13f, 1.0f);
}

bool ResultMarks::flag(const CollectionItem &item, const QString &key)
{
    return item.userInfo().value(key).toBool();
}

void ResultMarks::setFlag(CollectionItem &item, const QString &key, bool on)
{
    item.setUserInfoValue(on, key);
}

platform::Image ResultMarks::markImage(const QString &name, const QColor &tint)
{
    platform::Image image = platform::Image::named(name);
    // An invalid colour, the default, means no tint. The scale is carried over so that the tinted
    // copy keeps its displayed size.
    if (tint.isValid() && !image.isNull())
        image = platform::Image(platform::Image::tinted(image.image(), tint), image.scale());
    return image.withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal);
}

platform::Image ResultMarks::scanResultsMark(const CollectionItem &item, QString *imageName)
{
    const bool open = !flag(item, isInDatabase);
    // A stored row could only be added again as a disc-only movie or series, which a scan never
    // returns.
    const bool addable = open ? item.isAddable()
                              : item.itemType() != CollectionItemType::DiscTitle && !item.isStandalone();
    QString name = deniedImage;
    QColor tint;
    if (addable) {
        const bool checked = flag(item, isChecked);
        if (flag(item, isSecondEdition)) {
            // Only the unchecked mark is tinted, as the checked second edition has a yellow image
            // of its own.
            name = checked ? selectedYellowImage : notSelectedImage;
            if (!checked)
                tint = warningColor();
        } else {
            name = checked ? selectedImage : notSelectedImage;
        }
    }
    if (imageName)
        *imageName = name;
    return markImage(name, tint);
}

platform::Image ResultMarks::multipleResultsMark(const CollectionItem &item, QString *imageName)
{
    // Denial is tested first, so a stored row shows as denied even when checked.
    QString name;
    if (flag(item, isInDatabase) || flag(item, isInMultiscanList))
        name = deniedImage;
    else if (!flag(item, isChecked))
        name = notSelectedImage;
    else if (flag(item, isSecondEdition))
        name = selectedYellowImage;
    else
        name = selectedImage;
    if (imageName)
        *imageName = name;
    return markImage(name);
}
