#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "platform/foundation/WeakDelegate.h"
#include "ui/cells/BaseCollectionViewCell.h"

namespace platform {
class Button;
}

// The last item of the screen: "Report Incorrect Data" and "Add Missing Data", each in a
// container the screen hides when the title does not offer it.
class DetailsFooterCollectionViewCell : public BaseCollectionViewCell {
    Q_OBJECT
public:
    static constexpr double height = 88;

    explicit DetailsFooterCollectionViewCell(QWidget *parent = nullptr);

    platform::View *reportDataButtonContainer() const { return m_reportDataButtonContainer; }
    platform::View *addMissingDataButtonContainer() const { return m_addMissingDataButtonContainer; }
    platform::Button *reportDataButton() const { return m_reportDataButton; }
    platform::Button *addMissingDataButton() const { return m_addMissingDataButton; }

    DetailsFooterCollectionViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsFooterCollectionViewCellDelegate *delegate) { m_delegate.set(delegate); }
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    platform::View *m_reportDataButtonContainer;
    platform::View *m_addMissingDataButtonContainer;
    platform::Button *m_reportDataButton;
    platform::Button *m_addMissingDataButton;
    WeakDelegate<DetailsFooterCollectionViewCellDelegate> m_delegate;
};
