/*
 * Declares a themed table cell with a single title label, which callers fill through titleLabel().
 */
#pragma once

#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>

// One row of the section-order screen: the section's title.
class DetailsSectionCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit DetailsSectionCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = {},
                                const QString &applicationTheme = {}, QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    // A QPointer reads as null once the label is destroyed, which is what setupThemeColors() tests
    // for.
    QPointer<platform::Label> m_titleLabel;
};
