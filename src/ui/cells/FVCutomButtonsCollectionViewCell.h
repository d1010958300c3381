#pragma once

#include "platform/views/Button.h"
#include "platform/views/CollectionViewCell.h"

#include <QPointer>

// A button item of the remote control's custom-buttons screen.
class FVCutomButtonsCollectionViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit FVCutomButtonsCollectionViewCell(QWidget *parent = nullptr);

    platform::Button *button() const { return m_button; }
    void layoutSubviews() override;

private:
    QPointer<platform::Button> m_button;
};
