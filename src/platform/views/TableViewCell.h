#pragma once

#include "platform/views/ReusableView.h"

#include <QMarginsF>

namespace platform {

class ImageView;
class Label;
class TableView;

// A table row. Content goes into contentView, which the cell narrows for the editing control,
// the accessory and the reorder grip; the cell paints those, the selection and its separator.
class TableViewCell : public ReusableView {
    Q_OBJECT
public:
    enum class CellStyle { Default = 0, Value1 = 1, Subtitle = 3 };
    enum class AccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3,
                               DetailButton = 4 };
    enum class SelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
    enum class EditingStyle { None = 0, Delete = 1, Insert = 2 };

    explicit TableViewCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);

    CellStyle style() const { return m_style; }
    View *contentView() const { return m_contentView; }
    // The labels of the style, inside contentView: a default cell has no detail label; value-1
    // puts the detail at the right, subtitle under the text.
    Label *textLabel() const { return m_textLabel; }
    Label *detailTextLabel() const { return m_detailTextLabel; }
    // An image at the leading edge, made on first use; the labels move right of it while it
    // shows an image.
    ImageView *imageView();

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    // A custom accessory replaces the painted one.
    View *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(View *view);
    // What the accessory place shows while the table edits; the plain accessory shows only
    // outside editing.
    AccessoryType editingAccessoryType() const { return m_editingAccessoryType; }
    void setEditingAccessoryType(AccessoryType type);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);
    View *selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(View *view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    EditingStyle editingStyle() const { return m_editingStyle; }
    bool showsReorderControl() const { return m_showsReorderControl; }
    void setShowsReorderControl(bool shows);
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    QString deleteConfirmationTitle() const { return m_deleteTitle; }

    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return m_indentationWidth; }
    void setIndentationWidth(double width);
    QMarginsF separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const QMarginsF &inset);

    void prepareForReuse() override;
    // 44 points high, or what the labels or the content view's subviews need when more.
    QSizeF sizeThatFits(const QSizeF &size) const override;

    // Areas the table hit-tests, in the cell's bounds; empty when not shown.
    QRectF editingControlRect() const;
    QRectF deleteConfirmationRect() const;
    QRectF reorderControlRect() const;
    QRectF accessoryButtonRect() const;

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;
    // The content view's frame; subclasses that place their own parts may adjust it.
    virtual QRectF contentRect() const;

private:
    friend class TableView;
    friend class TableViewRowInteraction;
    void setTableState(EditingStyle style, bool separatorVisible, const QColor &separatorColor);
    void setShowingDeleteConfirmation(bool showing, const QString &title);
    void layoutLabels();
    void updateSelectedBackground(bool animated);
    double accessoryWidth() const;
    // The painted accessory of the current mode, None while a custom view or the delete
    // confirmation takes its place.
    AccessoryType shownAccessoryType() const;
    // Accessories, editing controls and the delete button, painted by a view above the
    // (selected) background so a selected row keeps them.
    class Decorations;
    void drawDecorations(QPainter &painter, const QRectF &rect) const;
    void redraw();

    CellStyle m_style;
    View *m_contentView;
    View *m_decorations;
    Label *m_textLabel;
    Label *m_detailTextLabel = nullptr;
    ImageView *m_imageView = nullptr;
    AccessoryType m_accessoryType = AccessoryType::None;
    View *m_accessoryView = nullptr;
    AccessoryType m_editingAccessoryType = AccessoryType::None;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    View *m_backgroundView = nullptr;
    View *m_selectedBackgroundView = nullptr;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    EditingStyle m_editingStyle = EditingStyle::Delete;
    bool m_showsReorderControl = false;
    bool m_showingDeleteConfirmation = false;
    QString m_deleteTitle;
    int m_indentationLevel = 0;
    double m_indentationWidth = 10;
    QMarginsF m_separatorInset{16, 0, 0, 0};
    bool m_separatorVisible = true;
    QColor m_separatorColor{200, 199, 204};
    double m_selectionOpacity = 0; // painted selection, faded when deselecting
};

} // namespace platform
