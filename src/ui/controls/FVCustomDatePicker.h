#pragma once

#include "platform/views/Control.h"
#include "platform/views/PickerView.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The day / month / year wheels in the order of the user's locale, with the locale's month
// names. Day and month wheels seem endless; days outside the allowed range are drawn disabled
// and a date chosen outside it snaps back to its bound. Every selection sends ValueChanged.
class FVCustomDatePicker : public platform::Control,
                           private platform::PickerViewDataSource,
                           private platform::PickerViewDelegate {
    Q_OBJECT
public:
    enum class Component { day = 0, month = 1, year = 2 };
    struct ComponentRecord {
        QString stringValue; // pattern letter
        Component intValue;
        int index; // order key
    };
    // The calendar unit's values: the first one and how many there are.
    struct Range {
        int location;
        int length;
    };

    static constexpr double pickerHeight() { return 216; }
    static constexpr int numberOfRows = 32767;
    static constexpr double rowHeight = 32;
    // A picker at the frame's origin, the frame's width, following its superview's width.
    static FVCustomDatePicker *datePickerWithFrame(const QRectF &frame);

    explicit FVCustomDatePicker(const QRectF &frame = {}, QWidget *parent = nullptr);

    QDateTime date() const;
    void setDate(const QDateTime &date) { setDate(date, false); }
    void setDate(const QDateTime &date, bool animated);
    std::optional<QDateTime> minimumDate() const { return m_minimumDate; }
    void setMinimumDate(const std::optional<QDateTime> &date);
    std::optional<QDateTime> maximumDate() const { return m_maximumDate; }
    void setMaximumDate(const std::optional<QDateTime> &date);

    QSizeF intrinsicContentSize() const override { return {320, pickerHeight()}; }

    platform::PickerView *picker() const { return m_picker; }
    QFont font() const { return m_font; }
    const QList<ComponentRecord> &components() const { return m_components; }
    QStringList monthSymbols() const { return m_monthSymbols; }
    // The column that shows a part of the date.
    int columnOfComponent(Component component) const;
    Component componentForIndex(int column) const;
    Range rangeForComponent(Component component) const;
    int valueForRow(int row, Component component) const;
    int rowForValue(int value, Component component) const;
    QString titleForRow(int row, Component component) const;
    bool isEnabledRow(int row, int column) const;

    void layoutSubviews() override;

private:
    void commonInit();
    void updateComponentsOrder();
    void setIndicesAnimated(bool animated);
    void setIndexForComponentIndex(int column, bool animated);
    int &currentValue(Component component);
    int currentValue(Component component) const;
    // The date the calendar makes from day, month and year; a day past the month's end runs over.
    static QDate lenientDate(int year, int month, int day);
    static int daysInMonth(int year, int month);
    double widthOfText(const QString &text) const;

    int numberOfComponentsInPickerView(platform::PickerView *) override { return 3; }
    int numberOfRowsInComponent(platform::PickerView *, int) override { return numberOfRows; }
    double widthForComponent(platform::PickerView *, int column) override;
    double rowHeightForComponent(platform::PickerView *, int) override { return rowHeight; }
    platform::View *viewForRow(platform::PickerView *, int row, int column, platform::View *reusingView) override;
    void didSelectRow(platform::PickerView *, int row, int column) override;

    platform::PickerView *m_picker = nullptr;
    QFont m_font;
    QString m_localeName;
    QStringList m_monthSymbols;
    QList<ComponentRecord> m_components;
    int m_day = 1;
    int m_month = 1;
    int m_year = 1;
    std::optional<QDateTime> m_minimumDate;
    std::optional<QDateTime> m_maximumDate;
};
