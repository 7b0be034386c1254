#include "platform/CodePage.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void polishLettersRoundTrip();
    void everyByteSurvivesDecodeAndEncode();
    void unmappableCharacterBecomesQuestionMark();
};

void TestCodePage::polishLettersRoundTrip()
{
    const QString text = QStringLiteral("Opis klucza - popraw lub wyczyść ąęółżźńĄĘÓŁŻŹŃ");
    const QByteArray bytes = CodePage::encode(text);
    QCOMPARE(bytes.size(), text.size());
    // "ś" and "ć" in Windows-1250
    QCOMPARE(static_cast<unsigned char>(bytes.at(text.indexOf(u'ś'))), 0x9Cu);
    QCOMPARE(static_cast<unsigned char>(bytes.at(text.indexOf(u'ć'))), 0xE6u);
    QCOMPARE(CodePage::decode(bytes), text);
}

void TestCodePage::everyByteSurvivesDecodeAndEncode()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    QCOMPARE(CodePage::encode(CodePage::decode(all)), all);
}

void TestCodePage::unmappableCharacterBecomesQuestionMark()
{
    QCOMPARE(CodePage::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
