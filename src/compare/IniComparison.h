#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class ProfileView;

// The differences between two INI files as the lines of the differences list: the keys of file 1
// checked against file 2, then those of file 2 against file 1. The result depends on the two
// files' contents only.
class IniComparison
{
public:
    static constexpr QByteArrayView Rule = "-------------------------------------";
    static constexpr QByteArrayView Dots = ".....................................";
    static constexpr QByteArrayView Title1 = "*   Plik 1 -> Plik 2    * ";
    static constexpr QByteArrayView Title2 = "*   Plik 2 -> Plik 1    * ";
    static constexpr QByteArrayView Spacer = "                          ";
    // Between a key and its value.
    static constexpr QByteArrayView Separator = ";  ";
    // After the value of a key the other file lacks.
    static constexpr QByteArrayView MissingMark = " * ";

    static QStringList CompareINI(const ProfileView &file1, const ProfileView &file2);

    // One key the two files read differently; a side without the key has no value.
    struct Difference
    {
        QByteArray section;
        QByteArray key;
        std::optional<QByteArray> value1;
        std::optional<QByteArray> value2;
        bool operator==(const Difference &) const = default;
    };
    // The same comparison with the section of each key: the keys of file 1 first, then those
    // only file 2 has; a key written twice counts once.
    static QList<Difference> differences(const ProfileView &file1, const ProfileView &file2);

    // The name under which both files are asked for the keys of section S: S without its first
    // "[" and then without its first "]".
    static QByteArray lookupName(QByteArrayView section);
    // Values are equal when they differ in letter case only.
    static bool sameValue(QByteArrayView a, QByteArrayView b);

    // The key of a line of the list: the text before its first ";" (empty when it has none).
    static QString keyOfLine(const QString &line);
    // The value of a line: the text after its first ";", trimmed (empty when it has none).
    static QString valueOfLine(const QString &line);
    // Without the blanks and control characters around it.
    static QString trimmedBlanks(QStringView text);
};
