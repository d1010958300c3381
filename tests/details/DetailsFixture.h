#pragma once

#include "support/CatalogueTestFixture.h"

#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QLocale>
#include <QVariantList>
#include <QVariantMap>

// A fresh catalogue and settings store, English texts and an American locale, so that dates and
// amounts read "Mar 4, 2021" and "$1,500,000".
class DetailsFixture : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_previousLocale);
        platform::Device::resetIdiom();
        CatalogueTestFixture::TearDown();
    }

    template <typename Kind>
    static std::shared_ptr<Kind> record(const QVariantMap &data)
    {
        auto item = Kind::create();
        item->setData(data);
        return item;
    }

    // A list of dictionaries, each made of alternating keys and values.
    static QVariantList entries(std::initializer_list<QVariantMap> maps)
    {
        QVariantList list;
        for (const QVariantMap &map : maps)
            list.append(map);
        return list;
    }

    // 2021-03-04 12:00 UTC as stored: seconds since 1970.
    static qint64 march4() { return 1614859200; }

private:
    QLocale m_previousLocale;
};
