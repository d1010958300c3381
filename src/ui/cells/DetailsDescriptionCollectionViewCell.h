#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCellOptions.h"
#include "platform/foundation/WeakDelegate.h"
#include "ui/cells/BaseCollectionViewCell.h"

class DetailsCollectionViewCellConfigurator;

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// A long text row (description, extra features): the whole text in as many lines as it needs,
// cut to its limit with "..." when asked; on the tablet a cut text offers "Show more...".
// The row's height is what mainContentView needs at the row's width.
class DetailsDescriptionCollectionViewCell : public BaseCollectionViewCell {
    Q_OBJECT
public:
    explicit DetailsDescriptionCollectionViewCell(QWidget *parent = nullptr);

    platform::View *mainContentView() const { return m_mainContentView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Button *deleteButton() const { return m_deleteButton; }
    platform::Button *showMoreButton() const { return m_showMoreButton; }
    platform::View *disclosureImageViewContainer() const { return m_disclosureImageViewContainer; }
    platform::ImageView *disclosureImageView() const { return m_disclosureImageView; }
    bool isPlaceholderActive() const { return m_isPlaceholderActive; }
    bool isDisplayTitleEmpty() const { return m_isDisplayTitleEmpty; }

    void configure(const DetailsCollectionViewCellConfigurator &configurator,
                   const DetailsDescriptionCollectionViewCellOptions &options);
    void applyTheme() override;
    void prepareForReuse() override;

    // The text cut to `limit` characters as the user sees them, followed by "..."; unchanged
    // when it has no more than that.
    static QString cutText(const QString &text, int limit, bool *wasCut = nullptr);
    // The size the content needs at the width (at least one row high).
    QSizeF fittingSize(double width);

    DetailsDescriptionCollectionViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsDescriptionCollectionViewCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void layoutSubviews() override;

private:
    void layoutContent(double width);

    platform::View *m_mainContentView;
    platform::Label *m_titleLabel;
    platform::Button *m_deleteButton;
    platform::Button *m_showMoreButton;
    platform::View *m_disclosureImageViewContainer;
    platform::ImageView *m_disclosureImageView;
    bool m_isPlaceholderActive = false;
    bool m_isDisplayTitleEmpty = true;
    double m_contentHeight = 0;
    WeakDelegate<DetailsDescriptionCollectionViewCellDelegate> m_delegate;
};
