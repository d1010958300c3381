#pragma once

#include "platform/views/ActivityIndicator.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QPointer>
#include <QString>

// The play menu's grid: 85 by 125 point entries in sections under 20-point headers.
class FVPlayViewFlowLayout : public platform::CollectionViewFlowLayout {
public:
    FVPlayViewFlowLayout();
};

// One entry of the play menu: its icon in a rounded frame (a spinning indicator while the
// entry is at work) over its label, in the white theme's colours. FVPlayViewCellBlack is the
// same cell in the black theme's.
class FVPlayViewCellDefault : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static constexpr double iconSize = 85;

    explicit FVPlayViewCellDefault(QWidget *parent = nullptr);

    bool showActivity() const { return m_showActivity; }
    void setShowActivity(bool show);
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::ActivityIndicator *activityIndicator() const { return m_activityIndicator; }
    QString colorTheme() const { return m_theme; }

protected:
    FVPlayViewCellDefault(const QString &theme, QWidget *parent);
    void layoutSubviews() override;

private:
    QString m_theme;
    bool m_showActivity = false;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::ActivityIndicator> m_activityIndicator;
};

class FVPlayViewCellBlack : public FVPlayViewCellDefault {
    Q_OBJECT
public:
    explicit FVPlayViewCellBlack(QWidget *parent = nullptr);
};
