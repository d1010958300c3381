#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "platform/foundation/WeakDelegate.h"
#include "ui/cells/BaseCollectionViewCell.h"

namespace platform {
class Button;
}

// The "Show more..." item under the first rows of collapsed personal data. On the phone the
// button takes no touches, so a tap selects the item instead.
class DetailsMoreCell : public BaseCollectionViewCell {
    Q_OBJECT
public:
    explicit DetailsMoreCell(QWidget *parent = nullptr);

    platform::Button *showMoreButton() const { return m_showMoreButton; }
    void applyTheme() override;

    DetailsMoreCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsMoreCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void layoutSubviews() override;

private:
    platform::Button *m_showMoreButton;
    WeakDelegate<DetailsMoreCellDelegate> m_delegate;
};
