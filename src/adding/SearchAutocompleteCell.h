#pragma once

#include "platform/views/TableViewCell.h"

#include <QString>
#include <optional>
#include <utility>

namespace platform {
class Label;
}

// A row of the title autocomplete: the text before the match, the match in its own colour and
// the text after it, side by side, never wrapped.
class SearchAutocompleteCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SearchAutocompleteCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    // `range` is (start, length) in `text`; none shows the whole text unmarked.
    void setText(const QString &text, const std::optional<std::pair<qsizetype, qsizetype>> &highlightedRange);

    platform::Label *beforeLabel() const { return m_before; }
    platform::Label *matchLabel() const { return m_match; }
    platform::Label *afterLabel() const { return m_after; }
    static QColor matchColor();

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_before;
    platform::Label *m_match;
    platform::Label *m_after;
};
