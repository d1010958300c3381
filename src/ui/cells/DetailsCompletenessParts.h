#pragma once

#include "ui/cells/DetailsCellOptions.h"

#include <QColor>
#include <QList>
#include <QString>

class CompletenessInfo;

namespace platform {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform

// The one design of the completeness row, shared by its collection and table cells: headline
// and gauge, then the areas of "Show more...", the missing fields and "Add Missing Data", each
// under a hairline one device pixel high.
class DetailsCompletenessParts {
public:
    explicit DetailsCompletenessParts(platform::View *contentView);

    platform::View *mainContentView = nullptr;
    QList<platform::View *> separatorViews;
    platform::View *subLabelView = nullptr;
    platform::View *addMissingDataView = nullptr;
    platform::View *showMoreButtonView = nullptr;
    platform::Label *titleLabel = nullptr;
    platform::Label *subLabel = nullptr;
    platform::ImageView *completenessImageView = nullptr;
    platform::Button *addMissingDataButton = nullptr;
    platform::Button *showMoreButton = nullptr;
    // Heights of the hairlines, set once to one device pixel.
    QList<double> separatorViewsHeights;

    // "Completeness" (+ "Big" on the tablet) + the tens of the percentage: 87 -> 8, -1 -> 0.
    static QString gaugeImageName(qint64 completenessValue, bool big);

    void fill(const QString &title, const CompletenessInfo &info);
    // Shows the areas for the state; the add area is left as it is when complete and, when
    // `touchAddArea` is false, in every state.
    void showAreas(DetailsCellCompletenessState state, bool isShowMoreButtonHidden, bool isAddMissingDataHidden,
                   bool touchAddArea);
    void applyColors(platform::View *cell, const QString &theme, const QColor &titleColor);
    void clearTexts();

    // Lays the content out at the width and gives its height.
    double layout(double width);
};
