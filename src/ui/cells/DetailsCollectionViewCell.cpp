/*
 * Builds, fills and lays out the rows of a details screen in three forms: caption beside value,
 * value alone, and value over caption. The shared base makes the parts that a subclass asks for by
 * bit flags. A configure call sets the texts and flags first, then applyOptions colours the row,
 * shows or hides its parts and asks for layout. The layout pass takes space from both ends, gives
 * the rest to the value and, if asked, measures the text to decide on the arrow. Delete taps go
 * through the virtual sendDeleteRequest to the subclass's own delegate type.
 */
#include "ui/cells/DetailsCollectionViewCell.h"

#include "model/DetailsRow.h"
#include "platform/views/AttributedString.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"
#include <algorithm>
#include <optional>

namespace {

const QString detailsCellBackground = ThemeKey::DetailsCellBackgroundColor;

// The caption column before the value.
double captionWidth()
{
    return Toolbox::isIPad() ? 120 : 105;
}

} // namespace

// Parts not named in the mask stay null, which is why later code tests the caption, icon and
// delete pointers. The value label and the arrow are made for every row.
DetailsRowCellBase::DetailsRowCellBase(int parts, QWidget *parent) : BaseCollectionViewCell(parent), m_parts(parts)
{
    platform::View *content = contentView();
    if (parts & Caption) {
        m_detailLabel = new platform::Label(content);
        m_detailLabel->setFont(NamedFonts::tableViewSmallDetailFont());
        m_detailLabel->setNumberOfLines(2);
    }
    m_titleLabel = new platform::Label(content);
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_titleLabel->setNumberOfLines(2);
    if (parts & Icon) {
        m_iconImageView = new platform::ImageView(content);
        m_iconImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
        m_iconImageView->setHidden(true);
    }
    if (parts & Delete) {
        m_deleteButton = makeDeleteButton(content);
        // The virtual sendDeleteRequest is reached at tap time, when the subclass is fully built.
        m_deleteButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { deleteButtonDidTap(); });
    }
    m_disclosureImageView = new platform::ImageView(content);
    m_disclosureImageView->setContentMode(platform::ImageView::ContentMode::Center);
    m_disclosureImageView->setImage(
        FVThemeManager::sharedManager().imageForKey(ThemeKey::MovieDetailsDisclosureImage, themeInEffect()));
    m_disclosureImageView->setHidden(true);
    // The base constructor coloured the cell before these labels existed, so they need a second
    // pass.
    DetailsRowCellBase::applyTheme();
}

// Starts hidden until the options show it. The radius of 11 is half the 22 by 22 frame from
// layoutSubviews, which makes it a circle.
platform::Button *DetailsRowCellBase::makeDeleteButton(platform::View *parent)
{
    auto *button = new platform::Button(platform::Button::Type::Custom, parent);
    button->setTitle(QStringLiteral("\u2212"));
    button->setTitleColor(Qt::white);
    button->setBackgroundColor(QColor(0xe0, 0x3c, 0x31));
    button->setCornerRadius(11);
    button->setHidden(true);
    return button;
}

// The disabled colour is used in one case: the title is empty and no placeholder is active. An
// empty title with an active placeholder still gets the main colour.
QColor DetailsRowCellBase::valueColor() const
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    return themes.colorForKey(m_isPlaceholderActive || !m_isDisplayTitleEmpty ? ThemeKey::MainTitleColor
                                                                                : ThemeKey::TableViewDisabledTitleColor);
}

void DetailsRowCellBase::applyTheme()
{
    BaseCollectionViewCell::applyTheme();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(detailsCellBackground, themeInEffect()));
    if (m_detailLabel)
        m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    if (m_titleLabel)
        m_titleLabel->setTextColor(valueColor());
    if (m_disclosureImageView)
        m_disclosureImageView->setTintColor(themes.colorForKey(ThemeKey::MainDetailColor));
}

// Clears what the last row showed, so nothing of it is seen before the next configure. The two
// flags behind valueColor stay until takeFlags sets them again.
void DetailsRowCellBase::prepareForReuse()
{
    BaseCollectionViewCell::prepareForReuse();
    if (m_deleteButton)
        m_deleteButton->setHidden(true);
    if (m_detailLabel)
        m_detailLabel->setText({});
    m_titleLabel->setText({});
    if (m_iconImageView) {
        m_iconImageView->setImage({});
        m_iconImageView->setHidden(true);
    }
    m_disclosureImageView->setHidden(true);
}

// A missing title and an empty one count the same.
void DetailsRowCellBase::takeFlags(const DetailsCollectionViewCellConfigurator &configurator)
{
    m_isPlaceholderActive = configurator.isPlaceholderActive();
    const std::optional<QString> displayTitle = configurator.displayTitle();
    m_isDisplayTitleEmpty = !displayTitle || displayTitle->isEmpty();
}

void DetailsRowCellBase::applyOptions(const DetailsCellOptions &options, bool calculates)
{
    // Colours depend on the flags from takeFlags, so configure must call that before applyOptions.
    applyTheme();
    if (m_deleteButton)
        m_deleteButton->setHidden(options.isDeleteButtonHidden);
    switch (options.disclosureState) {
    case DetailsCellDisclosureState::disabled:
        m_shouldCalculateTruncatedText = false;
        m_disclosureImageView->setHidden(true);
        break;
    case DetailsCellDisclosureState::enabled:
        m_shouldCalculateTruncatedText = false;
        m_disclosureImageView->setHidden(false);
        break;
    case DetailsCellDisclosureState::calculated:
        // The arrow is decided by the next layout pass.
        m_shouldCalculateTruncatedText = calculates;
        // A row that does not measure its text treats this state like disabled.
        if (!calculates)
            m_disclosureImageView->setHidden(true);
        break;
    }
    // Showing or hiding the button or the arrow changes the width left for the value, so the
    // frames must be worked out again.
    setNeedsLayout();
}

// Needs a cell built with the caption part, since the label is used without a null test. Showing
// both labels undoes an earlier hideContent.
void DetailsRowCellBase::fillRow(const DetailsCollectionViewCellConfigurator &configurator)
{
    detailLabel()->setHidden(false);
    titleLabel()->setHidden(false);
    detailLabel()->setText(configurator.detailTitle());
    titleLabel()->setText(configurator.shownText());
    showIcon(configurator.iconName());
    takeFlags(configurator);
}

void DetailsRowCellBase::showIcon(const std::optional<QString> &iconName)
{
    if (!m_iconImageView)
        return;
    const platform::Image icon = iconName ? platform::Image::named(*iconName) : platform::Image();
    m_iconImageView->setImage(icon);
    // No name and a name that yields a null image end alike: the view is hidden and layout gives
    // it no room.
    m_iconImageView->setHidden(icon.isNull());
}

void DetailsRowCellBase::deleteButtonDidTap()
{
    sendDeleteRequest();
}

// Moves x in from the left and right in from the other side. For a width of 320 on a phone with
// delete button, caption and icon, x goes 15, 45, 158, 184; without an arrow right is 305 and the
// value gets 121. An arrow 8 wide brings right to 289 and the value to 105.
void DetailsRowCellBase::layoutSubviews()
{
    BaseCollectionViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double h = bounds.height();
    double x = 15;
    double right = bounds.width() - 15;
    if (m_deleteButton && !m_deleteButton->isHidden()) {
        m_deleteButton->setFrame(QRectF(x, (h - 22) / 2, 22, 22));
        x += 30;
    }
    // Room is kept while the arrow is still undecided too, so the width used for measuring stays
    // true if the arrow then appears.
    if (!m_disclosureImageView->isHidden() || m_shouldCalculateTruncatedText) {
        const QSizeF arrow = m_disclosureImageView->image().isNull() ? QSizeF(8, 13) : m_disclosureImageView->image().size();
        m_disclosureImageView->setFrame(QRectF(right - arrow.width(), (h - arrow.height()) / 2, arrow.width(), arrow.height()));
        right -= arrow.width() + 8;
    }
    if (m_detailLabel && !m_captionUnderValue) {
        m_detailLabel->setFrame(QRectF(x, 0, captionWidth(), h));
        x += captionWidth() + 8;
    }
    if (m_iconImageView && !m_iconImageView->isHidden()) {
        m_iconImageView->setFrame(QRectF(x, (h - 20) / 2, 20, 20));
        x += 26;
    }
    // In a very narrow cell right can fall below x; the width then stops at 0.
    m_valueArea = QRectF(x, 0, std::max(0.0, right - x), h);
    // Must come before checkTruncation, which measures with the width of the value label's frame.
    layoutValue(m_valueArea);
    checkTruncation();
}

void DetailsRowCellBase::layoutValue(const QRectF &area)
{
    // Stacks the two lines around the middle: at a height of 44 the value takes y 4 to 23 and the
    // caption 23 to 39.
    if (m_captionUnderValue && m_detailLabel && !m_detailLabel->text().isEmpty()) {
        m_titleLabel->setNumberOfLines(1);
        m_titleLabel->setFrame(QRectF(area.x(), area.height() / 2 - 18, area.width(), 19));
        m_detailLabel->setFrame(QRectF(area.x(), area.height() / 2 + 1, area.width(), 16));
        return;
    }
    // With an empty caption its frame is cleared and the value gets the whole area.
    if (m_detailLabel && m_captionUnderValue)
        m_detailLabel->setFrame({});
    m_titleLabel->setFrame(area);
}

void DetailsRowCellBase::checkTruncation()
{
    // Without a request or without text the arrow stays as applyOptions left it.
    if (!m_shouldCalculateTruncatedText || m_titleLabel->text().isEmpty())
        return;
    const QSizeF measured = platform::TextMeasure::size(platform::AttributedString(m_titleLabel->text()), m_titleLabel->font(),
                                                        m_titleLabel->frame().width());
    // Compares the wrapped text's full height with the cell's. Equal counts as truncated: text 44
    // high in a cell of 44 shows the arrow, 43 hides it.
    m_isTextTruncated = measured.height() >= frame().height();
    m_disclosureImageView->setHidden(!m_isTextTruncated);
}

// ---- the general row

DetailsCollectionViewCell::DetailsCollectionViewCell(QWidget *parent) : DetailsRowCellBase(Caption | Icon | Delete, parent) {}

void DetailsCollectionViewCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                          const DetailsCellOptions &options)
{
    fillRow(configurator);
    // This is the one row here that lets the text's measured height decide the arrow.
    applyOptions(options, true);
}

void DetailsCollectionViewCell::hideContent()
{
    detailLabel()->setHidden(true);
    titleLabel()->setHidden(true);
    iconImageView()->setHidden(true);
    disclosureImageView()->setHidden(true);
    deleteButton()->setHidden(true);
    // Otherwise the next layout pass could measure the hidden text and show the arrow again.
    m_shouldCalculateTruncatedText = false;
}

void DetailsCollectionViewCell::sendDeleteRequest()
{
    // Without a delegate the tap is dropped.
    if (DetailsCollectionViewCellDelegate *delegate = m_delegate.get())
        delegate->detailsCollectionViewCellDidTapDeleteButton(this, deleteButton());
}

// ---- the value alone

DetailsCollectionViewNoTitleCell::DetailsCollectionViewNoTitleCell(QWidget *parent) : DetailsRowCellBase(Delete, parent) {}

// Sets the value directly instead of through fillRow, because this cell has no caption label.
void DetailsCollectionViewNoTitleCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                                 const DetailsCellOptions &options)
{
    titleLabel()->setText(configurator.shownText());
    takeFlags(configurator);
    applyOptions(options, false);
}

void DetailsCollectionViewNoTitleCell::prepareForReuse()
{
    DetailsRowCellBase::prepareForReuse();
}

void DetailsCollectionViewNoTitleCell::sendDeleteRequest()
{
    if (DetailsCollectionViewNoTitleCellDelegate *delegate = m_delegate.get())
        delegate->detailsCollectionViewNoTitleCellDidTapDeleteButton(this, deleteButton());
}

// ---- value over caption

DetailsSubtitleCollectionViewCell::DetailsSubtitleCollectionViewCell(QWidget *parent) : DetailsRowCellBase(Caption | Icon, parent)
{
    // Makes layoutSubviews skip the caption column and layoutValue put the caption below the
    // value.
    m_captionUnderValue = true;
}

void DetailsSubtitleCollectionViewCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                                  const DetailsCellOptions &options)
{
    fillRow(configurator);
    // There is no delete button in this form, so that option has no effect; the calculated state
    // hides the arrow.
    applyOptions(options, false);
}

void DetailsSubtitleCollectionViewCell::prepareForReuse()
{
    // Must run first, because the base hides the icon view.
    DetailsRowCellBase::prepareForReuse();
    // The icon view is shown again; configure hides it when the next row has none.
    iconImageView()->setHidden(false);
}
