#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>
#include <optional>

class DetailsTextFieldTableViewCell;

class DetailsTextFieldTableViewCellDelegate {
public:
    virtual ~DetailsTextFieldTableViewCellDelegate() = default;
    virtual bool detailsTextFieldTableViewCellTextFieldShouldBeginEditing(DetailsTextFieldTableViewCell *, platform::TextField *)
    {
        return true;
    }
    virtual void detailsTextFieldTableViewCellTextFieldDidBeginEditing(DetailsTextFieldTableViewCell *, platform::TextField *) {}
    // The whole text as it would read after the change.
    virtual bool detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *, platform::TextField *, const QString &)
    {
        return true;
    }
    virtual void detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *, platform::TextField *) {}
    // Refusing keeps the field editing.
    virtual bool detailsTextFieldTableViewCellTextFieldShouldEndEditing(DetailsTextFieldTableViewCell *, platform::TextField *)
    {
        return true;
    }
};

struct DetailsTextFieldTableViewCellOptions {
    bool isTextFieldEnabled = true;
};

// A row whose value is typed in place: the field's title small above (or beside) the value in a
// text field with a placeholder, and an optional icon. It shows what its configurator says and
// passes the field's events to its delegate.
class DetailsTextFieldTableViewCell : public FVBaseTableViewCell, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("DetailsTextFieldTableViewCellID");

    explicit DetailsTextFieldTableViewCell(const QString &reuseIdentifier = DetailsTextFieldTableViewCell::reuseIdentifier,
                                           const QString &applicationTheme = {}, QWidget *parent = nullptr);

    // Above suits the personal editor's tall rows; Beside puts the caption in the column of
    // DetailsTableViewCell, for a form that mixes both cells in rows of one height.
    enum class CaptionPlacement { Above, Beside };
    CaptionPlacement captionPlacement() const { return m_captionPlacement; }
    void setCaptionPlacement(CaptionPlacement placement);

    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::TextField *titleTextFiled() const { return m_titleTextFiled; }
    platform::ImageView *iconImageView() const { return m_iconImageView; }
    DetailsTextFieldTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(DetailsTextFieldTableViewCellDelegate *delegate) { m_delegate = delegate; }
    bool isPlaceholderActive() const { return m_isPlaceholderActive; }

    // Any row description with detailTitle, displayTitle, placeholderTitle, isPlaceholderActive,
    // iconName and keyboardType (the kind or its number).
    template <typename Configurator>
    void configure(const Configurator &configurator, const std::optional<DetailsTextFieldTableViewCellOptions> &options = std::nullopt)
    {
        // The details rows give their keyboard as a number.
        apply(configurator.detailTitle(), configurator.displayTitle(), configurator.placeholderTitle(),
              configurator.isPlaceholderActive(), configurator.iconName(),
              platform::TextField::KeyboardType(configurator.keyboardType()), options);
    }

    void setupThemeColors() override;
    void prepareForReuse() override;

    bool textFieldShouldBeginEditing(platform::TextField *textField) override;
    void textFieldDidBeginEditing(platform::TextField *textField) override;
    bool textFieldShouldChangeCharacters(platform::TextField *textField, int start, int length, const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;
    bool textFieldShouldEndEditing(platform::TextField *textField) override;

protected:
    void layoutSubviews() override;

private:
    void apply(const QString &detailTitle, const std::optional<QString> &displayTitle, const std::optional<QString> &placeholderTitle,
               bool isPlaceholderActive, const std::optional<QString> &iconName, platform::TextField::KeyboardType keyboardType,
               const std::optional<DetailsTextFieldTableViewCellOptions> &options);

    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::TextField> m_titleTextFiled;
    QPointer<platform::ImageView> m_iconImageView;
    DetailsTextFieldTableViewCellDelegate *m_delegate = nullptr;
    bool m_isPlaceholderActive = false;
    CaptionPlacement m_captionPlacement = CaptionPlacement::Above;
};
