#pragma once

#include "platform/views/Label.h"
#include "platform/views/ReusableView.h"

#include <QPointer>
#include <QString>

// Section header of the play menu: the title over a one-pixel line along the bottom edge, in
// the colours of the white theme. FVPlayHeaderViewBlack is the same view in the black theme's.
class FVPlayHeaderViewDefault : public platform::ReusableView {
    Q_OBJECT
public:
    explicit FVPlayHeaderViewDefault(const QRectF &frame = {}, QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::View *bottomLine() const { return m_line; }
    QString colorTheme() const { return m_theme; }
    void setupThemeColors();

protected:
    FVPlayHeaderViewDefault(const QString &theme, const QRectF &frame, QWidget *parent);
    void layoutSubviews() override;

private:
    QString m_theme;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_line;
};
