#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class ImageView;
class Label;
}

// A right-aligned title beside multi-line details, with an optional status bullet between.
class MultilineCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    enum Bullet { BulletNone = 0, BulletGray = 1, BulletGreen = 2, BulletRed = 3, BulletYellow = 4 };

    explicit MultilineCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QString details() const { return m_details; }
    // Empty details show "(no info)" in the disabled colour.
    void setDetails(const QString &details);
    int bullet() const { return m_bullet; }
    // Any value but 1 to 4 hides the bullet.
    void setBullet(int bullet);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::ImageView *bulletImageView() const { return m_bulletView; }

    // Row height for the details at a table width: the measured text plus 30, at least 44.
    static double cellHeightForDetails(const QString &details, double width);

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_titleLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::ImageView *m_bulletView = nullptr;
    QString m_details;
    int m_bullet = BulletNone;
};
