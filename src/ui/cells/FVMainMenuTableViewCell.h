#pragma once

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>

// A row of the main menu: icon, title and, on the right, the count pill with a one-time info
// button that explains the two title counts.
class FVMainMenuTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double rowHeight = 44;

    explicit FVMainMenuTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *countLabel() const { return m_countLabel; }
    platform::ImageView *mainImageView() const { return m_mainImageView; }
    platform::View *countContainerView() const { return m_countContainerView; }
    platform::View *countLabelContainerView() const { return m_countLabelContainerView; }
    platform::View *countInfoButtonContainer() const { return m_countInfoButtonContainer; }
    platform::View *rightContainerView() const { return m_rightContainerView; }
    platform::Button *countInfoButton() const { return m_countInfoButton; }

    // Hiding collapses the right container to no width, so the title gets the room.
    void setRightContainerViewHidden(bool hidden);
    bool isRightContainerViewCollapsed() const { return m_rightCollapsed; }
    void countInfoButtonDidPress();

    void setupThemeColors() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Label> m_countLabel;
    QPointer<platform::ImageView> m_mainImageView;
    QPointer<platform::View> m_countContainerView;
    QPointer<platform::View> m_countLabelContainerView;
    QPointer<platform::View> m_countInfoButtonContainer;
    QPointer<platform::View> m_rightContainerView;
    QPointer<platform::Button> m_countInfoButton;
    bool m_rightCollapsed = false;
};
