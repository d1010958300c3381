#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCompletenessParts.h"
#include "platform/foundation/WeakDelegate.h"
#include "ui/cells/BaseCollectionViewCell.h"

class DetailsCollectionViewCellConfigurator;

// The completeness row of the details screen: headline, gauge, "Show more..." while folded,
// the missing fields and "Add Missing Data" when unfolded.
class DetailsCompletenessCollectionViewCell : public BaseCollectionViewCell {
    Q_OBJECT
public:
    explicit DetailsCompletenessCollectionViewCell(QWidget *parent = nullptr);

    const DetailsCompletenessParts &parts() const { return m_parts; }
    platform::View *mainContentView() const { return m_parts.mainContentView; }
    bool isPlaceholderActive() const { return m_isPlaceholderActive; }
    bool isDisplayTitleEmpty() const { return m_isDisplayTitleEmpty; }

    // Rows of another field, or without completeness data, leave the cell as it is.
    void configure(const DetailsCollectionViewCellConfigurator &configurator,
                   const DetailsCompletenessCollectionViewCellOptions &options);
    void applyTheme() override;
    void prepareForReuse() override;
    QSizeF fittingSize(double width);

    DetailsCompletenessCollectionViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsCompletenessCollectionViewCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void layoutSubviews() override;

private:
    DetailsCompletenessParts m_parts;
    bool m_isPlaceholderActive = false;
    bool m_isDisplayTitleEmpty = true;
    WeakDelegate<DetailsCompletenessCollectionViewCellDelegate> m_delegate;
};
