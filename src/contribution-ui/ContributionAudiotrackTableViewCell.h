#pragma once

#include "contribution-ui/ContributionAudiotrackModel.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

// A track of the audio tracks editor: the language's icon, the language above, channels and
// type below, and a disclosure arrow that stays while the table edits.
class ContributionAudiotrackTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit ContributionAudiotrackTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                                 QWidget *parent = nullptr);

    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *iconImageView() const { return m_iconImageView; }

    void configure(const ContributionAudiotrackTableViewCellConfigurator &configurator);
    void setupThemeColors() override;
    void prepareForReuse() override;
    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::ImageView> m_iconImageView;
};
