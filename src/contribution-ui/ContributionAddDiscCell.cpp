/*
 * Draws one row of the disc form as a caption with either an editable name or a Yes/No text beside
 * it. Both value views exist in every cell, and configure shows one and hides the other, so a
 * reused cell can switch between the two kinds. Edits go straight from the text field to the
 * delegate; the cell never writes to the disc model itself. Colours are applied at construction
 * and again after each configure.
 */
#include "contribution-ui/ContributionAddDiscCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QRectF>
#include <algorithm>

namespace {
constexpr double addDiscCellMargin = 15;
constexpr double addDiscCaptionWidth = 120;
} // namespace

ContributionAddDiscCell::ContributionAddDiscCell(const QString &reuseIdentifier, const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_titleLabel = new platform::Label;
    m_titleLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    contentView()->addSubview(m_titleLabel);
    m_detailLabel = new platform::Label;
    m_detailLabel->setFont(NamedFonts::tableViewTitleFont());
    m_detailLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_detailLabel);
    m_detailTextField = new platform::TextField;
    m_detailTextField->setFont(NamedFonts::tableViewTitleFont());
    m_detailTextField->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Makes the cell answer the Return key through textFieldShouldReturn; edits arrive separately,
    // by the action added below.
    m_detailTextField->setDelegate(this);
    m_detailTextField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    m_detailTextField->addAction(platform::Control::EditingChanged, [this](platform::Control *) { textFieldEditingDidChange(); });
    contentView()->addSubview(m_detailTextField);
    // The qualified name calls this class's own version without virtual dispatch, which inside a
    // constructor could not reach a subclass anyway. It comes last because it colours the views
    // made above.
    ContributionAddDiscCell::setupThemeColors();
}

QString ContributionAddDiscCell::rowTitle(RowType rowType)
{
    switch (rowType) {
    case RowType::name: return platform::localized(QStringLiteral("Name"));
    case RowType::isDoubleSided: return platform::localized(QStringLiteral("Double sided"));
    case RowType::isBonus: return platform::localized(QStringLiteral("Bonus disc"));
    case RowType::isDigitalCopy: return platform::localized(QStringLiteral("Digital Copy"));
    }
    return {};
}

void ContributionAddDiscCell::configure(const ContributionDiscModel &discModel, RowType rowType, int discIndex)
{
    m_titleLabel->setText(rowTitle(rowType));
    const bool isName = rowType == RowType::name;
    if (isName) {
        m_detailTextField->setText(discModel.name());
        // The placeholder previews the name an unnamed disc will get: with 2 discs listed,
        // discIndex is 2 and the default name for 3 is shown.
        m_detailTextField->setPlaceholder(ContributionDiscModel::defaultName(discIndex + 1));
        // The name is edited in place, so this row shows no selection and no arrow. Both branches
        // set both properties, otherwise a reused cell would keep those of its former row.
        setSelectionStyle(SelectionStyle::None);
        setAccessoryType(AccessoryType::None);
    } else {
        // The name is already excluded here, so the last branch stands for the digital copy flag.
        const bool on = rowType == RowType::isDoubleSided ? discModel.isDoubleSided()
            : rowType == RowType::isBonus                 ? discModel.isBonus()
                                                          : discModel.isDigitalCopy();
        m_detailLabel->setText(platform::localized(on ? QStringLiteral("Yes") : QStringLiteral("No")));
        setSelectionStyle(SelectionStyle::Default);
        setAccessoryType(AccessoryType::DisclosureIndicator);
    }
    m_detailLabel->setHidden(isName);
    m_detailTextField->setHidden(!isName);
    // Has to follow the placeholder text, because the placeholder colour is skipped while that
    // text is empty, as it is at construction.
    setupThemeColors();
    setNeedsLayout();
}

void ContributionAddDiscCell::textFieldEditingDidChange()
{
    // Without a delegate the typed text stays in the field and reaches no model.
    if (m_delegate)
        m_delegate->detailTextFieldDidChange(m_detailTextField);
}

bool ContributionAddDiscCell::textFieldShouldReturn(platform::TextField *textField)
{
    // Giving up first responder status ends the editing; the text was already reported on each
    // change.
    textField->resignFirstResponder();
    return true;
}

// Clears only the texts. Visibility, accessory, selection style and placeholder stay until
// configure sets them for the next row.
void ContributionAddDiscCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_detailLabel->setText({});
    m_titleLabel->setText({});
    m_detailTextField->setText({});
}

void ContributionAddDiscCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The title label is made first in the constructor, so its absence means there is nothing here
    // to colour yet.
    if (!m_titleLabel)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    m_detailTextField->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    // Without the theme colour the field keeps its own placeholder colour.
    const QColor placeholder = themes.colorForKey(ThemeKey::TableViewDisabledTitleColor);
    // An invalid colour means the theme has none for this key.
    if (!m_detailTextField->placeholder().isEmpty() && placeholder.isValid())
        m_detailTextField->setPlaceholderColor(placeholder);
}

void ContributionAddDiscCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_titleLabel->setFrame(QRectF(addDiscCellMargin, 0, addDiscCaptionWidth, bounds.height()));
    // The value begins at 15 + 120 + 8 = 143, leaving a gap of 8 after the caption.
    const double left = addDiscCellMargin + addDiscCaptionWidth + 8;
    // A content width of 320 leaves 320 - 143 - 15 = 162 for the value. At 150 the sum would be
    // -8, so the width is held at 0.
    const QRectF value(left, 0, std::max(0.0, bounds.width() - left - addDiscCellMargin), bounds.height());
    m_detailLabel->setFrame(value);
    // The field is 6 shorter at top and bottom than the label: in a content height of 44 it is 32
    // high.
    m_detailTextField->setFrame(value.adjusted(0, 6, 0, -6));
}
