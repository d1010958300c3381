#pragma once

#include "platform/views/View.h"

namespace platform {
class Button;
class Label;
} // namespace platform

// The covers above the title form's rows: the front and back thumbnails as buttons (tags 1 and
// 2) with their labels and remove buttons (tags 1 and 2), and the full cover scan import (tag 3).
class CreateTitleHeader : public platform::View {
    Q_OBJECT
public:
    explicit CreateTitleHeader(QWidget *parent = nullptr);

    // Its height for the device.
    static double preferredHeight();
    void applyThemeColors();

    platform::Button *coverFrontButton() const { return m_coverFrontButton; }
    platform::Button *coverBackButton() const { return m_coverBackButton; }
    platform::Button *coverFrontRemoveButton() const { return m_coverFrontRemoveButton; }
    platform::Button *coverBackRemoveButton() const { return m_coverBackRemoveButton; }
    platform::Button *importFullCoverButton() const { return m_importFullCoverButton; }
    platform::Label *coverFrontLabel() const { return m_coverFrontLabel; }
    platform::Label *coverBackLabel() const { return m_coverBackLabel; }

    void layoutSubviews() override;

private:
    platform::Button *m_coverFrontButton;
    platform::Button *m_coverBackButton;
    platform::Button *m_coverFrontRemoveButton;
    platform::Button *m_coverBackRemoveButton;
    platform::Button *m_importFullCoverButton;
    platform::Label *m_coverFrontLabel;
    platform::Label *m_coverBackLabel;
};
