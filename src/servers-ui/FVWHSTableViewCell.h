#pragma once

#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>

struct DownloadItem;

namespace platform {
class Button;
class ImageView;
class Label;
class ProgressBar;
class Registry;
class View;
}

// One job of a home-server list, or one download: a status bullet, the title with a second
// name beside it, a details line behind a progress bar (or an error line instead) and an
// accessory button (info, pause or retry) that tells the table's delegate.
class FVWHSTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString nibNameKey = ThemeKey::WHSTableViewCellNibName;
    static constexpr double cellHeight = 60;

    explicit FVWHSTableViewCell(QWidget *parent = nullptr);

    // Made through the registry under the theme's nib name.
    static FVWHSTableViewCell *cell();
    static void registerNibs(platform::Registry &registry);

    void setupThemeColors() override;
    void prepareForReuse() override;
    void setSelected(bool selected, bool animated = false) override;
    void setEditing(bool editing, bool animated = false) override;

    int bullet() const { return m_bullet; }
    void setBullet(int bullet);
    void setIsLastInTableViewSection(bool last);
    void setIsFirstInTableView(bool first);
    void setIsLastInTableView(bool last);
    // The three flags from the row's place in its table.
    void setPositionInTable(platform::TableView *table, const platform::IndexPath &indexPath);

    void setAPIContent(const QVariantMap &job, int type);
    void setDownloadsContentItem(const QVariantMap &item);
    void setDownloadsContentItem(const DownloadItem &item);
    // The image name the accessory shows.
    QString accessoryImageName() const { return m_accessoryImage; }

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *discLabel() const { return m_discLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::Label *errorLabel() const { return m_errorLabel; }
    platform::Button *accessoryButton() const { return m_accessoryButton; }
    platform::ProgressBar *progressView() const { return m_progressView; }
    platform::ImageView *bulletImageView() const { return m_bulletImageView; }
    platform::View *bottomLine() const { return m_bottomLine; }
    platform::View *fullLineTop() const { return m_fullLineTop; }
    platform::View *fullLineBottom() const { return m_fullLineBottom; }

    void accessoryAction();

protected:
    void layoutSubviews() override;

private:
    void setAccessoryImage(const QString &name);

    platform::Label *m_titleLabel = nullptr;
    platform::Label *m_discLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::Label *m_errorLabel = nullptr;
    platform::Button *m_accessoryButton = nullptr;
    platform::ProgressBar *m_progressView = nullptr;
    platform::ImageView *m_bulletImageView = nullptr;
    platform::View *m_bottomLine = nullptr;
    platform::View *m_fullLineTop = nullptr;
    platform::View *m_fullLineBottom = nullptr;
    QString m_accessoryImage;
    int m_bullet = 0;
    bool m_editingLayout = false;
};
