/*
 * Compares the selection before a press with the one at release and sends ValueChanged itself when
 * the two match.
 */
#include "ui/controls/FVSegmentedControl.h"

FVSegmentedControl::FVSegmentedControl(const QStringList &titles, QWidget *parent) : platform::SegmentedControl(titles, parent)
{
    // Runs after the base's own selection handler.
    addAction(TouchUpInside, [this](platform::Control *) {
        if (selectedSegmentIndex() == m_selectedAtPress)
            sendActions(ValueChanged);
    });
}

void FVSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    // Must be read before the base handles the press, which may move the selection.
    m_selectedAtPress = selectedSegmentIndex();
    platform::SegmentedControl::mousePressEvent(event);
}
