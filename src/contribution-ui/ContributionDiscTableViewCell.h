/*
 * Declares the table cell that shows one disc. configure() takes what to show, and the name ends
 * up in a single title label. The label is held by a guarded pointer that does not own it, so
 * titleLabel() returns null once the label has been destroyed.
 */
#pragma once

#include "contribution-ui/ContributionDiscModel.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

// A disc of the discs editor: its name, trimmed of outer blanks for showing.
class ContributionDiscTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit ContributionDiscTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                           QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }

    void configure(const ContributionDiscTableViewCellConfigurator &configurator);
    void setupThemeColors() override;
    void prepareForReuse() override;
    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
};
