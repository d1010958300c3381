/*
 * Shows one rating field as a small title above a line of stars and text. configure() copies the
 * container's state into the labels, the star view and two flags, then recolours and asks for
 * layout; setupThemeColors() derives the text colour from those flags, and layoutSubviews() places
 * the text according to whether the stars are hidden. A new field state therefore has to go
 * through configure() to keep text, colour and position in step.
 */
#include "personal/DetailsRatingTableViewCell.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>
#include <cmath>

QString DetailsRatingTableViewCell::reuseIdentifierForTheme(const QString &theme)
{
    // With the theme's identifier as suffix, themes that have different identifiers do not share
    // recycled cells.
    return reuseIdentifierPrefix + FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
}

DetailsRatingTableViewCell::DetailsRatingTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_detailLabel = new platform::Label;
    m_titleLabel = new platform::Label;
    m_ratingView = new RatingView;
    m_ratingView->setIsPersonal(true);
    m_ratingView->setContentMode(platform::ImageView::ContentMode::Left);
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_detailLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    // The casts give the list a single element type; without them the braces would mix Label and
    // RatingView pointers and not compile.
    for (platform::View *view : {static_cast<platform::View *>(m_detailLabel), static_cast<platform::View *>(m_ratingView),
                                 static_cast<platform::View *>(m_titleLabel)})
        contentView()->addSubview(view);
    setupThemeColors();
}

void DetailsRatingTableViewCell::configure(const PersonalDataEditorFieldModelsContainer<QVariant> &container)
{
    m_detailLabel->setText(container.fieldType().title());
    const std::optional<QString> displayTitle = container.displayTitle();
    const auto common = container.commonPersonalDataFieldModel();
    // Stars need both a title to show and a value shared by the edited items. If either is missing
    // the stars are hidden and the placeholder takes the line.
    if (displayTitle && common) {
        m_ratingView->setHidden(false);
        m_ratingView->setRating(common->value.toDouble());
        m_titleLabel->setText(*displayTitle);
    } else {
        m_ratingView->setHidden(true);
        m_titleLabel->setText(container.placeholderTitle());
    }
    // Both flags must be set before setupThemeColors() below, which reads them to choose the
    // title's colour.
    m_isPlaceholderActive = container.isVarious();
    m_isDisplayTitleEmpty = !displayTitle || displayTitle->isEmpty();
    setupThemeColors();
    setNeedsLayout();
}

void DetailsRatingTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_detailLabel)
        return; // the base runs this before the labels exist
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    // Only a field with no value is greyed. Differing values count as content, so their
    // placeholder is drawn in the main title colour just like a real rating.
    const bool strong = m_isPlaceholderActive || !m_isDisplayTitleEmpty;
    m_titleLabel->setTextColor(
        themes.colorForKey(strong ? ThemeKey::MainTitleColor : ThemeKey::TableViewDisabledTitleColor, theme));
}

void DetailsRatingTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_detailLabel->setText({});
    m_titleLabel->setText({});
    // Clears what the last row showed. The two flags keep their values until configure() sets them
    // again.
    m_ratingView->setRating(0);
    m_ratingView->setHidden(false);
}

void DetailsRatingTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    // Field title small on top; stars, then the rating as text, below it.
    const QRectF area = contentView()->bounds().adjusted(15, 4, -10, -4);
    // Rounded up so that a fractional text height, say 13.4, gets 14 and the last pixel row is not
    // cut.
    const double detailHeight = std::ceil(m_detailLabel->sizeThatFits(area.size()).height());
    m_detailLabel->setFrame(QRectF(area.left(), area.top(), area.width(), detailHeight));
    const QRectF line(area.left(), area.top() + detailHeight, area.width(), area.height() - detailHeight);
    // For a 320 by 60 content view the area runs from 15 to 310 across and 4 to 56 down. With a
    // title 14 high the line starts at 18 and is 38 high; stars 80 wide sit at 15, and the text
    // starts at 15 + 80 + 8 = 103 and is 207 wide. With the stars hidden the text starts at 15.
    double x = line.left();
    if (!m_ratingView->isHidden()) {
        const QSizeF stars = m_ratingView->intrinsicContentSize();
        m_ratingView->setFrame(QRectF(x, line.top(), stars.width(), line.height()));
        x += stars.width() + 8;
    }
    m_titleLabel->setFrame(QRectF(x, line.top(), line.right() - x, line.height()));
}
