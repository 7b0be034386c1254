/*
 * Checks CodePage's conversion between text and single bytes in both directions, and its list of
 * characters that have no byte. Each slot works on its own data and shares nothing, so the order
 * of the slots does not matter. The _data slot supplies the rows for the slot of the same name.
 */
#include "platform/CodePage.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void polishLettersRoundTrip();
    void everyByteSurvivesDecodeAndEncode();
    void unmappableCharacterBecomesQuestionMark();
    void unencodableNamesEachMissingCharacterOnce_data();
    void unencodableNamesEachMissingCharacterOnce();
};

void TestCodePage::polishLettersRoundTrip()
{
    const QString text = QStringLiteral("Opis klucza - popraw lub wyczyść ąęółżźńĄĘÓŁŻŹŃ");
    const QByteArray bytes = CodePage::encode(text);
    // One byte per character is what lets a position in the text serve as a position in the bytes
    // below.
    QCOMPARE(bytes.size(), text.size());
    // "ś" and "ć" in Windows-1250
    QCOMPARE(static_cast<unsigned char>(bytes.at(text.indexOf(u'ś'))), 0x9Cu);
    QCOMPARE(static_cast<unsigned char>(bytes.at(text.indexOf(u'ć'))), 0xE6u);
    QCOMPARE(CodePage::decode(bytes), text);
}

void TestCodePage::everyByteSurvivesDecodeAndEncode()
{
    QByteArray all;
    // The counter is an int because an 8-bit one would wrap before 256 and never end the loop.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    QCOMPARE(CodePage::encode(CodePage::decode(all)), all);
}

void TestCodePage::unmappableCharacterBecomesQuestionMark()
{
    QCOMPARE(CodePage::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

void TestCodePage::unencodableNamesEachMissingCharacterOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("missing");
    QTest::newRow("polish fits") << QStringLiteral(u"Zażółć gęślą jaźń") << QString();
    QTest::newRow("question mark itself fits") << QStringLiteral("a?b") << QString();
    QTest::newRow("cyrillic, each once") << QStringLiteral(u"aЖbЖcЯ") << QStringLiteral(u"ЖЯ");
    // The emoji takes two UTF-16 units, so a scan unit by unit would report halves.
    QTest::newRow("emoji kept whole")
        << QStringLiteral(u"x\U0001F600y") << QStringLiteral(u"\U0001F600");
    QTest::newRow("empty") << QString() << QString();
}

void TestCodePage::unencodableNamesEachMissingCharacterOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, missing);
    QCOMPARE(CodePage::unencodable(text), missing);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
