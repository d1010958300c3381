#pragma once

#include "platform/views/SearchBar.h"

// A search bar that takes all the width offered and a fixed 44-point height, with its
// search field tinted by the theme.
class BaseSearchBar : public platform::SearchBar {
    Q_OBJECT
public:
    explicit BaseSearchBar(QWidget *parent = nullptr);

    QSizeF intrinsicContentSize() const override { return {-1, 44}; }
    QSizeF sizeThatFits(const QSizeF &size) const override { return {size.width(), 44}; }
};
