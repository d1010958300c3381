#pragma once

#include "platform/views/CollectionView.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "platform/views/TableView.h"

#include <QString>
#include <functional>

// Typed nib loading, cell dequeue, safe batch updates and header sizing for the screens.
// Nibs are view entries of the registry, named after the class (which declares Q_OBJECT).
class ViewHelpers {
public:
    // The class name without namespace.
    template <typename T>
    static QString typeName()
    {
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    }

    // The type name, or on the tablet "<name>_iPad" when such a nib is registered.
    static QString nibNameForType(const QString &typeName);
    template <typename T>
    static QString nibName()
    {
        return nibNameForType(typeName<T>());
    }

    // A new view from the class's nib; null when there is none or it makes another class.
    template <typename T>
    static T *loadFromNib()
    {
        platform::View *made = platform::Registry::shared().makeView(nibName<T>());
        if (auto *typed = dynamic_cast<T *>(made))
            return typed;
        delete made;
        return nullptr;
    }

    // Dequeues under `reuseIdentifier`, or the class name when empty. A cell of another class
    // is a registration that does not match the code and stops the program.
    template <typename T>
    static T *dequeueReusableCell(platform::TableView *tableView, const platform::IndexPath &indexPath,
                                  const QString &reuseIdentifier = {})
    {
        const QString identifier = reuseIdentifier.isEmpty() ? typeName<T>() : reuseIdentifier;
        return requireType<T>(tableView->dequeueReusableCell(identifier, indexPath), identifier);
    }

    // The same for a grid's cells and its supplementary views (headers, footers).
    template <typename T>
    static T *dequeueReusableCell(platform::CollectionView *collectionView, const platform::IndexPath &indexPath,
                                  const QString &reuseIdentifier = {})
    {
        const QString identifier = reuseIdentifier.isEmpty() ? typeName<T>() : reuseIdentifier;
        return requireType<T>(collectionView->dequeueReusableCell(identifier, indexPath), identifier);
    }
    template <typename T>
    static T *dequeueReusableSupplementaryView(platform::CollectionView *collectionView, const QString &kind,
                                               const platform::IndexPath &indexPath, const QString &reuseIdentifier)
    {
        return requireType<T>(collectionView->dequeueReusableSupplementaryView(kind, reuseIdentifier, indexPath),
                              reuseIdentifier, "supplementary view");
    }
    // Without an index path a table may have no cell to hand out yet: null then, and the caller
    // makes one. A cell of another class stops the program as above.
    template <typename T>
    static T *dequeueReusableCellIfAny(platform::TableView *tableView, const QString &reuseIdentifier)
    {
        platform::TableViewCell *dequeued = tableView->dequeueReusableCell(reuseIdentifier);
        return dequeued ? requireType<T>(dequeued, reuseIdentifier) : nullptr;
    }

    // Batch updates while the view is in a window; otherwise only a reload, and neither block
    // runs (callers change their data first).
    static void performBatchUpdatesSafe(platform::CollectionView *collectionView, const std::function<void()> &updates,
                                        std::function<void(bool)> completion = {});

    // Gives the table's header view the height its content needs at its present width.
    static void layoutTableHeaderView(platform::TableView *tableView);

private:
    template <typename T, typename Dequeued>
    static T *requireType(Dequeued *dequeued, const QString &identifier, const char *view = "cell")
    {
        if (auto *typed = dynamic_cast<T *>(dequeued))
            return typed;
        failDequeue(identifier, view);
    }
    [[noreturn]] static void failDequeue(const QString &identifier, const char *view = "cell");
};
