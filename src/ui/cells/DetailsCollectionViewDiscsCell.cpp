/*
 * Shows a list of discs as a row of icons, or as their count when the icons don't fit. configure
 * turns the row's data into icon images and marks the arrangement stale. The views are only filled
 * once layoutValue knows the value area's width and calls arrange. m_arrangedWidth links the
 * steps: it holds the width last arranged for, and -1 forces a new arrangement.
 */
#include "ui/cells/DetailsCollectionViewDiscsCell.h"

#include "model/DetailsRow.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/StackView.h"

#include <QHash>
#include <QMetaType>
#include <QVariantList>
#include <QVariantMap>

namespace {

// A missing key gives an invalid QVariant and counts as false. Strings are refused before toBool,
// which would otherwise turn a text such as "no" into true; a number other than 0 counts as true.
bool isTrue(const QVariantMap &disc, const char *key)
{
    const QVariant value = disc.value(QLatin1String(key));
    return value.isValid() && value.typeId() != QMetaType::QString && value.toBool();
}

// qFatal ends the program, so callers can use the result without a null check.
platform::Image requiredImage(const QString &name)
{
    const platform::Image image = platform::Image::named(name);
    if (image.isNull())
        qFatal("Image not found: %s", qPrintable(name));
    return image;
}

} // namespace

DetailsCollectionViewDiscsCell::DetailsCollectionViewDiscsCell(QWidget *parent)
    : DetailsRowCellBase(Caption | Delete, parent), m_titleContainerView(new platform::View(contentView())),
      m_discsStackView(new platform::StackView(m_titleContainerView))
{
    // The label moves into the container so that it and the stack share one coordinate system and
    // can take the same rectangle in layoutValue.
    m_discsStackView->setAxis(platform::StackView::Axis::Horizontal);
    m_discsStackView->setSpacing(4);
    titleLabel()->setParent(m_titleContainerView);
    m_titleContainerView->addSubview(titleLabel());
}

// The order of the tests is the priority when several flags are set: a bonus disc that is also
// double sided gets the bonus icon.
QString DetailsCollectionViewDiscsCell::iconNameForDisc(const QVariantMap &disc)
{
    if (isTrue(disc, "bonus_disc"))
        return QStringLiteral("DetailsDiscBonusIcon");
    if (isTrue(disc, "digital_copy"))
        return QStringLiteral("DetailsDiscDigitalCopyIcon");
    if (isTrue(disc, "double_sided"))
        return QStringLiteral("DetailsDiscDoubleSidedIcon");
    return QStringLiteral("DetailsDiscIcon");
}

void DetailsCollectionViewDiscsCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                               const DetailsCellOptions &options)
{
    detailLabel()->setText(configurator.detailTitle());
    // All four images are loaded whatever the discs need, so a missing one shows up at the first
    // configure, not only when a rare kind of disc appears.
    QHash<QString, platform::Image> icons;
    for (const char *name : {"DetailsDiscIcon", "DetailsDiscDoubleSidedIcon", "DetailsDiscBonusIcon", "DetailsDiscDigitalCopyIcon"})
        icons.insert(QLatin1String(name), requiredImage(QLatin1String(name)));
    // Data that is not a list leaves this empty, and list entries that are not maps are skipped,
    // so they count neither as icons nor in the number shown.
    QList<QVariantMap> discs;
    if (configurator.data().typeId() == QMetaType::QVariantList)
        for (const QVariant &disc : configurator.data().toList())
            if (disc.typeId() == QMetaType::QVariantMap)
                discs.append(disc.toMap());

    m_discIcons.clear();
    for (const QVariantMap &disc : discs)
        m_discIcons.append(icons.value(iconNameForDisc(disc)));
    m_arrangedWidth = -1;
    setNeedsLayout();
    m_isPlaceholderActive = false;
    m_isDisplayTitleEmpty = discs.isEmpty();
    applyOptions(options, false);
}

// Each icon is counted with one spacing, the last one too. Three icons 20 wide need 3 * (20 + 4) =
// 72, so a width of 73 shows icons, while 72 shows the text "3".
void DetailsCollectionViewDiscsCell::arrange(double width)
{
    emptyStack();
    m_arrangedWidth = width;
    // The sum of the icon widths decides without laying the stack out.
    double needed = 0;
    for (const platform::Image &icon : std::as_const(m_discIcons))
        needed += icon.size().width() + m_discsStackView->spacing();
    if (needed < width) {
        m_discsStackView->setHidden(false);
        titleLabel()->setHidden(true);
        for (const platform::Image &icon : std::as_const(m_discIcons))
            m_discsStackView->addArrangedSubview(new platform::ImageView(icon));
    } else {
        m_discsStackView->setHidden(true);
        titleLabel()->setHidden(false);
        titleLabel()->setText(QString::number(m_discIcons.size()));
    }
}

void DetailsCollectionViewDiscsCell::prepareForReuse()
{
    DetailsRowCellBase::prepareForReuse();
    emptyStack();
    m_discIcons.clear();
    m_arrangedWidth = -1;
}

void DetailsCollectionViewDiscsCell::emptyStack()
{
    // Works on its own copy of the list, as the stack's arrangement shrinks during the loop.
    // deleteLater puts off the destruction until control is back in the event loop.
    const QList<platform::View *> arranged = m_discsStackView->arrangedSubviews();
    for (platform::View *view : arranged)
        m_discsStackView->removeArrangedSubview(view);
    for (platform::View *view : arranged) {
        view->removeFromSuperview();
        view->deleteLater();
    }
}

void DetailsCollectionViewDiscsCell::sendDeleteRequest()
{
    if (DetailsCollectionViewDiscsCellDelegate *delegate = m_delegate.get())
        delegate->detailsCollectionViewDiscsCellDidTapDeleteButton(this, deleteButton());
}

void DetailsCollectionViewDiscsCell::layoutValue(const QRectF &area)
{
    m_titleContainerView->setFrame(area);
    // Label and stack lie inside the container, so their rectangle starts at 0,0 instead of at the
    // area's origin.
    const QRectF inner(QPointF(), area.size());
    titleLabel()->setFrame(inner);
    m_discsStackView->setFrame(inner);
    // A change of height alone keeps the existing icon views.
    if (area.width() != m_arrangedWidth)
        arrange(area.width());
}
