#pragma once

#include "platform/views/ReusableView.h"

#include <QString>

namespace platform {
class Label;
}

// A cover section's header on the wall: the section's name, centred. Each kind below draws
// in the colours of one theme.
class FVWallHeaderView : public platform::ReusableView {
    Q_OBJECT
public:
    explicit FVWallHeaderView(QWidget *parent = nullptr) : platform::ReusableView(parent) {}

    platform::Label *label() const { return m_label; }
    void setLabel(platform::Label *label) { m_label = label; }

protected:
    // Builds the header in the colours of `theme`.
    void buildWithTheme(const QString &theme);
    void layoutSubviews() override;

private:
    platform::Label *m_label = nullptr;
};

class FVWallFlatWhiteHeaderView : public FVWallHeaderView {
    Q_OBJECT
public:
    explicit FVWallFlatWhiteHeaderView(QWidget *parent = nullptr);
};

class FVWallFlatBlackHeaderView : public FVWallHeaderView {
    Q_OBJECT
public:
    explicit FVWallFlatBlackHeaderView(QWidget *parent = nullptr);
};
