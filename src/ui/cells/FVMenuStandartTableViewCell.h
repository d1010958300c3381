#pragma once

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>

// A row of the drop-down menu: icon, title and an optional settings button at the right.
class FVMenuStandartTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit FVMenuStandartTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    platform::ImageView *mainImageView() const { return m_mainImageView; }
    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Button *settingsButton() const { return m_settingsButton; }

    void setupThemeColors() override;
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_mainImageView;
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Button> m_settingsButton;
};
