/*
 * Builds a row with a caption, a text field and a button, and turns their events into calls on the
 * delegate. Edits go out through the field's EditingChanged action, while the start and end of
 * editing arrive through the text field's own delegate interface, which the cell implements. The
 * cell checks no text itself: it asks its delegate whether editing may end.
 */
#include "contribution-ui/ContributionConfirmationTextFieldWithButtonCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Control.h"
#include "platform/views/View.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

constexpr double imdbButtonWidth = 64;

} // namespace

ContributionConfirmationTextFieldWithButtonCell::ContributionConfirmationTextFieldWithButtonCell(const QString &reuseIdentifier,
                                                                                                 const QString &applicationTheme,
                                                                                                 QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_mainLabel = new platform::Label(contentView());
    m_mainLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_subtitleTextField = new platform::TextField(contentView());
    m_subtitleTextField->setDelegate(this);
    m_subtitleTextField->setFont(NamedFonts::tableViewTitleFont());
    m_subtitleTextField->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    m_subtitleTextField->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    m_subtitleTextField->addAction(platform::Control::EditingChanged, [this](platform::Control *) {
        if (m_delegate)
            m_delegate->confirmationTextFieldCell(this, m_subtitleTextField);
    });
    m_imbdButton = new platform::Button(platform::Button::Type::System);
    m_imbdButton->setTitle(platform::localized(QStringLiteral("IMDb")));
    m_imbdButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { imbdButtonDidTap(); });
    contentView()->addSubview(m_imbdButton);
    setSelectionStyle(SelectionStyle::None);
    // Only now do all three views exist. setupThemeColors() tests just the label, which is created
    // first, so a call between the creation of the label and of the button would reach views that
    // are still null.
    setupThemeColors();
}

void ContributionConfirmationTextFieldWithButtonCell::configure(
    const DetailsTableViewCellConfigurator &configurator, const std::optional<ContributionConfirmationTextFieldWithButtonCellOptions> &options)
{
    m_mainLabel->setText(configurator.detailTitle());
    m_subtitleTextField->setText(configurator.displayTitle().value_or(QString()));
    // Without options the field is enabled, so a cell that was locked for an earlier row becomes
    // editable again.
    m_subtitleTextField->setEnabled(!options || options->isTextFieldEnabled);
    m_subtitleTextField->setPlaceholder(configurator.placeholderTitle().value_or(QString()));
    // Invalid where the theme has no such colour: the style's own grey.
    m_subtitleTextField->setPlaceholderColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewDisabledTitleColor));
    // Has to follow setEnabled(), because the field's text colour is chosen by isEnabled(): the
    // title colour when it can be edited, the placeholder colour when it is locked.
    setupThemeColors();
}

void ContributionConfirmationTextFieldWithButtonCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_mainLabel)
        return; // the base runs this before the views exist
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_mainLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    m_subtitleTextField->setTextColor(themes.colorForKey(m_subtitleTextField->isEnabled() ? ThemeKey::MainTitleColor
                                                                                          : ThemeKey::PlaceholderTextColor));
    m_imbdButton->setTitleColor(themes.colorForKey(ThemeKey::MainTintColor));
}

void ContributionConfirmationTextFieldWithButtonCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_mainLabel->setText({});
    // The enabled state and the placeholder stay as they are here; configure() sets both for the
    // next row.
    m_subtitleTextField->setText({});
}

void ContributionConfirmationTextFieldWithButtonCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    // The caption beside its value, the value in the column of a DetailsTableViewCell's, so the
    // confirmation's rows read as one form.
    const QRectF bounds = contentView()->bounds();
    // For bounds of 375 by 44 this is x 0 to 367 and y 4 to 40. The button then takes 303 to 367,
    // and the field ends at 303 - 8 = 295; qMax keeps its width from going below zero in a narrow
    // cell.
    const QRectF area = bounds.adjusted(0, 4, -8, -4);
    m_imbdButton->setFrame(QRectF(area.right() - imdbButtonWidth, area.top(), imdbButtonWidth, area.height()));
    m_mainLabel->setFrame(QRectF(DetailsTableViewCell::captionInset, 0, DetailsTableViewCell::captionWidth, bounds.height()));
    const double x = DetailsTableViewCell::captionInset + DetailsTableViewCell::captionWidth + DetailsTableViewCell::captionGap;
    m_subtitleTextField->setFrame(QRectF(x, area.top(), qMax(0.0, m_imbdButton->frame().left() - 8 - x), area.height()));
}

void ContributionConfirmationTextFieldWithButtonCell::imbdButtonDidTap()
{
    if (m_delegate)
        m_delegate->confirmationTextFieldCellIMDBButtonDidTap(this);
}

void ContributionConfirmationTextFieldWithButtonCell::textFieldDidBeginEditing(platform::TextField *)
{
    if (m_delegate)
        m_delegate->confirmationTextFieldCellTextFieldDidBeginEditing(this);
}

bool ContributionConfirmationTextFieldWithButtonCell::textFieldShouldEndEditing(platform::TextField *textField)
{
    // Without a delegate nobody objects, so editing may end.
    return m_delegate ? m_delegate->confirmationTextFieldCellShouldEndEditing(this, textField) : true;
}

bool ContributionConfirmationTextFieldWithButtonCell::textFieldShouldReturn(platform::TextField *textField)
{
    // The return key gives up the focus instead of adding to the text. Whether the field really
    // lets go is not looked at here: true is returned either way.
    textField->resignFirstResponder();
    return true;
}
