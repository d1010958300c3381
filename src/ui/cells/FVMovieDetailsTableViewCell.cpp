/*
 * Shows one or two title-and-detail subcells in a single table row, where an index picks the
 * matching entry in parallel lists of views and flags. The setters store a flag and update views
 * or colours at once, while the layout method works out the frames from the layout type. Custom
 * content goes into container views made on first use and hides the title it replaces. A tap is
 * turned into a subcell index and passed to the delegate if that half is selectable. Before reuse
 * the row must be reset, since custom content is added and not replaced.
 */
#include "ui/cells/FVMovieDetailsTableViewCell.h"

#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "ui/controls/RatingView.h"
#include "platform/foundation/Device.h"
#include "platform/views/AttributedString.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextMeasure.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QMetaType>
#include <algorithm>
#include <cmath>

FVMovieDetailsTableViewCell::FVMovieDetailsTableViewCell(const QString &reuseIdentifier, int style, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent), m_style(style)
{
    platform::View *content = contentView();
    if (m_style == 1) {
        m_lineBackground = new platform::View(this);
        m_lineBackground->setBackgroundColor(Qt::transparent);
        m_lineBackground->lower();
        // The order is fixed by the accessors: left, right, centre, full top, full bottom. In the
        // other style the list stays empty and they return null.
        for (int i = 0; i < 5; ++i)
            m_lines.append(new platform::View(m_lineBackground));
        for (int i = 0; i < 2; ++i) {
            auto *disclosure = new platform::ImageView(content);
            disclosure->setContentMode(platform::ImageView::ContentMode::AspectFill);
            disclosure->setHidden(true);
            m_disclosureImageViews.append(disclosure);
        }
    }
    for (int i = 0; i < subcellsCount(); ++i) {
        auto *title = new platform::Label(content);
        auto *detail = new platform::Label(content);
        auto *image = new platform::ImageView(content);
        image->setContentMode(platform::ImageView::ContentMode::AspectFit);
        m_titleLabels.append(title);
        m_detailLabels.append(detail);
        m_imageViews.append(image);
    }
    for (int i = 0; i < subcellsCount(); ++i) {
        // The layout type comes first because setIsSelectable reads it to decide on the disclosure
        // mark.
        setLayoutType(1, i);
        setIsSelectable(false, i);
        setIsEmpty(false, i);
        setIsGrayed(false, i);
    }
    setupThemeColors();
    setupThemeImages();
    setupThemeFonts();
}

void FVMovieDetailsTableViewCell::checkIndex(int index) const
{
    // A wrong index ends the program. Both 0 and 1 pass in either style, as the flag lists have
    // two entries, but a row with one subcell has no labels for index 1.
    if (index > 1 || index < 0)
        qFatal("Wrong subcell index");
}

const QList<platform::View *> &FVMovieDetailsTableViewCell::containerViews()
{
    // Containers for all subcells are made together on the first call. A row that never asks for
    // one has none, which is why layout and reuse compare the index with the list size.
    if (m_containerViews.isEmpty())
        for (int i = 0; i < subcellsCount(); ++i) {
            auto *container = new platform::View(contentView());
            container->setBackgroundColor(Qt::transparent);
            container->setClipsToBounds(true);
            // Just above the subcell's title label.
            container->stackUnder(m_detailLabels.at(i));
            m_containerViews.append(container);
        }
    return m_containerViews;
}

void FVMovieDetailsTableViewCell::setLayoutType(unsigned type, int index)
{
    checkIndex(index);
    m_layoutTypes[index] = type;
    if (index >= m_titleLabels.size())
        return;
    platform::Label *title = m_titleLabels.at(index);
    platform::Label *detail = m_detailLabels.at(index);
    switch (type) {
    case 1:
        title->setNumberOfLines(2);
        title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        detail->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case 2:
        title->setNumberOfLines(1);
        title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        detail->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case 3:
        title->setNumberOfLines(0);
        title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case 4:
        title->setNumberOfLines(1);
        title->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    setNeedsLayout();
}

void FVMovieDetailsTableViewCell::setIsSelectable(bool selectable, int index)
{
    checkIndex(index);
    m_isSelectable[index] = selectable;
    // The mark depends on the layout type at this moment, so set the type first; a later change to
    // or from 4 does not update it.
    const bool mark = selectable && m_layoutTypes.at(index) != 4;
    if (m_style == 1) {
        // The selection style covers the whole row, so a row of two halves uses none and gives
        // each half its own mark.
        setSelectionStyle(SelectionStyle::None);
        if (index < m_disclosureImageViews.size())
            m_disclosureImageViews.at(index)->setHidden(!mark);
    } else {
        setSelectionStyle(selectable ? SelectionStyle::Blue : SelectionStyle::None);
        setAccessoryType(mark ? AccessoryType::DisclosureIndicator : AccessoryType::None);
    }
}

void FVMovieDetailsTableViewCell::setIsEmpty(bool empty, int index)
{
    checkIndex(index);
    m_isEmpty[index] = empty;
    setupThemeColors();
}

void FVMovieDetailsTableViewCell::setIsGrayed(bool grayed, int index)
{
    checkIndex(index);
    m_isGrayed[index] = grayed;
    setupThemeColors();
}

void FVMovieDetailsTableViewCell::setIsFirstInTableViewSection(bool first)
{
    m_isFirst = first;
    if (fullTopLine())
        fullTopLine()->setHidden(!first);
}

void FVMovieDetailsTableViewCell::setIsLastInTableViewSection(bool last)
{
    m_isLast = last;
    if (!fullBottomLine())
        return;
    // The last row swaps its two inset lines for one full-width line. After prepareForReuse all of
    // them are hidden, so call this with false as well to bring the inset lines back.
    fullBottomLine()->setHidden(!last);
    leftLine()->setHidden(last);
    rightLine()->setHidden(last);
}

void FVMovieDetailsTableViewCell::setDelegate(FVMovieDetailsTableViewCellDelegate *delegate)
{
    if (delegate == m_delegate)
        return;
    // A plain pointer that the cell does not own: clear it before the delegate is destroyed.
    m_delegate = delegate;
    if (m_style != 1)
        return;
    if (m_currentGestureRecognizer) {
        removeGestureRecognizer(m_currentGestureRecognizer);
        // deleteLater keeps the old recognizer alive until control is back in the event loop, so
        // the delegate may be changed from within a tap.
        m_currentGestureRecognizer->deleteLater();
    }
    m_currentGestureRecognizer = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *recognizer) {
        const platform::View *view = recognizer->view();
        cellDidTap(recognizer->locationInView(view).x(), view ? view->bounds().width() : 0);
    });
    addGestureRecognizer(m_currentGestureRecognizer);
}

void FVMovieDetailsTableViewCell::cellDidTap(double x, double width)
{
    const int index = subcellForTap(x, width);
    // In a view 600 wide, x = 299 gives subcell 0 and x = 300 gives subcell 1; the tap is dropped
    // if that subcell is not selectable or there is no delegate.
    if (m_isSelectable.value(index) && m_delegate)
        m_delegate->movieDetailsTableViewCellDidTapSubcellWithIndex(this, index);
}

void FVMovieDetailsTableViewCell::setDiscs(const QVariantList &discs, int index)
{
    checkIndex(index);
    platform::View *container = containerViews().at(index);
    // The container gets its width from the layout pass, so a pending one must run before the
    // icons are compared with it.
    layoutIfNeeded();
    QList<platform::Image> icons;
    for (const QVariant &disc : discs)
        icons.append(platform::Image::named(DetailsCollectionViewDiscsCell::iconNameForDisc(disc.toMap())));
    double needed = 0;
    for (const platform::Image &icon : std::as_const(icons))
        needed += icon.size().width();
    platform::Label *title = m_titleLabels.at(index);
    // Icons that are too wide together give way to their count in the title: five of 30 points
    // need 150, so a container of 120 shows 5.
    if (needed > container->bounds().width()) {
        title->setText(QString::number(discs.size()));
        title->setHidden(false);
        return;
    }
    const double reference = Toolbox::isIPad() ? cellHeight : contentView()->bounds().height();
    double x = 0;
    for (const platform::Image &icon : std::as_const(icons)) {
        auto *view = new platform::ImageView(icon, container);
        // With a reference height of 45, an icon 20 high has 12.5 above it, rounded up to 13.
        // Widths of 30 put the icons at 0, 34 and 68.
        view->setFrame(QRectF(x, std::ceil(float((reference - icon.size().height()) / 2)), icon.size().width(), icon.size().height()));
        x += icon.size().width() + 4;
    }
    title->setHidden(true);
}

void FVMovieDetailsTableViewCell::setIMDBId(const QVariant &, int index)
{
    checkIndex(index);
    const platform::Image icon = platform::Image::named(QStringLiteral("DetailsIMDBIcon"));
    auto *view = new platform::ImageView(icon, containerViews().at(index));
    const double y = Toolbox::isIPad() ? std::floor((cellHeight - icon.size().height()) / 2) : 12;
    view->setFrame(QRectF(QPointF(0, y), icon.size()));
    m_titleLabels.at(index)->setHidden(true);
}

void FVMovieDetailsTableViewCell::setRating(const QVariant &rating, int index)
{
    checkIndex(index);
    platform::View *container = containerViews().at(index);
    auto *stars = new RatingView(container);
    stars->setBackgroundColor(Qt::transparent);
    stars->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    stars->setFrame(container->bounds());
    stars->setContentMode(platform::ImageView::ContentMode::Left);
    // With interaction off the stars only display the value and do not take a tap meant for the
    // subcell.
    stars->setUserInteractionEnabled(false);
    stars->setRating(rating.toFloat());
    stars->setIsPersonal(true);
    m_titleLabels.at(index)->setHidden(true);
}

void FVMovieDetailsTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, applicationTheme()));
    for (platform::View *line : std::as_const(m_lines))
        line->setBackgroundColor(themes.colorForKey(ThemeKey::LineSeparatorColor));
    for (int i = 0; i < m_titleLabels.size(); ++i) {
        m_detailLabels.at(i)->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
        if (m_isEmpty.value(i) || m_isGrayed.value(i)) {
            m_titleLabels.at(i)->setTextColor(themes.colorForKey(ThemeKey::TableViewDisabledTitleColor));
            // The value column of layout 1 keeps its colour.
            if (m_layoutTypes.value(i) != 1)
                m_detailLabels.at(i)->setTextColor(themes.colorForKey(ThemeKey::TableViewDisabledDetailColor));
        } else {
            m_titleLabels.at(i)->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
        }
    }
}

void FVMovieDetailsTableViewCell::setupThemeImages()
{
    const platform::Image disclosure = FVThemeManager::sharedManager().imageForKey(ThemeKey::MovieDetailsDisclosureImage);
    for (platform::ImageView *view : std::as_const(m_disclosureImageViews))
        view->setImage(disclosure);
}

void FVMovieDetailsTableViewCell::setupThemeFonts()
{
    for (platform::Label *label : std::as_const(m_titleLabels))
        label->setFont(NamedFonts::tableViewTitleFont());
    for (platform::Label *label : std::as_const(m_detailLabels))
        label->setFont(NamedFonts::tableViewSmallDetailFont());
}

void FVMovieDetailsTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    for (int i = 0; i < subcellsCount(); ++i) {
        m_titleLabels.at(i)->setText({});
        m_detailLabels.at(i)->setText({});
        m_imageViews.at(i)->setImage({});
        if (i < m_disclosureImageViews.size())
            m_disclosureImageViews.at(i)->setHidden(true);
        // Custom views are detached at once and deleted later; without this the next row's discs
        // or stars would lie on top of the old ones.
        if (i < m_containerViews.size())
            for (platform::View *sub : m_containerViews.at(i)->subviews()) {
                sub->removeFromSuperview();
                sub->deleteLater();
            }
        m_titleLabels.at(i)->setHidden(false);
        setLayoutType(1, i);
        setIsSelectable(false, i);
        setIsEmpty(false, i);
        setIsGrayed(false, i);
    }
    if (m_style == 1)
        for (platform::View *line : {leftLine(), rightLine(), fullTopLine(), fullBottomLine()})
            line->setHidden(true);
}

double FVMovieDetailsTableViewCell::heightForDetailInfo(const QVariantMap &info, const QString &section, float width)
{
    const bool description = section == descriptionSectionName;
    if (!description && section != extraFeaturesSectionName)
        return 44;
    const QString text = DetailsDescriptionCollectionViewCell::cutText(info.value(titleValueKey).toString(), description ? 300 : 150);
    // The measure is of the cut text without its "..." (a cut at the limit).
    const QString measured = text.endsWith(QLatin1String("...")) && text != info.value(titleValueKey).toString() ? text.chopped(3) : text;
    const double height = platform::TextMeasure::size(platform::AttributedString(measured), NamedFonts::tableViewTitleFont(), width).height();
    // The measured height is capped at 500, rounded up and padded by 20, so results run from 44 to
    // 520: 61.3 gives 82, 18 gives 44 and 900 gives 520.
    return std::max(44.0, double(std::ceil(float(std::min(height, 500.0)))) + 20);
}

void FVMovieDetailsTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const bool tablet = Toolbox::isIPad();
    // setStyle changes the number alone, so a cell built with another style has no line views to
    // place.
    if (m_style == 1 && m_lineBackground) {
        m_lineBackground->setFrame(QRectF(0, 0, bounds().width(), cellHeight));
        const double p = 1.0 / platform::Device::scale();
        const double w = m_lineBackground->bounds().width();
        const double h = m_lineBackground->bounds().height();
        centerLine()->setFrame(QRectF(w / 2, 0, p, h));
        // In a row 600 wide the left line runs from 15 to 300 and the right one from 300 to 585,
        // leaving 15 free at each end.
        leftLine()->setFrame(QRectF(15, h - p, w / 2 - 15, p));
        rightLine()->setFrame(QRectF(w / 2, h - p, w / 2 - 15, p));
        fullTopLine()->setFrame(QRectF(0, 0, w, p));
        fullBottomLine()->setFrame(QRectF(0, bounds().height() - p, w, p));
    }
    const QRectF content = contentView()->bounds();
    const double H = content.height();
    const double middle = content.width() / 2;
    for (int i = 0; i < subcellsCount(); ++i) {
        double x = i == 0 ? 15 : middle + 15;
        // With 600 points and two subcells, the first spans 15 to 285 and the second 315 to 585; a
        // single subcell spans 15 to 585.
        double r = (i == 0 && m_style == 1) ? middle - 15 : content.width() - 15;
        if (m_style == 1 && i < m_disclosureImageViews.size()) {
            platform::ImageView *disclosure = m_disclosureImageViews.at(i);
            const QSizeF size = disclosure->image().size();
            disclosure->setFrame(QRectF(r - size.width(), std::floor(float((H - size.height()) / 2)), size.width(), size.height()));
            // The room for the mark is taken even while it is hidden, so a title keeps its width
            // when selectability changes.
            r -= size.width() + (tablet ? 6 : 5);
        }
        platform::Label *title = m_titleLabels.at(i);
        platform::Label *detail = m_detailLabels.at(i);
        platform::ImageView *image = m_imageViews.at(i);
        // Places the image at x and moves x past it, so whatever is framed next starts to its
        // right. A null image takes no room. One higher than the row is scaled down in proportion,
        // 60 by 90 in a height of 45 becoming 30 by 45, and smaller ones are not enlarged.
        const auto placeImage = [&] {
            if (image->image().isNull()) {
                image->setFrame({});
                return;
            }
            const QSizeF size = image->image().size();
            const double h = std::min(size.height(), H);
            const double w = size.width() * h / size.height();
            image->setFrame(QRectF(x, (H - h) / 2, w, h));
            x += w + (tablet ? 6 : 5);
        };
        switch (m_layoutTypes.at(i)) {
        case 1: {
            const double y0 = tablet ? 1 : 0;
            // The value column has a fixed width, so titles line up from row to row: from x = 15
            // the next item starts at 125 on the tablet and at 102 on the phone.
            detail->setFrame(QRectF(x, y0, tablet ? 100 : 82, H - 2 * y0));
            x += detail->frame().width() + (tablet ? 10 : 5);
            placeImage();
            title->setFrame(QRectF(x, y0, r - x, H - 2 * y0));
            // The container covers the title's place, where custom content is shown instead of it.
            if (i < m_containerViews.size())
                m_containerViews.at(i)->setFrame(title->frame());
            break;
        }
        case 2:
            placeImage();
            if (tablet) {
                // Each line as high as its font needs (16 points cut the title's descenders).
                const double titleHeight = qMax(16.0, title->sizeThatFits(QSizeF(r - x, 0)).height());
                const double detailHeight = qMax(16.0, detail->sizeThatFits(QSizeF(r - x, 0)).height());
                // Title and detail are centred as one block: in a height of 45, a title of 20 and
                // a detail of 16 start at floor(9 / 2) = 4, while that title alone starts at 12.
                const double y = std::floor((H - titleHeight - (detail->text().isEmpty() ? 0 : detailHeight)) / 2);
                title->setFrame(QRectF(x, y, r - x, titleHeight));
                detail->setFrame(QRectF(x, y + titleHeight, r - x, detailHeight));
            } else {
                title->setFrame(QRectF(x, 5, r - x, detail->text().isEmpty() ? 34 : 18));
                detail->setFrame(QRectF(x, 23, r - x, 15));
            }
            if (i < m_containerViews.size())
                m_containerViews.at(i)->setFrame({});
            break;
        case 3:
        case 4:
            // The title ignores x and r and takes the whole content width, across both halves in a
            // two-subcell row; the other views keep their frames.
            title->setFrame(QRectF(15, 0, content.width() - 30, H));
            break;
        default:
            break;
        }
    }
}
