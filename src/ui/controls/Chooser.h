#pragma once

#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

class Chooser;

class ChooserDelegate {
public:
    virtual ~ChooserDelegate() = default;
    virtual void chooser(Chooser *chooser, const QVariantList &choosedItems, bool any, const QVariant &tag) = 0;
};

// The generic choice list: items to tick, one or several, framed by an optional "Any" (or
// "None") row first and a not-specified row last. Reports to a completion or a delegate; the
// caller closes it unless autoDismiss is set. Chosen items are kept hashed, so finding the
// ticked rows costs one look-up per row, not one per chosen item.
class Chooser : public FVBaseTableViewController,
                public platform::TableViewDataSource,
                public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(const QVariantList &choosedItems, bool any)>;
    static const QString rAny;
    static const QString rItems;
    static const QString rNotSpecified;
    // The items whose `key` holds `value`: the chosen items of a list of settings' values.
    static QVariantList itemsWithValue(const QVariantList &items, const QString &key, qint64 value);

    Chooser(const QVariantList &items, const QString &displayKey, const QString &iconKey,
            const QVariantList &choosedItems, const QVariant &notSpecifiedItem, bool anyChoosed, bool popoverStyle,
            QObject *parent = nullptr);
    Chooser(const QVariantList &items, const QString &displayKey, const QString &iconKey,
            const QVariantList &choosedItems, bool anyChoosed, Completion completion, bool popoverStyle = false,
            QObject *parent = nullptr);
    Chooser(const QVariantList &items, const QString &displayKey, const QString &iconKey,
            const QVariantList &choosedItems, const QVariant &notSpecifiedItem, bool anyChoosed,
            ChooserDelegate *delegate, const QVariant &tag, bool popoverStyle = false, QObject *parent = nullptr);

    QVariantList items() const { return m_items; }
    QVariantList choosed() const { return m_choosed; }
    bool choosedAny() const { return m_choosedAny; }
    QVariant notSpecifiedItem() const { return m_notSpecifiedItem; }
    bool notSpecifiedChoosed() const;
    QStringList sections() const { return m_sections; }

    QString footerText() const { return m_footerText; }
    void setFooterText(const QString &text) { m_footerText = text; }
    QString disabledKey() const { return m_disabledKey; }
    void setDisabledKey(const QString &key) { m_disabledKey = key; }
    bool showCancel() const { return m_showCancel; }
    void setShowCancel(bool show) { m_showCancel = show; }
    bool canSelectAny() const { return m_canSelectAny; }
    void setCanSelectAny(bool can) { m_canSelectAny = can; }
    // Icons that are shapes rather than pictures (not flags) are drawn in this colour; none
    // (the default): as they are.
    void setIconTintColor(const QColor &color) { m_iconTintColor = color; }
    bool multiselection() const { return m_multiselection; }
    void setMultiselection(bool multiple) { m_multiselection = multiple; }
    bool allowSelectNothing() const { return m_allowSelectNothing; }
    void setAllowSelectNothing(bool allow) { m_allowSelectNothing = allow; }
    bool autoDismiss() const { return m_autoDismiss; }
    void setAutoDismiss(bool dismiss) { m_autoDismiss = dismiss; }
    bool noneInsteadOfAny() const { return m_noneInsteadOfAny; }
    void setNoneInsteadOfAny(bool none) { m_noneInsteadOfAny = none; }
    // Icons drawn as templates in the theme's title colour (sort arrows), not as pictures (flags).
    bool tintsIcons() const { return m_tintsIcons; }
    void setTintsIcons(bool tints) { m_tintsIcons = tints; }
    ChooserDelegate *delegate() const { return m_delegate; }
    void setDelegate(ChooserDelegate *delegate) { m_delegate = delegate; }
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }
    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    platform::BarButtonItem *doneButton() const { return m_doneButton; }

    void doneAction();
    void dismiss();
    void refreshUI();
    // The index path the current choice is scrolled to before appearing; invalid for none.
    platform::IndexPath indexPathOfCurrentChoice() const;

    int numberOfSections(platform::TableView *) override { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForFooterInSection(platform::TableView *, int) override { return m_footerText; }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    platform::Image iconRoom();
    static QByteArray keyOf(const QVariant &item);
    bool isChosen(const QVariant &item) const { return m_choosedKeys.contains(keyOf(item)); }
    void choose(const QVariant &item);
    void unchoose(const QVariant &item);
    void clearChoice();
    QString textOf(const QVariant &item) const;
    bool isDisabled(const QVariant &item) const;

    QVariantList m_items;
    QString m_displayKey;
    QString m_iconKey;
    QString m_disabledKey;
    bool m_tintsIcons = false;
    // A transparent image of the items' icon size, or a null one when no item has an icon.
    std::optional<platform::Image> m_iconRoom;
    QVariantList m_choosed;
    QSet<QByteArray> m_choosedKeys;
    bool m_choosedAny = false;
    QVariant m_notSpecifiedItem;
    QStringList m_sections;
    QString m_footerText;
    bool m_showCancel = false;
    bool m_canSelectAny = false;
    QColor m_iconTintColor;
    bool m_multiselection = false;
    bool m_allowSelectNothing = false;
    bool m_autoDismiss = false;
    bool m_noneInsteadOfAny = false;
    ChooserDelegate *m_delegate = nullptr;
    QVariant m_tag;
    Completion m_completion;
    QPointer<platform::BarButtonItem> m_doneButton;
};
