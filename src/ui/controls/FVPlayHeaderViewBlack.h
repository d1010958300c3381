#pragma once

#include "ui/controls/FVPlayHeaderViewDefault.h"

// The play menu's section header in the black theme's colours.
class FVPlayHeaderViewBlack : public FVPlayHeaderViewDefault {
    Q_OBJECT
public:
    explicit FVPlayHeaderViewBlack(const QRectF &frame = {}, QWidget *parent = nullptr);
};
