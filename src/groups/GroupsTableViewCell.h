#pragma once

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace platform {
class Registry;
} // namespace platform

class GroupsTableViewCell;

// What a row model offers the group row.
class GroupsTableViewCellConfigurator {
public:
    virtual ~GroupsTableViewCellConfigurator() = default;
    virtual QString nameLocalized() const = 0;
    virtual std::optional<QString> customName() const = 0;
    virtual QString originalNameLocalized() const = 0;
    virtual std::optional<QString> iconName() const = 0;
    virtual qint64 count() const = 0;
    virtual bool isHidden() const = 0;
};

struct GroupsTableViewCellOptions {
    bool isEditMode = false;
    bool isVirtual = false;
};

// The owner of the rows; the cell passes itself first.
class GroupsTableViewCellDelegate {
public:
    virtual ~GroupsTableViewCellDelegate() = default;
    virtual bool groupsTableViewCellShouldBeginEditing(GroupsTableViewCell *) { return true; }
    virtual void groupsTableViewCellDidBeginEditing(GroupsTableViewCell *) {}
    virtual bool groupsTableViewCellShouldChangeTextTo(GroupsTableViewCell *, const QString &) { return true; }
    virtual bool groupsTableViewCellShouldEndEditing(GroupsTableViewCell *) { return true; }
    virtual void groupsTableViewCellTextFieldEditingDidChange(GroupsTableViewCell *, platform::TextField *) {}
    virtual void groupsTableViewCellVisibilityButtonDidPress(GroupsTableViewCell *) {}
};

// One row of the groups screen: icon and name; in edit mode the custom-name field (real groups
// only), the Hide/Show button and, for a group holding titles, the count badge. It keeps no group
// state: it shows its model and reports to its delegate.
class GroupsTableViewCell : public FVBaseTableViewCell, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString typeName = QStringLiteral("GroupsTableViewCell");
    static constexpr double rowHeight = 44;
    static constexpr double tabletRowHeight = 50;
    static constexpr double countBadgeHeight = 20;

    GroupsTableViewCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = {},
                        const QString &applicationTheme = {}, QWidget *parent = nullptr);
    // The row laid out for the tablet's wider, taller rows.
    static GroupsTableViewCell *tabletCell();

    // The phone nib and its tablet variant.
    static void registerNibs(platform::Registry &registry);
    // The type's nib name, or its tablet variant on a tablet.
    static QString nibName();

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::TextField *titleTextFiled() const { return m_titleTextFiled; }
    platform::View *iconImageViewContainer() const { return m_iconImageViewContainer; }
    platform::ImageView *iconImageView() const { return m_iconImageView; }
    platform::Button *visibilityButton() const { return m_visibilityButton; }
    platform::View *countContainerView() const { return m_countContainerView; }
    platform::View *countLabelContainerView() const { return m_countLabelContainerView; }
    platform::Label *countLabel() const { return m_countLabel; }

    GroupsTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(GroupsTableViewCellDelegate *delegate) { m_delegate = delegate; }

    void configure(const GroupsTableViewCellConfigurator &model, const GroupsTableViewCellOptions &options);
    void setupThemeColors() override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    void visibilityButtonDidPress();
    void textFieldEditingDidChange(platform::TextField *field);

    bool textFieldShouldBeginEditing(platform::TextField *field) override;
    void textFieldDidBeginEditing(platform::TextField *field) override;
    bool textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                         const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *field) override;
    // Asks the delegate, and lets editing end whatever it answers.
    bool textFieldShouldEndEditing(platform::TextField *field) override;

private:
    void redrawPlaceholder();

    bool m_tablet = false;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::TextField> m_titleTextFiled;
    QPointer<platform::View> m_iconImageViewContainer;
    QPointer<platform::ImageView> m_iconImageView;
    QPointer<platform::Button> m_visibilityButton;
    QPointer<platform::View> m_countContainerView;
    QPointer<platform::View> m_countLabelContainerView;
    QPointer<platform::Label> m_countLabel;
    GroupsTableViewCellDelegate *m_delegate = nullptr;
};
