#pragma once

#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>

// A person row (name and right-aligned credits text) or a text-block row (a person's
// biography). Both draw their own hairlines in the background view, following three flags.
class FVPersonsTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static FVPersonsTableViewCell *personCellWithIdentifier(const QString &reuseIdentifier);
    static FVPersonsTableViewCell *textContainerCell();
    // The height of a text-block row for the text in a table of that width.
    static double textContainerHeightForText(const QString &text, double tableWidht);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *secondaryLabel() const { return m_secondaryLabel; }
    platform::View *lineBottom() const { return m_lineBottom; }
    platform::View *lineTopFull() const { return m_lineTopFull; }
    platform::View *lineBottomFull() const { return m_lineBottomFull; }

    bool isFirstInTableViewSection() const { return m_isFirstInSection; }
    void setIsFirstInTableViewSection(bool first);
    bool isLastInTableViewSection() const { return m_isLastInSection; }
    void setIsLastInTableViewSection(bool last);
    bool isLastInTableView() const { return m_isLastInTable; }
    void setIsLastInTableView(bool last);

    void setupThemeColorsForPersonsList();
    void setupThemeColorsForPersonDetails();
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    FVPersonsTableViewCell(const QString &reuseIdentifier);
    platform::View *makeLine();

    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Label> m_secondaryLabel;
    QPointer<platform::View> m_lineBottom;
    QPointer<platform::View> m_lineTopFull;
    QPointer<platform::View> m_lineBottomFull;
    bool m_isFirstInSection = false;
    bool m_isLastInSection = false;
    bool m_isLastInTable = false;
};
