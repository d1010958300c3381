#pragma once

#include "platform/views/Label.h"
#include "platform/views/ReusableView.h"

#include <QPointer>

// The section header of the remote control's custom-buttons screen: a title only.
class FVCustomButtonsReusableView : public platform::ReusableView {
    Q_OBJECT
public:
    explicit FVCustomButtonsReusableView(QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
};
