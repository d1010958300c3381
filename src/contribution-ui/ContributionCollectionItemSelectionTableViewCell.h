/*
 * Declares the check-mark row and the interface through which it reports taps. The owner sets
 * itself as delegate, fills the row with configure, and receives the cell itself in
 * checkButtonDidTap, from which it has to work out the record, since the cell keeps no reference
 * to one.
 */
#pragma once

#include "platform/views/Button.h"
#include "platform/views/GradientView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>

class CollectionItem;
class ContributionCollectionItemSelectionTableViewCell;

class ContributionCollectionItemSelectionTableViewCellDelegate {
public:
    virtual ~ContributionCollectionItemSelectionTableViewCellDelegate() = default;
    virtual void checkButtonDidTap(ContributionCollectionItemSelectionTableViewCell *cell) = 0;
};

// A movie or series found by a contribution search: cover, search title, details line,
// also-known-as line and a check button.
class ContributionCollectionItemSelectionTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString nibName = QStringLiteral("ContributionCollectionItemSelectionTableViewCell");
    // Leaves 6 units above and below the cover, which is 60 high.
    static constexpr double height = 72;

    explicit ContributionCollectionItemSelectionTableViewCell(const QString &reuseIdentifier = {},
                                                              const QString &applicationTheme = {}, QWidget *parent = nullptr);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *subLabel1() const { return m_subLabel1; }
    platform::Label *subLabel2() const { return m_subLabel2; }
    platform::ImageView *coverImageView() const { return m_coverImageView; }
    platform::Button *checkButton() const { return m_checkButton; }
    ContributionCollectionItemSelectionTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContributionCollectionItemSelectionTableViewCellDelegate *delegate) { m_delegate = delegate; }

    // The record's search-result texts and its check mark.
    void configure(const CollectionItem &configurator);
    // The button's action ends here, so calling it directly notifies the delegate just as a tap
    // does.
    void checkButtonClick();

    void setupThemeColors() override;
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    // The views are children of the content view, which owns them; these pointers turn null if a
    // view is destroyed first.
    QPointer<platform::GradientView> m_coverGradientLayer;
    QPointer<platform::ImageView> m_coverImageView;
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Label> m_subLabel1;
    QPointer<platform::Label> m_subLabel2;
    QPointer<platform::Button> m_checkButton;
    // Not owned, and not reset when the delegate is destroyed, unlike the pointers above. The
    // delegate must outlive the cell or be removed with setDelegate(nullptr).
    ContributionCollectionItemSelectionTableViewCellDelegate *m_delegate = nullptr;
};
