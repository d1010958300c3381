/*
 * Declares a table cell that keeps its views in a DetailsCompletenessParts member and adds the
 * table's theme, reuse and layout hooks around it. A caller sets the delegate, calls configure,
 * and asks fittingSize for the height.
 */
#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCompletenessParts.h"
#include "platform/foundation/WeakDelegate.h"
#include "ui/cells/FVBaseTableViewCell.h"

class CompletenessInfo;

// The completeness row of a table (the episode screen): the same design as the details
// screen's, never offering "Add Missing Data".
class DetailsCompletenessTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit DetailsCompletenessTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                              QWidget *parent = nullptr);

    // The const reference protects the pointers, not the views behind them, which callers can
    // still change.
    const DetailsCompletenessParts &parts() const { return m_parts; }
    platform::View *mainContentView() const { return m_parts.mainContentView; }
    bool isDisplayTitleEmpty() const { return m_isDisplayTitleEmpty; }

    void configure(const CompletenessInfo &info, const DetailsCompletenessTableViewCellOptions &options);
    void setupThemeColors() override;
    void prepareForReuse() override;
    QSizeF fittingSize(double width);

    DetailsCompletenessTableViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsCompletenessTableViewCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void layoutSubviews() override;

private:
    // Built on contentView(), so the base class has to be constructed first.
    DetailsCompletenessParts m_parts;
    // True until configure gets a title, so a fresh cell starts in the disabled colour.
    bool m_isDisplayTitleEmpty = true;
    WeakDelegate<DetailsCompletenessTableViewCellDelegate> m_delegate;
};
