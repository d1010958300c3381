#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>

// A row of the action sheet: centred text and four one-pixel hairlines, two on the plain
// background and two on the selected background, all hidden until the sheet shows them.
class FVActionSheetViewControllerCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double titleFontSize = 19;
    explicit FVActionSheetViewControllerCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::View *fullLineTop() const { return m_fullLineTop; }
    platform::View *fullLineBottom() const { return m_fullLineBottom; }
    platform::View *fullLineTopSelected() const { return m_fullLineTopSelected; }
    platform::View *fullLineBottomSelected() const { return m_fullLineBottomSelected; }

    void setTopLinesHidden(bool hidden);
    void setBottomLinesHidden(bool hidden);

    void setupThemeColors() override;
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::View> m_fullLineTop;
    QPointer<platform::View> m_fullLineBottom;
    QPointer<platform::View> m_fullLineTopSelected;
    QPointer<platform::View> m_fullLineBottomSelected;
};
