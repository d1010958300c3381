/*
 * Shows a long text, shortened if the options ask for it, with optional delete button, arrow and
 * "Show more..." button. configure picks and cuts the text, sets the flags that applyTheme turns
 * into a colour, and decides which extras are visible. layoutContent reads that visibility to
 * place the views and works out m_contentHeight, which fittingSize reports. Taps on the two
 * buttons go to the delegate.
 */
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"

#include "ui/cells/DetailsCollectionViewCell.h"

#include "model/DetailsRow.h"
#include "model/GeneralDataFieldType.h"
#include "platform/foundation/Localization.h"
#include "platform/views/AttributedString.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

constexpr double descriptionMargin = 15;
constexpr double descriptionVerticalMargin = 11;
constexpr double descriptionShowMoreHeight = 30;

// The least height of the cell; short texts don't make it lower.
double rowHeight()
{
    return Toolbox::isIPad() ? 45 : 44;
}

} // namespace

// Members are initialised in the order the class declares them, so m_mainContentView has to be
// declared before the views that take it as parent, and the arrow's container before the arrow.
DetailsDescriptionCollectionViewCell::DetailsDescriptionCollectionViewCell(QWidget *parent)
    : BaseCollectionViewCell(parent), m_mainContentView(new platform::View(contentView())),
      m_titleLabel(new platform::Label(m_mainContentView)),
      m_deleteButton(DetailsRowCellBase::makeDeleteButton(m_mainContentView)),
      m_showMoreButton(new platform::Button(platform::Button::Type::System, m_mainContentView)),
      m_disclosureImageViewContainer(new platform::View(m_mainContentView)),
      m_disclosureImageView(new platform::ImageView(m_disclosureImageViewContainer))
{
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_showMoreButton->setTitleFont(NamedFonts::tableViewTitleFont());
    m_showMoreButton->setHidden(true);
    m_showMoreButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsDescriptionCollectionViewCellDidTapShowMoreButton(this, m_showMoreButton);
    });
    m_deleteButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsDescriptionCollectionViewCellDidTapDeleteButton(this, m_deleteButton);
    });
    m_disclosureImageView->setContentMode(platform::ImageView::ContentMode::Center);
    m_disclosureImageView->setImage(
        FVThemeManager::sharedManager().imageForKey(ThemeKey::MovieDetailsDisclosureImage, themeInEffect()));
    m_disclosureImageViewContainer->setHidden(true);
    // Named with its class because a virtual call in a constructor doesn't reach a subclass's
    // override.
    DetailsDescriptionCollectionViewCell::applyTheme();
}

// Cuts only when there is more than the limit: with a limit of 3, "abc" comes back unchanged and
// "abcd" becomes "abc...". The dots come on top of the limit. wasCut may be null.
QString DetailsDescriptionCollectionViewCell::cutText(const QString &text, int limit, bool *wasCut)
{
    // Count what the user sees as one letter, so a cut never splits one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
        // The count is in visible letters, but left() needs a position in UTF-16 units, and an
        // emoji can take several of those. So the position is noted when the limit is reached.
        if (count == limit)
            end = finder.position();
        // One letter past the limit proves that something is left over, and the rest of a long
        // text needn't be scanned.
        if (count > limit) {
            if (wasCut)
                *wasCut = true;
            return text.left(end) + QStringLiteral("...");
        }
    }
    if (wasCut)
        *wasCut = false;
    return text;
}

void DetailsDescriptionCollectionViewCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                                     const DetailsDescriptionCollectionViewCellOptions &options)
{
    const GeneralDataFieldType *field = configurator.generalDataFieldType();
    const bool isDescription = field && field->base() == GeneralDataFieldType::Base::description;
    const bool isExtraFeatures = field && field->base() == GeneralDataFieldType::Base::extraFeatures;
    // For any other field, or none, the cell stays exactly as it was, flags and visibility
    // included.
    if (!isDescription && !isExtraFeatures)
        return;
    // prepareForReuse doesn't hide this button, so a recycled cell could otherwise keep it from a
    // longer text.
    m_showMoreButton->setHidden(true);
    QString text = configurator.shownText();
    if (options.shouldCut) {
        // A description is cut at 300 letters on every device, extra features at 300 on the tablet
        // and 150 elsewhere.
        const int extraFeaturesLimit = Toolbox::isIPad() ? 300 : 150;
        bool wasCut = false;
        text = cutText(text, isDescription ? 300 : extraFeaturesLimit, &wasCut);
        // Off the tablet a cut text just ends in dots, without a button.
        if (wasCut && Toolbox::isIPad()) {
            const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
            if (tint.isValid())
                m_showMoreButton->setTitleColor(tint);
            m_showMoreButton->setTitle(platform::localized(QStringLiteral("Show more...")));
            m_showMoreButton->setImage(FVThemeManager::sharedManager().imageForKey(ThemeKey::MovieDetailsDownDisclosureImage));
            m_showMoreButton->setHidden(false);
        }
    }
    // Comes after the cutting, so a placeholder is shown in full however long it is.
    if (text.isEmpty() && configurator.placeholderTitle())
        text = *configurator.placeholderTitle();
    m_titleLabel->setText(text);
    // Both flags have to be set before applyTheme, which derives the text colour from them.
    m_isPlaceholderActive = configurator.isPlaceholderActive();
    m_isDisplayTitleEmpty = !configurator.displayTitle() || configurator.displayTitle()->isEmpty();
    applyTheme();
    m_deleteButton->setHidden(options.isDeleteButtonHidden);
    // Only the enabled state shows the arrow; every other state hides it.
    m_disclosureImageViewContainer->setHidden(options.disclosureState != DetailsCellDisclosureState::enabled);
    setNeedsLayout();
}

void DetailsDescriptionCollectionViewCell::applyTheme()
{
    BaseCollectionViewCell::applyTheme();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, themeInEffect()));
    // The disabled colour needs both conditions: no display title and no active placeholder.
    const QColor value = themes.colorForKey(m_isPlaceholderActive || !m_isDisplayTitleEmpty ? ThemeKey::MainTitleColor
                                                                                              : ThemeKey::TableViewDisabledTitleColor);
    m_titleLabel->setTextColor(value);
    if (Toolbox::isIPad())
        m_showMoreButton->setTitleColor(value);
    m_disclosureImageView->setTintColor(themes.colorForKey(ThemeKey::MainDetailColor));
}

void DetailsDescriptionCollectionViewCell::prepareForReuse()
{
    BaseCollectionViewCell::prepareForReuse();
    m_deleteButton->setHidden(true);
    m_titleLabel->setText({});
}

// Places the views for a width and stores the height they need. On a phone, a text 17.2 high is
// rounded up to 18 and gives 11 + 18 + 11 = 40, raised to the minimum of 44. A text 60 high with
// the "Show more..." button gives 11 + 60 + 30 + 11 = 112.
void DetailsDescriptionCollectionViewCell::layoutContent(double width)
{
    double x = descriptionMargin;
    double right = width - descriptionMargin;
    // Room for the 22 point delete button and a gap of 8; the arrow below takes 8 points and a gap
    // of 8. With both, a width of 320 leaves the text from 45 to 289, so 244.
    if (!m_deleteButton->isHidden())
        x += 30;
    if (!m_disclosureImageViewContainer->isHidden())
        right -= 16;
    const double textWidth = std::max(0.0, right - x);
    const double textHeight = m_titleLabel->text().isEmpty()
        ? 0
        : platform::TextMeasure::size(platform::AttributedString(m_titleLabel->text()), m_titleLabel->font(), textWidth).height();
    double y = descriptionVerticalMargin;
    m_titleLabel->setFrame(QRectF(x, y, textWidth, std::ceil(textHeight)));
    y += std::ceil(textHeight);
    if (!m_showMoreButton->isHidden()) {
        // The 30 points reserved for the button include a gap of 4 above it.
        m_showMoreButton->setFrame(QRectF(x, y + 4, std::min(textWidth, 160.0), descriptionShowMoreHeight - 4));
        y += descriptionShowMoreHeight;
    }
    m_contentHeight = std::max(rowHeight(), y + descriptionVerticalMargin);
    // Has to follow the height calculation: the button is centred on the whole cell, not on the
    // text.
    m_deleteButton->setFrame(QRectF(descriptionMargin, (m_contentHeight - 22) / 2, 22, 22));
    m_disclosureImageViewContainer->setFrame(QRectF(width - descriptionMargin - 8, 0, 8, m_contentHeight));
    m_disclosureImageView->setFrame(m_disclosureImageViewContainer->bounds());
}

// Not a pure query: it moves the views and overwrites m_contentHeight, until the next layout pass
// does so for the real width.
QSizeF DetailsDescriptionCollectionViewCell::fittingSize(double width)
{
    layoutContent(width);
    return QSizeF(width, m_contentHeight);
}

void DetailsDescriptionCollectionViewCell::layoutSubviews()
{
    BaseCollectionViewCell::layoutSubviews();
    layoutContent(contentView()->bounds().width());
    // The container takes the cell's actual height, while its children were placed for
    // m_contentHeight. The two match when the cell got the height that fittingSize gave for the
    // same width.
    m_mainContentView->setFrame(QRectF(0, 0, contentView()->bounds().width(), contentView()->bounds().height()));
}
