#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <optional>

namespace platform {

// Text with runs that change font, colour or decoration over ranges of it.
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        std::optional<QFont> font;
        std::optional<QColor> color;
        bool underline = false;
        bool strikethrough = false;
    };

    AttributedString() = default;
    AttributedString(QString text) : m_text(std::move(text)) {}

    QString text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    const QList<Run> &runs() const { return m_runs; }
    AttributedString &append(const QString &text, std::optional<QFont> font = {}, std::optional<QColor> color = {});
    void addRun(const Run &run) { m_runs.append(run); }
    // One colour over the whole text in place of the colours of the runs.
    void setColor(const QColor &color);

    // Formats for QTextLayout, runs clipped to the text.
    QList<QTextLayout::FormatRange> formats() const;

private:
    QString m_text;
    QList<Run> m_runs;
};

} // namespace platform
