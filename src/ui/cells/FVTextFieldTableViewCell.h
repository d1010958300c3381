#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class ImageView;
class TextField;
}

// A themed row with an icon, a text field and a one-device-pixel line under them.
class FVTextFieldTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit FVTextFieldTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                      QWidget *parent = nullptr);

    platform::ImageView *iconImageView() const { return m_iconImageView; }
    platform::TextField *textField() const { return m_textField; }
    platform::View *lineView() const { return m_lineView; }
    // The line's height: one device pixel.
    double lineHeight() const;

    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::ImageView *m_iconImageView = nullptr;
    platform::TextField *m_textField = nullptr;
    platform::View *m_lineView = nullptr;
};
