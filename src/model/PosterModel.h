/*
 * Carries the data of one selectable image as a plain value. The identifying strings are given at
 * construction and have no setters; language, ratings, resolution, number and selection start at
 * none, zero or false and are filled in afterwards. The setters store what they get without
 * checks, and a copy is independent of its source.
 */
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// One poster or backdrop the service offers for a title, as the image selection lists it.
class PosterModel {
public:
    // Kept because the meta type declared below needs a default constructor as well as a copy
    // constructor.
    PosterModel() = default;
    // The strings are taken by value and moved into the members, so a caller can move its own
    // strings in and spare the copies.
    PosterModel(QString serviceID, QString posterURLString, QString posterThumbURLString,
                QString posterHash)
        : m_serviceID(std::move(serviceID)), m_posterURLString(std::move(posterURLString)),
          m_posterThumbURLString(std::move(posterThumbURLString)),
          m_posterHash(std::move(posterHash))
    {
    }

    QString serviceID() const { return m_serviceID; }
    QString posterURLString() const { return m_posterURLString; }
    QString posterThumbURLString() const { return m_posterThumbURLString; }
    QString posterHash() const { return m_posterHash; }
    // None for a language-neutral image.
    std::optional<QString> languageCode() const { return m_languageCode; }
    void setLanguageCode(std::optional<QString> code) { m_languageCode = std::move(code); }
    qint64 rating() const { return m_rating; }
    void setRating(qint64 rating) { m_rating = rating; }
    qint64 userRating() const { return m_userRating; }
    void setUserRating(qint64 rating) { m_userRating = rating; }
    qint64 resolution() const { return m_resolution; }
    void setResolution(qint64 resolution) { m_resolution = resolution; }
    qint64 posterNumber() const { return m_posterNumber; }
    void setPosterNumber(qint64 number) { m_posterNumber = number; }
    bool userSelected() const { return m_userSelected; }
    void setUserSelected(bool selected) { m_userSelected = selected; }

private:
    QString m_serviceID;
    QString m_posterURLString;
    QString m_posterThumbURLString;
    QString m_posterHash;
    std::optional<QString> m_languageCode;
    qint64 m_rating = 0;
    qint64 m_userRating = 0;
    qint64 m_resolution = 0;
    qint64 m_posterNumber = 0;
    bool m_userSelected = false;
};

using PosterModelList = QList<PosterModel>;
// Lets a poster travel inside a QVariant. The macro has to stand outside any namespace and after
// the full class definition.
Q_DECLARE_METATYPE(PosterModel)
