/*
 * Fills, colours and sizes the completeness row, leaving the views themselves to m_parts.
 * configure() checks the row, passes its data and the display options to the parts, records two
 * title flags and then recolours, since applyTheme() picks the title colour from those flags.
 * Button taps travel the other way, from the parts through the cell to its delegate.
 */
#include "details/DetailsCompletenessCollectionViewCell.h"

#include "model/CompletenessInfo.h"
#include "model/DetailsRow.h"
#include "model/GeneralDataFieldType.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

DetailsCompletenessCollectionViewCell::DetailsCompletenessCollectionViewCell(QWidget *parent)
    : BaseCollectionViewCell(parent), m_parts(contentView())
{
    // The delegate is looked up at each tap, so one set after construction is used and a missing
    // one makes the tap do nothing.
    m_parts.addMissingDataButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsCompletenessCollectionViewCellDidTapAddMissingDataButton(this, m_parts.addMissingDataButton);
    });
    m_parts.showMoreButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsCompletenessCollectionViewCellDidTapShowMoreButton(this, m_parts.showMoreButton);
    });
    DetailsCompletenessCollectionViewCell::applyTheme();
}

void DetailsCompletenessCollectionViewCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                                      const DetailsCompletenessCollectionViewCellOptions &options)
{
    const GeneralDataFieldType *field = configurator.generalDataFieldType();
    const QVariant data = configurator.data();
    // The type test matters because value() would give a default-constructed CompletenessInfo for
    // data of another type, and the cell would show that as real.
    if (!field || field->base() != GeneralDataFieldType::Base::completeness
        || data.metaType() != QMetaType::fromType<CompletenessInfo>())
        return;
    m_parts.fill(configurator.displayTitle().value_or(QString()), data.value<CompletenessInfo>());
    m_parts.showAreas(options.completenesState, options.isShowMoreButtonHidden, options.isAddMissingDataHidden, true);
    // A completed title offers no contribution, also in a cell that showed one before.
    if (options.completenesState == DetailsCellCompletenessState::completed)
        m_parts.addMissingDataView->setHidden(true);
    // Both flags must be set before applyTheme(), which reads them.
    m_isPlaceholderActive = configurator.isPlaceholderActive();
    m_isDisplayTitleEmpty = !configurator.displayTitle() || configurator.displayTitle()->isEmpty();
    applyTheme();
    setNeedsLayout();
}

void DetailsCompletenessCollectionViewCell::applyTheme()
{
    BaseCollectionViewCell::applyTheme();
    if (!m_parts.mainContentView)
        return;
    // The disabled colour needs both an empty display title and an inactive placeholder, which is
    // also the state of a cell not yet configured.
    const QColor title = FVThemeManager::sharedManager().colorForKey(
        m_isPlaceholderActive || !m_isDisplayTitleEmpty ? ThemeKey::MainTitleColor
                                                        : ThemeKey::TableViewDisabledTitleColor);
    m_parts.applyColors(this, themeInEffect(), title);
}

void DetailsCompletenessCollectionViewCell::prepareForReuse()
{
    BaseCollectionViewCell::prepareForReuse();
    m_parts.clearTexts();
}

QSizeF DetailsCompletenessCollectionViewCell::fittingSize(double width)
{
    // The same layout() call runs in layoutSubviews(), so the measured height matches the final
    // one only when this width equals the content view's.
    return QSizeF(width, m_parts.layout(width));
}

void DetailsCompletenessCollectionViewCell::layoutSubviews()
{
    BaseCollectionViewCell::layoutSubviews();
    m_parts.layout(contentView()->bounds().width());
}
