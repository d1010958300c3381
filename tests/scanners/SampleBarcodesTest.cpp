/*
 * Checks that the barcodes in the demo service's sample collection are valid EAN-13 codes, and
 * that the shipped barcode pictures decode to titles no sample account owns. The sample XML is
 * read in two ways: as raw text for the check digits, and through FakeTitleService for the titles
 * and account entries. unownedByBarcode() supplies both the picture check and the disabled writer,
 * so the pictures and the expectation come from one selection. The writer starts each file name
 * with its code, and the picture check relies on that prefix.
 */
#include "generator/BarcodeImages.h"
#include "support/FakeTitleService.h"

#include "platform/devices/CodeDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using filvano::test::FakeTitleService;

namespace {

// Derived from the path this source was compiled under, so the source tree must still be in place
// at run time.
const QString demoFolder = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service");

QString sampleText()
{
    QFile file(demoFolder + QStringLiteral("/sample-collection.xml"));
    // A file that cannot be opened gives an empty string, which the caller's assertion turns into
    // a failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Weights the first twelve digits 1, 3, 1, 3 and so on from the left; the last digit must fill the
// sum up to a multiple of ten. 4006381333931 sums to 89, which needs 1, its last digit.
bool validEan13(const QString &code)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{13}$"));
    if (!digits.match(code).hasMatch())
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10 == code.at(12).digitValue();
}

// The sample's disc titles that the demo account does not own, by barcode.
QMultiMap<QString, QString> unownedByBarcode()
{
    const FakeTitleService sample(demoFolder + QStringLiteral("/sample-collection.xml"));
    // Gathers the ids from the entries of every account in the sample.
    QSet<QString> owned;
    for (const auto &account : sample.accountsNode().children)
        for (const auto &entry : account.children)
            owned.insert(entry.attribute(QStringLiteral("id")));
    // A multimap, because several titles may share one barcode and each has to be kept.
    QMultiMap<QString, QString> titles;
    for (const auto &title : sample.discTitles())
        if (!owned.contains(title.attribute(QStringLiteral("ID"))) && !title.attribute(QStringLiteral("barcode")).isEmpty())
            titles.insert(title.attribute(QStringLiteral("barcode")), title.attribute(QStringLiteral("title")));
    return titles;
}

// The check digits were wrong, so a typed code fell back to a title search that found nothing.
TEST(SampleBarcodesTest, EveryBarcodeOfTheSampleHasAValidCheckDigit)
{
    const QString text = sampleText();
    ASSERT_FALSE(text.isEmpty());
    // Either form fills just one of the two groups, so an empty first group means the code is in
    // the second.
    static const QRegularExpression barcode(QStringLiteral("barcode=\"(\\d+)\"|<Barcode>(\\d+)</Barcode>"));
    int checked = 0;
    for (auto it = barcode.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString code = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        // Twelve zeros stand for "no barcode" on a user-created title.
        if (code == QLatin1String("000000000000"))
            continue;
        EXPECT_TRUE(validEan13(code)) << code.toStdString();
        ++checked;
    }
    // Without a lower bound, a pattern that matched nothing would pass with no code checked.
    EXPECT_GT(checked, 20);
    EXPECT_FALSE(unownedByBarcode().isEmpty());
}

// The pictures a newcomer scans from a file decode, by the scanners' decoder, to titles the demo
// account does not own yet.
TEST(SampleBarcodesTest, TheShippedBarcodePicturesReadAsUnownedSampleTitles)
{
    const QMultiMap<QString, QString> unowned = unownedByBarcode();
    const QFileInfoList pictures = QDir(demoFolder + QStringLiteral("/barcodes")).entryInfoList({QStringLiteral("*.png")});
    ASSERT_GE(pictures.size(), 2);
    const platform::CodeDecoder decoder({platform::CodeType::ean13, platform::CodeType::upcE});
    for (const QFileInfo &picture : pictures) {
        SCOPED_TRACE(picture.fileName().toStdString());
        const QList<platform::CapturedCode> codes = decoder.decode(QImage(picture.filePath()));
        // Has to stop here on a mismatch, as the lines below read the first code.
        ASSERT_EQ(codes.size(), 1);
        EXPECT_TRUE(picture.fileName().startsWith(codes.first().text));
        EXPECT_TRUE(unowned.contains(codes.first().text));
    }
}

// Writes the shipped pictures again (run by hand with --gtest_also_run_disabled_tests).
TEST(SampleBarcodesTest, DISABLED_WriteTheShippedBarcodePictures)
{
    const QMultiMap<QString, QString> unowned = unownedByBarcode();
    QDir().mkpath(demoFolder + QStringLiteral("/barcodes"));
    // Each barcode comes once, so titles that share one also share a picture, with all their names
    // in its caption.
    for (const QString &code : unowned.uniqueKeys()) {
        QImage picture = filvano::test::barcodeFrame(platform::CodeType::ean13, code, QSize(720, 400));
        const QStringList titles = unowned.values(code);
        {
            QPainter painter(&picture);
            painter.setPen(Qt::black);
            QFont font = painter.font();
            font.setPixelSize(22);
            painter.setFont(font);
            painter.drawText(QRect(0, 290, 720, 90), Qt::AlignHCenter | Qt::AlignTop,
                             code + QLatin1Char('\n') + titles.join(QStringLiteral(" / ")));
        }
        QString name = titles.size() == 1 ? titles.first() : QStringLiteral("%1 titles").arg(titles.size());
        // "The Long Night" becomes "the-long-night", and two titles on one code give "2-titles".
        name = name.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        ASSERT_TRUE(picture.save(demoFolder + QStringLiteral("/barcodes/%1-%2.png").arg(code, name)));
    }
}

} // namespace
