/*
 * Declares a row with a single label and a fixed height, which is static so that a table can ask
 * for it before any cell exists.
 */
#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class Label;
}

// The last row of a shortened requests section.
class FriendsShowMoreTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit FriendsShowMoreTableViewCell(const QString &reuseIdentifier);
    static double height() { return 40; }

    platform::Label *mainLabel() const { return m_mainLabel; }
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel = nullptr;
};
