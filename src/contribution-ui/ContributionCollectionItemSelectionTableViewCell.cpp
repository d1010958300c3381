/*
 * Builds one row of search results: a cover with a gradient beneath it, three lines of text and a
 * check button. The constructor creates the views once, configure fills the texts and the mark
 * from a record, and layoutSubviews places everything by hand from the content view's size. A tap
 * on the button is passed to the delegate and leaves the row's own look alone, so the mark changes
 * only when configure runs again. The cover picture is not part of configure: it is set through
 * the image view and cleared on reuse.
 */
#include "contribution-ui/ContributionCollectionItemSelectionTableViewCell.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "model/CollectionItem.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/GradientView.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QList>

namespace {

constexpr double selectionCellInset = 15;
constexpr double selectionCoverWidth = 47;
constexpr double selectionCoverHeight = 60;
constexpr double selectionCheckSize = 44;

} // namespace

ContributionCollectionItemSelectionTableViewCell::ContributionCollectionItemSelectionTableViewCell(const QString &reuseIdentifier,
                                                                                                   const QString &applicationTheme,
                                                                                                   QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    // The gradient sits under the cover, so a cover still loading shows it.
    m_coverGradientLayer = new platform::GradientView(QRectF(), contentView());
    m_coverImageView = new platform::ImageView(contentView());
    m_coverImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_coverImageView->setClipsToBounds(true);
    m_mainLabel = new platform::Label(contentView());
    m_mainLabel->setFont(NamedFonts::tableViewDetailFont());
    m_subLabel1 = new platform::Label(contentView());
    m_subLabel1->setFont(NamedFonts::tableViewSmallDetailFont());
    m_subLabel2 = new platform::Label(contentView());
    m_subLabel2->setFont(NamedFonts::tableViewSmallDetailFont());
    m_checkButton = new platform::Button(platform::Button::Type::Custom, contentView());
    m_checkButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { checkButtonClick(); });
    // Runs last because it colours the labels and the gradient created above.
    setupThemeColors();
}

void ContributionCollectionItemSelectionTableViewCell::configure(const CollectionItem &configurator)
{
    m_mainLabel->setText(configurator.searchMainTitle());
    m_subLabel1->setText(configurator.searchDetailsLine());
    m_subLabel2->setText(configurator.alsoKnownAsText());
    // The mark is read from the record each time, so after a record's check state changes its row
    // must be configured again to show it.
    m_checkButton->setImage(platform::Image::named(configurator.isChecked() ? QStringLiteral("ScannerMarkSelected")
                                                                            : QStringLiteral("ScannerMarkNotSelected")));
    setupThemeColors();
}

void ContributionCollectionItemSelectionTableViewCell::checkButtonClick()
{
    // Without a delegate the tap has no effect.
    if (m_delegate)
        m_delegate->checkButtonDidTap(this);
}

void ContributionCollectionItemSelectionTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The label pointer is null until the constructor has made the label, so a call before that
    // stops after the base class's colours.
    if (!m_mainLabel)
        return;
    ContributionScreenParts::applyFoundRowColors(this, m_mainLabel, {m_subLabel1, m_subLabel2});
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    QList<QColor> colors;
    // A key for which the theme gives no valid colour is skipped, so the gradient receives between
    // zero and two colours, first key first.
    for (const QString &key : {ThemeKey::CoverBackgroundGradientFirst, ThemeKey::CoverBackgroundGradientSecond})
        if (const QColor color = themes.colorForKey(key); color.isValid())
            colors << color;
    m_coverGradientLayer->setColors(colors);
}

void ContributionCollectionItemSelectionTableViewCell::prepareForReuse()
{
    // Texts and cover are emptied so that a recycled row does not show the previous record while
    // its new content is still on the way. The check image stays until configure replaces it.
    FVBaseTableViewCell::prepareForReuse();
    m_mainLabel->setText({});
    m_subLabel1->setText({});
    m_subLabel2->setText({});
    m_coverImageView->setImage({});
}

void ContributionCollectionItemSelectionTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    // The cover is centred vertically and the gradient gets the same frame. In an area 72 high its
    // top is (72 - 60) / 2 = 6.
    const QRectF cover(selectionCellInset, (area.height() - selectionCoverHeight) / 2, selectionCoverWidth, selectionCoverHeight);
    m_coverGradientLayer->setFrame(cover);
    m_coverImageView->setFrame(cover);
    m_checkButton->setFrame(QRectF(area.width() - selectionCheckSize - 4, (area.height() - selectionCheckSize) / 2,
                                   selectionCheckSize, selectionCheckSize));
    const double textLeft = cover.right() + selectionCellInset;
    // The text fills the gap between cover and button, less 4 units. In an area 320 wide it starts
    // at 15 + 47 + 15 = 77, the button starts at 320 - 44 - 4 = 272, and the width is 272 - 77 - 4
    // = 191. The clamp keeps a very narrow row from getting a negative width.
    const double textWidth = qMax(0.0, m_checkButton->frame().left() - textLeft - 4);
    const double lineHeight = 18;
    // The three lines are centred as one block: at height 72 the first starts at (72 - 54) / 2 =
    // 9.
    const double top = (area.height() - 3 * lineHeight) / 2;
    m_mainLabel->setFrame(QRectF(textLeft, top, textWidth, lineHeight));
    m_subLabel1->setFrame(QRectF(textLeft, top + lineHeight, textWidth, lineHeight));
    m_subLabel2->setFrame(QRectF(textLeft, top + 2 * lineHeight, textWidth, lineHeight));
}
