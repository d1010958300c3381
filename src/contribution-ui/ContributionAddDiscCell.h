#pragma once

#include "contribution-ui/ContributionDiscModel.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>

class DetailsTextFieldContributionAddDiscCellDelegate {
public:
    virtual ~DetailsTextFieldContributionAddDiscCellDelegate() = default;
    // After each edit of the name.
    virtual void detailTextFieldDidChange(platform::TextField *textField) = 0;
};

// The rows of the add-disc screen, in order.
enum class ContributionAddDiscRowType { name = 0, isDoubleSided = 1, isBonus = 2, isDigitalCopy = 3 };

// A row of the add-disc screen: the name typed in place, or a flag shown as Yes or No.
class ContributionAddDiscCell : public FVBaseTableViewCell, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    using RowType = ContributionAddDiscRowType;

    explicit ContributionAddDiscCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                     QWidget *parent = nullptr);

    static QString rowTitle(RowType rowType);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::TextField *detailTextField() const { return m_detailTextField; }
    // The delegate must outlive the cell or be reset (the screen owning the table does).
    void setDelegate(DetailsTextFieldContributionAddDiscCellDelegate *delegate) { m_delegate = delegate; }

    // `discIndex` is the number of discs already listed: an unnamed disc becomes the next one.
    void configure(const ContributionDiscModel &discModel, RowType rowType, int discIndex);
    void textFieldEditingDidChange();
    bool textFieldShouldReturn(platform::TextField *textField) override;
    void prepareForReuse() override;
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::TextField> m_detailTextField;
    DetailsTextFieldContributionAddDiscCellDelegate *m_delegate = nullptr;
};
