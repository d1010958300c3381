#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class TableView;
class TableViewCell;
class View;
} // namespace platform

// The description row the description and parental-rating screens share: a transparent text
// view laid over a cell whose own label is the placeholder, a height that follows the text up
// to a cap fixed when the keyboard first shows, keyboard insets that keep the text above the
// keyboard, and a single tap on the screen that ends editing.
class ContributionDescriptionRow : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString placeholder;
        // Share of the visible table height the row may take once the keyboard has shown.
        double capFactor = 0.25;
        // The caret is scrolled into view on each change of the text.
        bool keepsCaretInView = false;
        // The table updates its row heights right after the keyboard shows or hides.
        bool updatesAfterKeyboard = false;
    };

    ContributionDescriptionRow(platform::View *screenView, platform::TableView *tableView, Options options,
                               QObject *parent = nullptr);
    ~ContributionDescriptionRow() override;

    platform::TextView *textView() const { return m_textView; }
    platform::TapGestureRecognizer *tapGestureRecognizer() const { return m_tap; }
    const QString &text() const { return m_text; }
    std::optional<double> maxHeight() const { return m_maxHeight; }
    // Heard after each edit, with the text stored.
    void setTextDidChange(std::function<void(const QString &)> handler) { m_textDidChange = std::move(handler); }
    // The section of the row, for the placeholder of its cell on screen.
    void setSection(int section) { m_section = section; }

    // Puts the text view into the cell and shows the placeholder while the text is empty.
    void configureCell(platform::TableViewCell *cell);
    // Fits the text view to the cell as laid out; screens call it when the row is displayed.
    void layoutInCell(platform::TableViewCell *cell);
    void applyTheme(const QString &theme);
    double rowHeight() const;
    // The part of the table not under its insets, in content coordinates.
    static QRectF visibleRect(const platform::TableView *tableView);
    static double standardRowHeight(const platform::TableView *tableView);

    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);
    void textViewDidChange();
    void viewDidTap();

private:
    void updatePlaceholder(platform::TableViewCell *cell) const;
    void keepCaretInView();
    void emptyUpdate();

    QPointer<platform::View> m_screenView;
    QPointer<platform::TableView> m_tableView;
    Options m_options;
    QPointer<platform::TextView> m_textView;
    QPointer<platform::TapGestureRecognizer> m_tap;
    QList<platform::NotificationToken> m_observers;
    std::function<void(const QString &)> m_textDidChange;
    std::optional<double> m_maxHeight;
    QList<double> m_keyboardOverlaps;
    QString m_text;
    QString m_theme;
    int m_section = 0;
};
