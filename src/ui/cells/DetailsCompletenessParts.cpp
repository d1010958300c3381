/*
 * Builds, fills, colours and lays out the views of a completeness row for the cell that owns them.
 * The constructor creates every view; fill sets texts and gauge, showAreas decides which areas are
 * visible, and applyColors paints them. layout reads the resulting texts, fonts and hidden flags,
 * so it has to run again after any of them changes. Areas and separators are matched by position
 * in layout.
 */
#include "ui/cells/DetailsCompletenessParts.h"

#include "model/CompletenessInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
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
#include <cmath>

namespace {

constexpr double completenessMargin = 15;
constexpr double completenessButtonAreaHeight = 36;

} // namespace

// The class keeps plain pointers and deletes nothing itself: each view is created under a parent,
// starting from the given content view.
DetailsCompletenessParts::DetailsCompletenessParts(platform::View *contentView)
{
    mainContentView = new platform::View(contentView);
    titleLabel = new platform::Label(mainContentView);
    titleLabel->setNumberOfLines(0);
    completenessImageView = new platform::ImageView(mainContentView);
    completenessImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    showMoreButtonView = new platform::View(mainContentView);
    showMoreButton = new platform::Button(platform::Button::Type::System, showMoreButtonView);
    subLabelView = new platform::View(mainContentView);
    subLabel = new platform::Label(subLabelView);
    subLabel->setNumberOfLines(0);
    addMissingDataView = new platform::View(mainContentView);
    addMissingDataButton = new platform::Button(platform::Button::Type::System, addMissingDataView);
    // One separator for each of the three areas that layout goes through; a further area there
    // needs another one here, or the access by index runs past the end.
    for (int i = 0; i < 3; ++i)
        separatorViews.append(new platform::View(mainContentView));

    addMissingDataView->setHidden(true);
    addMissingDataButton->setTitle(platform::localized(QStringLiteral("Add Missing Data")));
    showMoreButton->setTitle(platform::localized(QStringLiteral("Show more...")));
    for (platform::Label *label : {titleLabel, subLabel})
        label->setFont(NamedFonts::tableViewTitleFont());
    for (platform::Button *button : {addMissingDataButton, showMoreButton})
        button->setTitleFont(NamedFonts::tableViewTitleFont());
    // At a screen scale of 2 this gives 0.5 points, at 3 a third of a point.
    for (int i = 0; i < separatorViews.size(); ++i)
        separatorViewsHeights.append(1.0 / platform::Device::scale());
}

// The result names an image: 9 gives "Completeness0", and 100 gives "Completeness10", or
// "CompletenessBig10" when big is set.
QString DetailsCompletenessParts::gaugeImageName(qint64 completenessValue, bool big)
{
    // The tens with the remainder dropped; a negative value shows the empty gauge.
    const qint64 tens = std::max<qint64>(0, completenessValue / 10);
    return QStringLiteral("Completeness") + (big ? QStringLiteral("Big") : QString()) + QString::number(tens);
}

// Leaves visibility and colours alone; the cell follows up with showAreas and applyColors.
void DetailsCompletenessParts::fill(const QString &title, const CompletenessInfo &info)
{
    titleLabel->setText(title);
    subLabel->setText(info.completenessDescription());
    completenessImageView->setImage(platform::Image::named(gaugeImageName(info.completenessValue, Toolbox::isIPad())));
}

// Unless the state is completed, "Show more..." and the sub label exclude each other, and the add
// area can only appear together with the sub label. With isShowMoreButtonHidden false, just the
// "Show more..." area is visible; with it true, isAddMissingDataHidden false and touchAddArea
// true, sub label and add area both are.
void DetailsCompletenessParts::showAreas(DetailsCellCompletenessState state, bool isShowMoreButtonHidden,
                                         bool isAddMissingDataHidden, bool touchAddArea)
{
    if (state == DetailsCellCompletenessState::completed) {
        showMoreButtonView->setHidden(true);
        subLabelView->setHidden(true);
        // When complete, a caller with touchAddArea true finds the add area as it was before; with
        // false it is hidden.
        if (!touchAddArea)
            addMissingDataView->setHidden(true);
        return;
    }
    showMoreButtonView->setHidden(isShowMoreButtonHidden);
    subLabelView->setHidden(!isShowMoreButtonHidden);
    addMissingDataView->setHidden(!touchAddArea || !isShowMoreButtonHidden || isAddMissingDataHidden);
}

// The given theme applies to the cell's background only; the other colours and the arrow image are
// looked up without it.
void DetailsCompletenessParts::applyColors(platform::View *cell, const QString &theme, const QColor &titleColor)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, theme));
    for (platform::View *separator : std::as_const(separatorViews))
        separator->setBackgroundColor(themes.colorForKey(ThemeKey::LineSeparatorColor));
    showMoreButton->setImage(themes.imageForKey(ThemeKey::MovieDetailsDownDisclosureImage));
    const QColor tint = themes.colorForKey(ThemeKey::MainTintColor);
    // Without a valid tint the buttons keep the title colour they had.
    if (tint.isValid()) {
        showMoreButton->setTitleColor(tint);
        addMissingDataButton->setTitleColor(tint);
    }
    titleLabel->setTextColor(titleColor);
    subLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
}

void DetailsCompletenessParts::clearTexts()
{
    titleLabel->setText({});
    subLabel->setText({});
}

// Stacks everything from the top and adds up y as it goes. With a title 20 high, one visible
// button area and a scale of 2, the height is 12 + 20 + 12 = 44, plus 0.5 for the hairline and 36
// for the area, so 80.5.
double DetailsCompletenessParts::layout(double width)
{
    const double gauge = Toolbox::isIPad() ? 20 : 14;
    // With the 14 point gauge the text starts at 15 + 14 + 10 = 39, which leaves 266 of a width of
    // 320. The lower bound of 0 covers cells narrower than the margins.
    const double textX = completenessMargin + gauge + 10;
    const double textWidth = std::max(0.0, width - textX - completenessMargin);
    // An empty label takes no height at all; other heights are rounded up so that a fraction of a
    // point doesn't clip the last line.
    const auto textHeight = [](platform::Label *label, double w) {
        return label->text().isEmpty()
            ? 0.0
            : std::ceil(platform::TextMeasure::size(platform::AttributedString(label->text()), label->font(), w).height());
    };
    const double titleHeight = std::max(gauge, textHeight(titleLabel, textWidth));
    double y = 12;
    // The cap of 18 keeps the gauge near the top when the title wraps. For a title 20 high and a
    // gauge of 14 it sits at 12 + (18 - 14) / 2 + 1 = 15.
    completenessImageView->setFrame(QRectF(completenessMargin, y + (std::min(titleHeight, 18.0) - gauge) / 2 + 1, gauge, gauge));
    titleLabel->setFrame(QRectF(textX, y, textWidth, titleHeight));
    y += titleHeight + 12;
    const QList<platform::View *> areas{showMoreButtonView, subLabelView, addMissingDataView};
    for (int i = 0; i < areas.size(); ++i) {
        platform::View *area = areas.at(i);
        // A hidden area takes its separator with it and adds nothing to y, so the next visible
        // area moves up without a gap.
        separatorViews.at(i)->setHidden(area->isHidden());
        if (area->isHidden())
            continue;
        const double hairline = separatorViewsHeights.at(i);
        separatorViews.at(i)->setFrame(QRectF(completenessMargin, y, width - completenessMargin, hairline));
        // The 20 extra points are the 10 above and 10 below the sub label, taken off again when
        // its frame is set.
        const double height = area == subLabelView ? textHeight(subLabel, width - 2 * completenessMargin) + 20 : completenessButtonAreaHeight;
        area->setFrame(QRectF(0, y + hairline, width, height));
        if (area == subLabelView)
            subLabel->setFrame(QRectF(completenessMargin, 10, width - 2 * completenessMargin, height - 20));
        else
            area->subviews().constFirst()->setFrame(QRectF(completenessMargin, 0, std::min(220.0, width - 2 * completenessMargin), height));
        y += hairline + height;
    }
    mainContentView->setFrame(QRectF(0, 0, width, y));
    return y;
}
