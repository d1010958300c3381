#pragma once

#include "platform/views/ReusableView.h"

namespace platform {

// A grid cell: content goes into contentView; backgroundView sits behind it and
// selectedBackgroundView replaces it while the cell is selected or highlighted.
class CollectionViewCell : public ReusableView {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget *parent = nullptr);

    View *contentView() const { return m_contentView; }
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);
    View *selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(View *view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    void replaceBackground(View *&slot, View *view);
    void updateBackgrounds();

    View *m_contentView;
    View *m_backgroundView = nullptr;
    View *m_selectedBackgroundView = nullptr;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace platform
