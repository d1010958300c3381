#pragma once

#include <QString>
#include <memory>

// What a row of the discs editor shows.
class ContributionDiscTableViewCellConfigurator {
public:
    virtual ~ContributionDiscTableViewCellConfigurator() = default;
    virtual QString title() const = 0;
};

// One disc of a disc title while the discs screens are open. The editor and the add-disc screen
// share the object, so a change on one shows on the other. The uuid tells discs apart only while
// the screens are open; it is never stored or sent.
class ContributionDiscModel : public ContributionDiscTableViewCellConfigurator {
public:
    ContributionDiscModel();
    // "Disc 4": the name an unnamed disc gets as the list's `number`th.
    static QString defaultName(int number);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool isBonus() const { return m_isBonus; }
    void setIsBonus(bool on) { m_isBonus = on; }
    bool isDigitalCopy() const { return m_isDigitalCopy; }
    void setIsDigitalCopy(bool on) { m_isDigitalCopy = on; }
    bool isDoubleSided() const { return m_isDoubleSided; }
    void setIsDoubleSided(bool on) { m_isDoubleSided = on; }
    const QString &uuid() const { return m_uuid; }

    QString title() const override { return m_name; }
    bool operator==(const ContributionDiscModel &other) const { return m_uuid == other.m_uuid; }

private:
    QString m_name;
    bool m_isBonus = false;
    bool m_isDigitalCopy = false;
    bool m_isDoubleSided = false;
    QString m_uuid;
};

using ContributionDiscModelPtr = std::shared_ptr<ContributionDiscModel>;
