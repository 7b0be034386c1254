/*
 * Checks how the program's settings are found, created, read and written, and how its numbered
 * messages are looked up. Each settings test works in a fresh temporary folder with a bin folder
 * for the program and a path for a per-user folder. It usually writes a settings file byte by
 * byte, calls initialize, and compares both the values in memory and the bytes left on disk. The
 * message tests use MessageTable alone and cover its built-in texts, its fallbacks and its text
 * form.
 */
#include "TestFiles.h"
#include "common/Settings.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The default language record in Windows-1250 bytes: "ś" is 0x9C, "ć" is 0xE6.
const QByteArray kDefaultRecord("PLK;polski;polish.xml;Opis klucza - popraw lub wyczy\x9C\xE6");

// Builds records numbered from 0, so languageSection(45) ends with
// Language_44=L44;lang;lang44.xml. They have three fields, without a description.
QByteArray languageSection(int records)
{
    QByteArray text("[Language]\r\n");
    for (int i = 0; i < records; ++i)
        text += "Language_" + QByteArray::number(i) + "=L" + QByteArray::number(i) + ";lang;lang" +
                QByteArray::number(i) + ".xml\r\n";
    return text;
}

// Changes whenever the file is replaced, even by the same bytes within one time stamp.
ino_t inode(const QString &path)
{
    struct stat info = {};
    // A failed stat gives 0, and two failures would compare equal, so callers must be sure that
    // the file exists.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// The private helpers give the paths inside the temporary folder: the settings file lies beside
// the executable's path and takes its base name plus _Src.INI. The executable itself is never
// created; only its path matters. The user folder is not created up front either, so a test that
// needs it beforehand makes it.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row sees files left by
    // another.
    void init();

    void noSettingsFile_data();
    void noSettingsFile();
    void languageSelection_data();
    void languageSelection();
    void recordFields_data();
    void recordFields();
    void recordsInFileOrder();
    void garbageLinesKept();
    void integerValues_data();
    void integerValues();
    void readOnlyFolderFallsBackToUserFolder();
    void nothingWritableStillStarts();
    void closingWritesActiveGame();
    void windowGeometry();
    void clearedAtTearDown();

    void builtInMessages_data();
    void builtInMessages();
    void messagesBeyondTheTable_data();
    void messagesBeyondTheTable();
    void textFormRoundTrip();
    void replacedTable();

private:
    QString bin() const { return m_dir->filePath(QStringLiteral("bin")); }
    QString executable() const { return bin() + QStringLiteral("/zantix_ini"); }
    QString settingsFile() const { return bin() + QStringLiteral("/zantix_ini_Src.INI"); }
    QString userDir() const { return m_dir->filePath(QStringLiteral("user/zantix")); }

    // Owns the folder of the current test; replacing the object deletes the previous folder with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A failed check here keeps the test itself from running on a missing folder.
    QVERIFY(QDir().mkpath(bin()));
}

void TestSettings::noSettingsFile_data()
{
    QTest::addColumn<QString>("uiLanguage");
    QTest::addColumn<int>("langActive");
    // The expected number is the index of the record chosen at first start: 0 for the Polish one,
    // 1 for the English one.
    QTest::newRow("Polish") << QStringLiteral("pl-PL") << 0;
    QTest::newRow("Polish without country") << QStringLiteral("pl") << 0;
    QTest::newRow("English") << QStringLiteral("en-US") << 1;
    QTest::newRow("German") << QStringLiteral("de-DE") << 1;
    QTest::newRow("C locale") << QStringLiteral("C") << 1;
    QTest::newRow("none") << QString() << 1;
    // The code must be "pl" itself or "pl" followed by a country; beginning with these letters is
    // not enough.
    QTest::newRow("longer code beginning with pl") << QStringLiteral("pld") << 1;
}

void TestSettings::noSettingsFile()
{
    QFETCH(QString, uiLanguage);
    QFETCH(int, langActive);
    Settings settings;
    settings.initialize(executable(), userDir(), uiLanguage);
    // The program folder is reported with a closing slash, so file names can be appended directly.
    QCOMPARE(settings.programDir(), bin() + u'/');
    QCOMPARE(settings.settingsPath(), settingsFile());
    QVERIFY(QFileInfo(bin() + QStringLiteral("/LANGUAGE")).isDir());
    // Compares the whole new file, so the order of sections and keys, the CRLF line ends and the
    // Windows-1250 bytes of the Polish record are all fixed.
    QCOMPARE(readAll(settingsFile()),
             "[Main]\r\nActiveGame=0\r\nVerLangActive=1\r\nLangActive=" +
                 QByteArray::number(langActive) + "\r\n[Language]\r\nLanguage_0=" + kDefaultRecord +
                 "\r\nLanguage_1=ENU;English;english.xml;Key description - edit or clear\r\n");
    QCOMPARE(settings.activeGame(), 0);
    QCOMPARE(settings.verLangActive(), 1);
    QCOMPARE(settings.langActive(), quint8(langActive));
    const LanguageLists &languages = settings.languages();
    // The five lists run in parallel: one index selects the key, code, name, file and description
    // of the same record.
    QCOMPARE(languages.languageKeys, (QStringList{u"Language_0"_s, u"Language_1"_s}));
    QCOMPARE(languages.languageCodes, (QStringList{u"PLK"_s, u"ENU"_s}));
    QCOMPARE(languages.languageNames, (QStringList{u"polski"_s, u"English"_s}));
    QCOMPARE(languages.languageFiles, (QStringList{u"polish.xml"_s, u"english.xml"_s}));
    // The Polish description was stored as code page bytes and must come back as the same Unicode
    // text as the built-in default.
    QCOMPARE(
        languages.languageDescriptionTexts,
        (QStringList{Settings::defaultDescriptionText(), u"Key description - edit or clear"_s}));
    QCOMPARE(Settings::defaultDescriptionText(),
             QStringLiteral("Opis klucza - popraw lub wyczyść"));
    QCOMPARE(settings.activeLanguageFile(), languages.languageFiles.at(langActive));
    QCOMPARE(settings.reportBaseName(), QStringLiteral("DescriptionKey"));
    QCOMPARE(settings.messages().count(), MessageTable::BuiltInCount);

    // The second start keeps the choice, whatever the system says then, and finds nothing to
    // write; nor does storing what the file holds.
    const ino_t written = inode(settingsFile());
    Settings again;
    // Passes the language that would lead to the other choice, so an unchanged result can only
    // come from the file: after index 0 it says en-US, after index 1 pl-PL.
    again.initialize(executable(), userDir(), langActive == 0 ? u"en-US"_s : u"pl-PL"_s);
    QCOMPARE(again.langActive(), quint8(langActive));
    QCOMPARE(again.languages().count(), 2);
    // Storing the value that is already there reports success but must not replace the file, which
    // the inode check below would notice.
    QVERIFY(again.writeActiveGame(0));
    QVERIFY(again.writeInt(SettingsTable::LangActive, langActive));
    QCOMPARE(inode(settingsFile()), written);
}

void TestSettings::languageSelection_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("langActive");
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QByteArray>("language0"); // stored afterwards; empty: no such key

    // With LangActive present, a missing Language_0 is not added. Index 0 then means the first
    // record in the file, here the one with the key Language_1.
    QTest::newRow("LangActive without Language_0")
        << QByteArray("[Main]\r\nLangActive=0\r\n[Language]\r\nLanguage_1=ENG;english;e.xml\r\n")
        << 1 << 0 << QStringLiteral("e.xml") << QByteArray();
    // A missing LangActive brings the default record back, even over a Language_0 of the user's
    // own. No Language_1 is added, so the count stays 1.
    QTest::newRow("own Language_0 without LangActive")
        << QByteArray("[Language]\r\nLanguage_0=ENG;english;english.xml;Key\r\n") << 1 << 0
        << QStringLiteral("polish.xml") << kDefaultRecord;
    // The value is held in 8 bits: 300 - 256 = 44, which is the last index of 45 records.
    QTest::newRow("300 with 45 records")
        << "[Main]\r\nLangActive=300\r\n" + languageSection(45) << 45 << 44
        << QStringLiteral("lang44.xml") << QByteArray("L0;lang;lang0.xml");
    // The same 44 is one past the last index of 44 records, so the choice falls back to 0.
    QTest::newRow("300 with 44 records")
        << "[Main]\r\nLangActive=300\r\n" + languageSection(44) << 44 << 0
        << QStringLiteral("lang0.xml") << QByteArray("L0;lang;lang0.xml");
    // Three records have the indexes 0 to 2, so 3 is already out of range.
    QTest::newRow("3 with three records")
        << "[Main]\r\nLangActive=3\r\n" + languageSection(3) << 3 << 0
        << QStringLiteral("lang0.xml") << QByteArray("L0;lang;lang0.xml");
    // The key is found although it is written in lower case, and 2 is the highest valid index
    // here.
    QTest::newRow("2 with three records")
        << "[Main]\r\nlangactive=2\r\n" + languageSection(3) << 3 << 2
        << QStringLiteral("lang2.xml") << QByteArray("L0;lang;lang0.xml");
    // In 8 bits -255 becomes -255 + 256 = 1, a valid index, so it is not treated as out of range.
    QTest::newRow("negative held in 8 bits")
        << "[Main]\r\nLangActive=-255\r\n" + languageSection(3) << 3 << 1
        << QStringLiteral("lang1.xml") << QByteArray("L0;lang;lang0.xml");
    QTest::newRow("no integer") << "[Main]\r\nLangActive=one\r\n" + languageSection(3) << 3 << 0
                                << QStringLiteral("lang0.xml") << QByteArray("L0;lang;lang0.xml");
    // With no records the index becomes 0 and the language file name is empty; callers must cope
    // with both. LangActive exists, so no default record is written.
    QTest::newRow("no language record at all")
        << QByteArray("[Main]\r\nLangActive=2\r\n") << 0 << 0 << QString() << QByteArray();
}

void TestSettings::languageSelection()
{
    QFETCH(QByteArray, before);
    QFETCH(int, records);
    QFETCH(int, langActive);
    QFETCH(QString, languageFile);
    QFETCH(QByteArray, language0);
    QVERIFY(writeAll(settingsFile(), before));

    Settings settings;
    settings.initialize(executable(), userDir());
    QCOMPARE(settings.languages().count(), records);
    QCOMPARE(int(settings.langActive()), langActive);
    QCOMPARE(settings.activeLanguageFile(), languageFile);
    // Opens the file anew, so the checks see what start-up left on disk rather than what the
    // object holds in memory.
    const ProfileFile stored(settingsFile());
    // An empty expectation means that the key itself must be absent, which comparing the value
    // alone could not tell from an empty value.
    QCOMPARE(stored.hasKey("Language", "Language_0"), !language0.isEmpty());
    QCOMPARE(stored.value("Language", "Language_0"), language0);
    QVERIFY(stored.hasKey("Main", "LangActive"));
}

// Pairs a raw record with the expected code, name, file and description, in this order.
void TestSettings::recordFields_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("fields");
    const QString def = Settings::defaultDescriptionText();
    QTest::newRow("four") << QStringLiteral("PLK;polski;polish.xml;Opis")
                          << QStringList{QStringLiteral("PLK"), QStringLiteral("polski"),
                                         QStringLiteral("polish.xml"), QStringLiteral("Opis")};
    // With no fourth field the built-in description is used.
    QTest::newRow("three") << QStringLiteral("ENG;english;english.xml")
                           << QStringList{QStringLiteral("ENG"), QStringLiteral("english"),
                                          QStringLiteral("english.xml"), def};
    // A fifth field replaces the fourth as the description; "vier" is dropped.
    QTest::newRow("five: the fifth is the description")
        << QStringLiteral("DEU;deutsch;deutsch.xml;vier;fünf")
        << QStringList{QStringLiteral("DEU"), QStringLiteral("deutsch"),
                       QStringLiteral("deutsch.xml"), QStringLiteral("fünf")};
    // Everything after the fourth field belongs to the description, semicolons included: "d" is
    // dropped and "e;f" stays whole.
    QTest::newRow("six") << QStringLiteral("a;b;c;d;e;f")
                         << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                        QStringLiteral("c"), QStringLiteral("e;f")};
    // A record with a single field is taken as the file name, not as the code.
    QTest::newRow("no semicolon") << QStringLiteral("PLK")
                                  << QStringList{QString(), QString(), QStringLiteral("PLK"), def};
    // With two fields the first is the code and the last the file; the name stays empty.
    QTest::newRow("one semicolon")
        << QStringLiteral("PLK;polski")
        << QStringList{QStringLiteral("PLK"), QString(), QStringLiteral("polski"), def};
    QTest::newRow("empty") << QString() << QStringList{QString(), QString(), QString(), def};
    // Here the fourth field exists but is empty, so the description is empty too. The default is
    // for a missing field, not for an empty one.
    QTest::newRow("empty fields") << QStringLiteral(";;;")
                                  << QStringList{QString(), QString(), QString(), QString()};
}

void TestSettings::recordFields()
{
    QFETCH(QString, record);
    QFETCH(QStringList, fields);
    // Parsing needs no Settings object and no file, so the record is handed over as decoded text.
    const LanguageFields got = Settings::parseLanguageRecord(record);
    QCOMPARE((QStringList{got.code, got.name, got.file, got.descriptionText}), fields);
}

void TestSettings::recordsInFileOrder()
{
    // The keys stand in the order 2, 0, 1 and a commented-out record lies between them. The byte
    // strings are split after \xE8 because a hex escape takes in every hex digit that follows, and
    // the next letter, "e", is one.
    QVERIFY(writeAll(settingsFile(),
                     "[Main]\r\nLangActive=1\r\n[Language]\r\nLanguage_2=C;trzy;c.xml\r\n"
                     "; Language_9=X;x;x.xml\r\nLanguage_0=" +
                         kDefaultRecord +
                         "\r\nLanguage_1 = CZE ; \xE8"
                         "e\x9Atina;cz.xml;Popis kl\xED\xE8"
                         "e\r\n"));
    Settings settings;
    settings.initialize(executable(), userDir());
    const LanguageLists &languages = settings.languages();
    // The commented-out Language_9 is skipped, and the others keep the order of their lines
    // instead of being sorted by number.
    QCOMPARE(languages.languageKeys,
             (QStringList{QStringLiteral("Language_2"), QStringLiteral("Language_0"),
                          QStringLiteral("Language_1")}));
    // Blanks around the key and at the start of the value are dropped, but those beside a
    // semicolon stay: "CZE " keeps its last blank and the name its first.
    QCOMPARE(languages.languageCodes,
             (QStringList{QStringLiteral("C"), QStringLiteral("PLK"), QStringLiteral("CZE ")}));
    QCOMPARE(languages.languageNames.at(2), QStringLiteral(" čeština"));
    QCOMPARE(languages.languageDescriptionTexts.at(1), Settings::defaultDescriptionText());
    QCOMPARE(languages.languageDescriptionTexts.at(2), QStringLiteral("Popis klíče"));
    // LangActive counts records in file order, whatever number their keys bear.
    QCOMPARE(settings.activeLanguageFile(), QStringLiteral("polish.xml"));
}

// A damaged file must still give its readable values and must not be tidied up. The literal macro
// keeps the zero byte at the start, where building the array from a plain char pointer would stop.
void TestSettings::garbageLinesKept()
{
    // Bytes before the first section, a broken header and its keys, lines without a key.
    const QByteArray before =
        QByteArrayLiteral("\x00\x01garbage\xFF\r\n[Broken\r\n=\r\nActiveGame=12\r\n"
                          "[Main]\r\nno equals sign here\r\nVerLangActive= 2 \r\n"
                          "ActiveGame==3\r\nLangActive=0\r\n\x1A\r\n[Language]\r\n"
                          "Language_0=PLK;polski;polish.xml\r\n");
    QVERIFY(writeAll(settingsFile(), before));
    Settings settings;
    settings.initialize(executable(), userDir());
    // The ActiveGame=12 under the broken header does not count as belonging to Main, or 12 would
    // be read here.
    QCOMPARE(settings.activeGame(), 0); // "=3" is no integer
    // The value " 2 " is read without its blanks.
    QCOMPARE(settings.verLangActive(), 2);
    QCOMPARE(settings.languages().count(), 1);
    QCOMPARE(settings.activeLanguageFile(), QStringLiteral("polish.xml"));
    // Every key was there, so start-up wrote nothing.
    QCOMPARE(readAll(settingsFile()), before);
}

// The text after the equals sign is paired with the number expected for ActiveGame, where 0 also
// stands for text that is no integer.
void TestSettings::integerValues_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("activeGame");
    QTest::newRow("number") << QByteArray("7") << 7;
    QTest::newRow("blanks around") << QByteArray(" 5\t") << 5;
    QTest::newRow("negative") << QByteArray("-2") << -2;
    // One pair of quotes around the number is ignored.
    QTest::newRow("quoted") << QByteArray("\"4\"") << 4;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("letters") << QByteArray("abc") << 0;
    // The whole text must be a number; the digits before the letter are not taken on their own.
    QTest::newRow("trailing letters") << QByteArray("3a") << 0;
    QTest::newRow("real number") << QByteArray("1.5") << 0;
    // The number does not fit into a 32-bit int and reads as the default instead of being cut down
    // to some other value.
    QTest::newRow("too large") << QByteArray("99999999999") << 0;
}

void TestSettings::integerValues()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, activeGame);
    QVERIFY(writeAll(settingsFile(), "[Main]\r\nActiveGame=" + stored +
                                         "\r\nVerLangActive=" + stored + "\r\nLangActive=0\r\n"));
    Settings settings;
    settings.initialize(executable(), userDir());
    QCOMPARE(settings.activeGame(), activeGame);
    // Both keys hold the same text but have different defaults: "abc" gives 0 for ActiveGame and 1
    // for VerLangActive, while "7" gives 7 for both. A stored plain 0 would count as a real value
    // and stay 0.
    QCOMPARE(settings.verLangActive(), activeGame == 0 && stored != "0" ? 1 : activeGame);
}

void TestSettings::readOnlyFolderFallsBackToUserFolder()
{
    // All files must be in place before the folder is made read-only below.
    QVERIFY(QDir().mkpath(bin() + QStringLiteral("/LANGUAGE")));
    QVERIFY(writeAll(bin() + QStringLiteral("/LANGUAGE/polish.xml"), "<xml/>"));
    QVERIFY(writeAll(bin() + QStringLiteral("/LANGUAGE/DescriptionKey_PLK.fr3"), "report"));
    // Files of an older install beside the executable start the per-user copies.
    QVERIFY(writeAll(bin() + QStringLiteral("/zantix_ini_Src.INI"), "[Main]\r\nActiveGame=3\r\n"));
    QVERIFY(writeAll(bin() + QStringLiteral("/zantix_ini.INI"), "[Gothic]\r\nnazwa=Gothic\r\n"));
    ReadOnlyFolder readOnly(bin());
    // Permissions do not stop every user, root for one; there the fallback could not be provoked,
    // so the test is skipped.
    if (!readOnly.isEffective())
        QSKIP("the folder cannot be made read-only here");

    Settings settings;
    settings.initialize(executable(), userDir());
    // The user folder takes over as program folder, so later reads and writes go there as well.
    QCOMPARE(settings.programDir(), userDir() + u'/');
    QCOMPARE(settings.settingsPath(), userDir() + QStringLiteral("/zantix_ini_Src.INI"));
    // Language files and report files are copied into the user's LANGUAGE folder under their old
    // names.
    QCOMPARE(readAll(userDir() + QStringLiteral("/LANGUAGE/polish.xml")), QByteArray("<xml/>"));
    QCOMPARE(readAll(userDir() + QStringLiteral("/LANGUAGE/DescriptionKey_PLK.fr3")),
             QByteArray("report"));
    // The file beside the executable had no language records, so the defaults were added to the
    // user's copy.
    QVERIFY(ProfileFile(settings.settingsPath()).hasKey("Language", "Language_0"));
    // The 3 comes from the older file, which shows that the copy was made before the settings were
    // read.
    QCOMPARE(settings.activeGame(), 3);
    QCOMPARE(readAll(userDir() + QStringLiteral("/zantix_ini.INI")),
             QByteArray("[Gothic]\r\nnazwa=Gothic\r\n"));

    // Later starts keep what the user has changed there.
    QVERIFY(writeAll(userDir() + QStringLiteral("/LANGUAGE/polish.xml"), "<changed/>"));
    // A second start on the same object finds the user's copies in place and must not overwrite
    // them with the files from the program folder.
    settings.initialize(executable(), userDir());
    QCOMPARE(readAll(userDir() + QStringLiteral("/LANGUAGE/polish.xml")), QByteArray("<changed/>"));
}

void TestSettings::nothingWritableStillStarts()
{
    const QByteArray before("[Main]\r\nActiveGame=2\r\n");
    QVERIFY(writeAll(settingsFile(), before));
    // The folder has to exist before it can be made read-only.
    QVERIFY(QDir().mkpath(userDir()));
    ReadOnlyFolder readOnlyBin(bin());
    ReadOnlyFolder readOnlyUser(userDir());
    if (!readOnlyBin.isEffective() || !readOnlyUser.isEffective())
        QSKIP("the folders cannot be made read-only here");

    Settings settings;
    settings.initialize(executable(), userDir());
    // When neither folder can be written, the program stays with the folder of its executable and
    // still reads the settings there.
    QCOMPARE(settings.programDir(), bin() + u'/');
    QCOMPARE(settings.activeGame(), 2);
    // The default holds in memory although it could not be stored.
    QCOMPARE(settings.verLangActive(), 1);
    // The default language records cannot be written, and none are listed in memory either, so the
    // lists are empty and no language file is named.
    QCOMPARE(settings.languages().count(), 0);
    QVERIFY(settings.activeLanguageFile().isEmpty());
    // Messages do not depend on a language file, so questions and errors can still be shown.
    QCOMPARE(settings.messages().text(20), QStringLiteral("Zapisać ?"));

    // A failed write returns false and leaves an error text that names the file with the
    // platform's separators.
    QVERIFY(!settings.writeActiveGame(1));
    QVERIFY2(settings.errorString().contains(QDir::toNativeSeparators(settingsFile())),
             qPrintable(settings.errorString()));
    QVERIFY(!settings.writeWindowGeometry({600, 10, 20, 800, 150}));
    // The failed writes must leave the old file whole, not emptied or half written.
    QCOMPARE(readAll(settingsFile()), before);
}

void TestSettings::closingWritesActiveGame()
{
    Settings settings;
    settings.initialize(executable(), userDir());
    const QByteArray before = readAll(settingsFile());
    QVERIFY(settings.writeActiveGame(3));
    QCOMPARE(settings.activeGame(), 3);
    // The expected file is the old one with a single digit changed, so every other byte must
    // survive the write.
    QByteArray expected = before;
    expected.replace("ActiveGame=0", "ActiveGame=3");
    QCOMPARE(readAll(settingsFile()), expected);
}

void TestSettings::windowGeometry()
{
    // Covers the ways a value can be unusable or unusual: letters, an empty value and a negative
    // number, with Width and the description height missing altogether.
    QVERIFY(writeAll(settingsFile(), "[FOblivionMain]\r\nHeight=abc\r\nLeft=\r\nTop=-5\r\n"));
    Settings settings;
    settings.initialize(executable(), userDir());
    WindowGeometry geometry = settings.readWindowGeometry();
    QVERIFY(!geometry.height); // garbage reads as not stored
    QVERIFY(!geometry.left);
    // A negative position is a real value, not a sign for "not stored".
    QCOMPARE(geometry.top, std::optional<int>(-5));
    QVERIFY(!geometry.width);
    QVERIFY(!geometry.descriptionHeight);

    // The members are given in the order height, left, top, width, description height.
    QVERIFY(settings.writeWindowGeometry({600, 10, 20, 800, 150}));
    geometry = Settings().readWindowGeometry(); // nothing: no file behind a fresh object
    QVERIFY(!geometry.height);
    geometry = settings.readWindowGeometry();
    QCOMPARE(geometry.height, std::optional<int>(600));
    QCOMPARE(geometry.left, std::optional<int>(10));
    QCOMPARE(geometry.top, std::optional<int>(20));
    QCOMPARE(geometry.width, std::optional<int>(800));
    QCOMPARE(geometry.descriptionHeight, std::optional<int>(150));
    const ProfileFile stored(settingsFile());
    // The description height is stored under a key that does not resemble its member name;
    // renaming the key would lose the sizes users have stored.
    QCOMPARE(stored.value("FOblivionMain", "RPG22_Height"), QByteArray("150"));
    QCOMPARE(stored.value("FOblivionMain", "Width"), QByteArray("800"));

    // Values left unset stay as the file has them.
    QVERIFY(settings.writeWindowGeometry({std::nullopt, 11, std::nullopt, std::nullopt, 99}));
    geometry = settings.readWindowGeometry();
    // Height was left unset in the second write, so the 600 of the first one remains, while left
    // went from 10 to 11 and the description height from 150 to 99.
    QCOMPARE(geometry.height, std::optional<int>(600));
    QCOMPARE(geometry.left, std::optional<int>(11));
    QCOMPARE(geometry.descriptionHeight, std::optional<int>(99));
}

void TestSettings::clearedAtTearDown()
{
    Settings settings;
    settings.initialize(executable(), userDir());
    // After clearing, the object behaves like one that was never initialized: it has no paths and
    // no languages, and a write fails because there is no file behind it.
    settings.clear();
    QVERIFY(settings.programDir().isEmpty());
    QVERIFY(settings.settingsPath().isEmpty());
    QVERIFY(settings.activeLanguageFile().isEmpty());
    QCOMPARE(settings.languages().count(), 0);
    QVERIFY(!settings.writeActiveGame(1));
}

// The texts are compared character for character, including the closing blanks of numbers 2 and
// 12, so a change to a built-in message has to be made here too.
void TestSettings::builtInMessages_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("xxx");
    QTest::newRow("1") << 1 << QStringLiteral("Pliku nie zapisano !");
    QTest::newRow("2") << 2 << QStringLiteral("Pliku nie skasowano ");
    QTest::newRow("3") << 3 << QStringLiteral("Brak danych !");
    QTest::newRow("4") << 4 << QStringLiteral("Brak dostępu do pola memo !");
    QTest::newRow("5") << 5 << QStringLiteral("Brak pliku *.dbf lub *.dbt !");
    QTest::newRow("6") << 6 << QStringLiteral("Ten pik istnieje - nadpisać ?");
    QTest::newRow("7") << 7
                       << QStringLiteral("Wczytany plik opiów to Twój plik opisów, wczytaj inny !");
    QTest::newRow("8") << 8
                       << QStringLiteral("Czy na pewno chcesz wczytać opisy kluczy z tego plku :");
    QTest::newRow("9") << 9 << QStringLiteral("Twój plik został uzupełniony i ponownie wczytany!");
    QTest::newRow("10") << 10 << QStringLiteral("Odczyt pliku konfiguracyjnego");
    QTest::newRow("11") << 11 << QStringLiteral("W domyślnym katalogu brak pliku INI !");
    QTest::newRow("12") << 12 << QStringLiteral("Skasować ");
    QTest::newRow("13") << 13 << QStringLiteral("Zaznacz klucz !");
    QTest::newRow("14") << 14 << QStringLiteral("Akceptowana wartość: 0 lub 1 !");
    QTest::newRow("15") << 15 << QStringLiteral("To musi być liczba całkowita !");
    QTest::newRow("16") << 16 << QStringLiteral("To musi być liczba rzeczywista !");
    QTest::newRow("17") << 17 << QStringLiteral("Ten plik istnieje - nadpisać ?");
    QTest::newRow("18") << 18 << QStringLiteral("Tej pozycji nie trzeba usuwać !");
    QTest::newRow("19") << 19 << QStringLiteral("Usunąć tę grę ?");
    QTest::newRow("20") << 20 << QStringLiteral("Zapisać ?");
    QTest::newRow("21") << 21
                        << QStringLiteral("Ścieżka dostępu do pliku \"Oblivion.ini\" różni się od "
                                          "zdefiniowanej w liście gier, poprawić ?");
    QTest::newRow("22") << 22
                        << QStringLiteral("W domyślnym katalogu brak pliku konfiguracyjnego !");
    QTest::newRow("23") << 23
                        << QStringLiteral("Ścieżka dostępu pliku wykonywalnego gry Oblivion różni "
                                          "sie od zdefiniowanej w liście gier, poprawić ?");
    QTest::newRow("24") << 24 << QStringLiteral("Zapis plku konfiguracyjnego");
    QTest::newRow("25") << 25 << QStringLiteral("Ścieżka do pliku INI/CFG gry");
    QTest::newRow("26") << 26 << QStringLiteral("Dodać pozycję do menu ?");
    QTest::newRow("27") << 27 << QStringLiteral("Zapisać pozycję menu ?");
    QTest::newRow("28") << 28 << QStringLiteral("Konfiguracja pliku INI gry");
    QTest::newRow("29") << 29 << QStringLiteral("Nowa sekcaja / klucz");
    QTest::newRow("30") << 30 << QStringLiteral("Tekst, liczba");
    QTest::newRow("31") << 31 << QStringLiteral("Muzyka");
}

void TestSettings::builtInMessages()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    // A fresh table already holds the built-in texts, without initialize or a language file.
    const MessageTable table;
    QCOMPARE(table.count(), MessageTable::BuiltInCount);
    QCOMPARE(table.text(number), text);
    // The number of a message is its index in the list, so inserting an entry in the middle would
    // shift the numbers of all that follow.
    QCOMPARE(table.entries().at(number), text);
}

// Numbers 32 to 36 have texts of their own though they lie outside the built-in entries; numbers
// from ReadCount on, and negative ones, give an empty text instead of failing.
void TestSettings::messagesBeyondTheTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("32") << 32 << QStringLiteral("Czcionka");
    QTest::newRow("33") << 33 << QStringLiteral("Wczytaj plik opisów kluczy");
    QTest::newRow("34") << 34
                        << QStringLiteral("Nie można ustalić katalogu dokumentów użytkownika!");
    QTest::newRow("35") << 35 << QStringLiteral("Brak pliku konfiguracyjnego gry!");
    QTest::newRow("36") << 36
                        << QStringLiteral(
                               "Tych znaków nie można zapisać w stronie kodowej pliku: ");
    QTest::newRow("first beyond") << MessageTable::ReadCount << QString();
    QTest::newRow("large") << 100000 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestSettings::messagesBeyondTheTable()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    MessageTable table;
    QCOMPARE(table.text(number), text);
    // A language file's table that holds the number wins over the fallback.
    if (number >= MessageTable::BuiltInCount && number < MessageTable::ReadCount) {
        // The text form ends with a line end, so the added lines become entries 32, 33 and so on.
        // Number 33 must then give "b" instead of its fallback.
        table.replaceFromText(table.toText() + QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"));
        QCOMPARE(table.text(number), QString(QChar(u'a' + (number - 32))));
    }
}

void TestSettings::textFormRoundTrip()
{
    MessageTable table;
    const QString text = table.toText();
    QVERIFY(text.startsWith(QStringLiteral("xxx\r\nPliku nie zapisano !\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("Tekst, liczba\r\nMuzyka\r\n")));
    // Every entry, the last one too, is closed by CRLF, so the line ends equal the entries in
    // number.
    QCOMPARE(text.count(QStringLiteral("\r\n")), MessageTable::BuiltInCount);
    const QStringList before = table.entries();
    // Reading the text back must not turn the last line end into an extra empty entry.
    table.replaceFromText(text);
    QCOMPARE(table.entries(), before);
    QCOMPARE(table.toText(), text);
}

void TestSettings::replacedTable()
{
    MessageTable table;
    // Line ends as a translator may give them back; an empty entry keeps its number.
    table.replaceFromText(u"zero\r\none\n\rthree\rfour");
    // CRLF is one line end, but LF followed by CR is two, which leaves the empty entry 2. A lone
    // CR also ends a line, and "four" counts without a line end after it.
    QCOMPARE(table.entries(), (QStringList{QStringLiteral("zero"), QStringLiteral("one"), QString(),
                                           QStringLiteral("three"), QStringLiteral("four")}));
    QCOMPARE(table.text(1), QStringLiteral("one"));
    // An entry that exists but is empty stays empty; the built-in text steps in only for numbers
    // past the end, such as 20 below.
    QCOMPARE(table.text(2), QString());
    QCOMPARE(table.text(20), QStringLiteral("Zapisać ?")); // beyond the short table
    QCOMPARE(table.text(33), QStringLiteral("Wczytaj plik opisów kluczy"));
    // Writing the table out turns every kind of line end into CRLF and closes the last entry as
    // well.
    QCOMPARE(table.toText(), QStringLiteral("zero\r\none\r\n\r\nthree\r\nfour\r\n"));

    table.replaceFromText(u"");
    // Empty text gives no entries at all, not a single empty one, so every number then uses its
    // fallback.
    QCOMPARE(table.count(), 0);
    QCOMPARE(table.text(3), QStringLiteral("Brak danych !"));
    table.resetToBuiltIn();
    QCOMPARE(table.count(), MessageTable::BuiltInCount);
}

// Files, code pages and strings need no window system, so the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
