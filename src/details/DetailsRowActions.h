#pragma once

#include "details/DetailsSection.h"
#include "model/CollectionItem.h"
#include "platform/views/IndexPath.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>

class DetailsOpeners;
class DetailsPersonalEditors;

namespace platform {
class CollectionView;
class ViewController;
} // namespace platform

// What a tapped row of the details content leads to: a row of data opens what it names, a row of
// personal data its editor once the editing lock allows.
class DetailsRowActions : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        std::function<platform::CollectionView *()> collectionView;
        // On the tablet, where the item is drawn; empty on the phone.
        std::function<QRectF(const platform::IndexPath &indexPath)> itemRect;
        std::function<QString(int section)> sectionTitle;
        // The editors and openers the screen lets a test record.
        std::function<void(const QRectF &rect)> changeGroup;
        std::function<void(const QString &value, const QString &title, const QString &placeholder, const QString &key,
                           bool isNumeric, bool isMultiline, const QRectF &rect)>
            changeStringValue;
        std::function<void(const QRectF &rect)> changePurchaseData;
        std::function<void(const QRectF &rect)> rate;
        std::function<void(const QString &text, const QRectF &rect)> openTruncatedText;
        std::function<void(const QString &imdbId)> openIMDB;
    };

    DetailsRowActions(platform::ViewController *screen, DetailsOpeners &openers, DetailsPersonalEditors &editors, Host host);
    ~DetailsRowActions() override;

    void openRow(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath);

private:
    void openGeneralRow(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath);
    void editPersonalField(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath);

    platform::ViewController *m_screen;
    DetailsOpeners &m_openers;
    DetailsPersonalEditors &m_editors;
    Host m_host;
};
