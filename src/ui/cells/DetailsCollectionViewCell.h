#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCellOptions.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/cells/BaseCollectionViewCell.h"

#include <QColor>
#include <QPointer>

class DetailsCollectionViewCellConfigurator;

// What every details row cell shares: a caption, a value, an icon, a delete button and a
// disclosure arrow laid out in one line, the value's placeholder colour and the arrow of a
// truncated value. The cells below show the parts they have.
class DetailsRowCellBase : public BaseCollectionViewCell {
    Q_OBJECT
public:
    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *iconImageView() const { return m_iconImageView; }
    platform::Button *deleteButton() const { return m_deleteButton; }
    platform::ImageView *disclosureImageView() const { return m_disclosureImageView; }

    bool isPlaceholderActive() const { return m_isPlaceholderActive; }
    bool isDisplayTitleEmpty() const { return m_isDisplayTitleEmpty; }
    bool shouldCalculateTruncatedText() const { return m_shouldCalculateTruncatedText; }
    bool isTextTruncated() const { return m_isTextTruncated; }

    // The value colour: the main title colour for a text of its own or an active placeholder,
    // the disabled colour for a bare placeholder.
    QColor valueColor() const;
    void applyTheme() override;
    void prepareForReuse() override;
    // The round edit-mode remove button, hidden.
    static platform::Button *makeDeleteButton(platform::View *parent);

protected:
    // Caption, value, icon and placeholder flags from the row.
    void fillRow(const DetailsCollectionViewCellConfigurator &configurator);
    enum Part { Caption = 1, Icon = 2, Delete = 4 };
    DetailsRowCellBase(int parts, QWidget *parent);

    // Steps every cell takes: the placeholder flags, the theme, the delete button and the arrow
    // (calculated counts as disabled unless `calculates`).
    void takeFlags(const DetailsCollectionViewCellConfigurator &configurator);
    void applyOptions(const DetailsCellOptions &options, bool calculates);
    void showIcon(const std::optional<QString> &iconName);
    void deleteButtonDidTap();
    virtual void sendDeleteRequest() {}

    void layoutSubviews() override;
    // Where the value goes once the caption, icon, button and arrow have their places.
    QRectF valueArea() const { return m_valueArea; }
    // Places the value label in its area; cells with another value view place that.
    virtual void layoutValue(const QRectF &area);

    bool m_isPlaceholderActive = false;
    bool m_isDisplayTitleEmpty = true;
    bool m_shouldCalculateTruncatedText = false;
    bool m_isTextTruncated = false;
    // The caption goes under the value instead of in a column before it.
    bool m_captionUnderValue = false;

private:
    void checkTruncation();

    int m_parts;
    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::ImageView> m_iconImageView;
    QPointer<platform::Button> m_deleteButton;
    QPointer<platform::ImageView> m_disclosureImageView;
    QRectF m_valueArea;
};

// The general row: caption, value, icon, delete button and arrow.
class DetailsCollectionViewCell : public DetailsRowCellBase {
    Q_OBJECT
public:
    explicit DetailsCollectionViewCell(QWidget *parent = nullptr);

    void configure(const DetailsCollectionViewCellConfigurator &configurator, const DetailsCellOptions &options);
    // The empty filler item of a two-column section.
    void hideContent();

    DetailsCollectionViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsCollectionViewCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void sendDeleteRequest() override;

private:
    WeakDelegate<DetailsCollectionViewCellDelegate> m_delegate;
};

// A value without caption or icon (connected titles on the phone).
class DetailsCollectionViewNoTitleCell : public DetailsRowCellBase {
    Q_OBJECT
public:
    explicit DetailsCollectionViewNoTitleCell(QWidget *parent = nullptr);

    void configure(const DetailsCollectionViewCellConfigurator &configurator, const DetailsCellOptions &options);
    void prepareForReuse() override;

    DetailsCollectionViewNoTitleCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsCollectionViewNoTitleCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void sendDeleteRequest() override;

private:
    WeakDelegate<DetailsCollectionViewNoTitleCellDelegate> m_delegate;
};

// Persons, audio tracks and subtitles: the value with its caption under it, and an icon; never
// removable from here.
class DetailsSubtitleCollectionViewCell : public DetailsRowCellBase {
    Q_OBJECT
public:
    explicit DetailsSubtitleCollectionViewCell(QWidget *parent = nullptr);

    void configure(const DetailsCollectionViewCellConfigurator &configurator, const DetailsCellOptions &options);
    void prepareForReuse() override;

};
