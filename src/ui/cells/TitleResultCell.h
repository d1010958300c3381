#pragma once

#include "model/CollectionItem.h"
#include "platform/views/Image.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <functional>

namespace platform {
class ActivityIndicator;
class TableView;
class Button;
class GradientView;
class ImageView;
class Label;
} // namespace platform

// The row of a found title, shared by the search, several-results and scan-results lists: the
// cover over a two-colour backdrop, the title, two detail lines and the check button. Rows that
// can be busy adding show a spinner in place of the button. The owner fills everything.
class TitleResultCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double rowHeight = 76;

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *subLabel1() const { return m_subLabel1; }
    platform::Label *subLabel2() const { return m_subLabel2; }
    platform::ImageView *coverImageView() const { return m_coverImageView; }
    platform::Button *checkButton() const { return m_checkButton; }
    // Null in rows that are never busy.
    platform::ActivityIndicator *activityView() const { return m_activityView; }
    platform::GradientView *coverGradientLayer() const { return m_coverGradient; }

    // The title, "format, edition", "country, year" and the mark of a record.
    void showRecord(const CollectionItem &item, const platform::Image &mark);
    // The check button reports where in the table it was pressed.
    void setCheckAction(platform::TableView *table, std::function<void(const QPointF &pointInTable)> action);
    // While the row is on screen the record's list thumbnail goes into the cover; a thumbnail
    // arriving after the row was reused for another title is dropped.
    static void showThumbnail(const CollectionItemPtr &item, TitleResultCell *cell);
    static void stopThumbnail(const CollectionItemPtr &item);

    // Busy: the spinner turns and the check button is hidden and disabled.
    void setBusy(bool busy);

    void setupThemeColors() override;
    // Texts, cover and check mark go; the spinner is the owner's to set for every row.
    void prepareForReuse() override;

protected:
    TitleResultCell(bool withActivityView, const QString &reuseIdentifier);
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_subLabel1 = nullptr;
    platform::Label *m_subLabel2 = nullptr;
    platform::ImageView *m_coverImageView = nullptr;
    platform::Button *m_checkButton = nullptr;
    platform::ActivityIndicator *m_activityView = nullptr;
    platform::GradientView *m_coverGradient = nullptr;
};
