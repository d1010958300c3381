#pragma once

#include "platform/views/SegmentedControl.h"

// Reports a tap on the segment already selected as a change too; a tap that changes the
// segment is reported once.
class FVSegmentedControl : public platform::SegmentedControl {
    Q_OBJECT
public:
    explicit FVSegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_selectedAtPress = -1;
};
