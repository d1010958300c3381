#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class TextField;
} // namespace platform

// One row of the title form: the field's title at a fixed width on the left, then its value,
// either a text to edit in place or the shown choice of a row that opens an editor; the IMDb
// row adds its search button.
class CreateTitleCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    CreateTitleCell(const QString &title, bool selector, const QString &theme);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::TextField *textField() const { return m_textField; }
    platform::Button *searchButton() const { return m_searchButton; }
    // An icon before the shown value (a country's flag).
    void setIcon(const platform::Image &icon);
    // Adds the button after the field (the IMDb row).
    platform::Button *addSearchButton();
    static double titleWidth();

    void layoutSubviews() override;

private:
    platform::Label *m_titleLabel;
    platform::Label *m_detailsLabel;
    platform::TextField *m_textField;
    platform::Button *m_searchButton = nullptr;
    platform::ImageView *m_iconView = nullptr;
};
