/*
 * Holds the command line's own wording in English and Polish and fills in its placeholders. The
 * language is picked once from the locale variables by polishFromEnvironment(), and text() then
 * reads that side of the table for every message. An Id is used directly as an index into the
 * table, so the order of the pairs has to follow the order of the enumerators.
 */
#include "cli/CommandLineTexts.h"

#include <array>

namespace {

// Points at string literals, which live as long as the program. The text is read up to its
// terminating zero, so a literal must not hold a NUL of its own.
struct Pair
{
    const char16_t *english;
    const char16_t *polish;
};

// A new Id needs its pair at the same position, with both languages filled in. Too many pairs do
// not compile, but a missing one does: the last entry is then left with null pointers and the
// texts after the gap shift by one. Placeholders are numbered by argument, not by place in the
// sentence, so a translation may use them in another order. The usage text carries its own final
// line break because run() adds it to the output as it is.
constexpr std::array<Pair, CommandLineTexts::Count> kTexts = {{
    {u"Usage: zantix_ini [FILE]\n"
     u"       zantix_ini COMMAND [--json] ARGUMENTS\n"
     u"\n"
     u"Without a command the editor's window opens (with FILE, if given).\n"
     u"The commands read and write a file as the game reads it, and start no window:\n"
     u"\n"
     u"  --get FILE SECTION KEY        the value the game gets for KEY\n"
     u"                                exit 0; 1 when the game reads no such key\n"
     u"  --get FILE SECTION            every key the game reads in SECTION, as key=value\n"
     u"                                exit 0; 1 when there is no such section\n"
     u"  --set FILE SECTION KEY VALUE  writes VALUE into the line the game reads, else adds\n"
     u"                                KEY=VALUE to the section, else adds the section;\n"
     u"                                every other byte stays, the file is backed up first\n"
     u"                                exit 0; 1 refused (the reason on stderr)\n"
     u"  --del FILE SECTION [KEY]      removes every line setting KEY in all copies of\n"
     u"                                SECTION, or the section with all its copies\n"
     u"                                exit 0; 1 nothing to remove\n"
     u"  --diff FILE1 FILE2            the keys the two files read differently, one a line:\n"
     u"                                [SECTION] KEY: VALUE1 -> VALUE2 ((none): no such key)\n"
     u"                                exit 0 equal; 1 different\n"
     u"  --lint FILE                   every line the game skips, as LINE: reason, and what\n"
     u"                                the game reads instead\n"
     u"                                exit 0 none; 1 some\n"
     u"  --json                        with --get, --diff and --lint: one JSON document\n"
     u"  --help                        this text\n"
     u"  --version                     the program's version\n"
     u"\n"
     u"SECTION \"\" names the lines before the first section. Names match as the game\n"
     u"matches them: a-z in any letter case, blanks around them trimmed. Arguments and\n"
     u"output are UTF-8; the file keeps its code page (Windows-1250).\n"
     u"Errors (no such file, unreadable file, wrong arguments) exit 2.\n",
     u"Użycie: zantix_ini [PLIK]\n"
     u"        zantix_ini POLECENIE [--json] ARGUMENTY\n"
     u"\n"
     u"Bez polecenia otwiera się okno edytora (z PLIKIEM, jeśli podano).\n"
     u"Polecenia czytają i zapisują plik tak, jak czyta go gra, i nie otwierają okna:\n"
     u"\n"
     u"  --get PLIK SEKCJA KLUCZ        wartość, którą gra dostaje dla KLUCZA\n"
     u"                                 kod 0; 1 gdy gra nie czyta takiego klucza\n"
     u"  --get PLIK SEKCJA              każdy klucz, który gra czyta w SEKCJI, jako klucz=wartość\n"
     u"                                 kod 0; 1 gdy nie ma takiej sekcji\n"
     u"  --set PLIK SEKCJA KLUCZ WARTOŚĆ  wpisuje WARTOŚĆ do linii, którą czyta gra, albo\n"
     u"                                 dodaje KLUCZ=WARTOŚĆ do sekcji, albo dodaje sekcję;\n"
     u"                                 pozostałe bajty zostają, plik najpierw trafia do kopii\n"
     u"                                 kod 0; 1 odmowa (powód na stderr)\n"
     u"  --del PLIK SEKCJA [KLUCZ]      usuwa każdą linię z KLUCZEM we wszystkich kopiach\n"
     u"                                 SEKCJI albo sekcję ze wszystkimi kopiami\n"
     u"                                 kod 0; 1 nie ma czego usunąć\n"
     u"  --diff PLIK1 PLIK2             klucze, które oba pliki czytają inaczej, po jednym w "
     u"linii:\n"
     u"                                 [SEKCJA] KLUCZ: WARTOŚĆ1 -> WARTOŚĆ2 ((brak): nie ma "
     u"klucza)\n"
     u"                                 kod 0 równe; 1 różne\n"
     u"  --lint PLIK                    każda linia, którą gra pomija, jako LINIA: powód, i co\n"
     u"                                 gra czyta zamiast niej\n"
     u"                                 kod 0 brak; 1 są takie\n"
     u"  --json                         z --get, --diff i --lint: jeden dokument JSON\n"
     u"  --help                         ten tekst\n"
     u"  --version                      wersja programu\n"
     u"\n"
     u"SEKCJA \"\" to linie przed pierwszą sekcją. Nazwy pasują tak, jak dla gry: a-z\n"
     u"w dowolnej wielkości, bez odstępów wokół. Argumenty i wyjście są w UTF-8; plik\n"
     u"zachowuje swoją stronę kodową (Windows-1250).\n"
     u"Błędy (brak pliku, plik nieczytelny, złe argumenty) kończą się kodem 2.\n"},
    {u"no such file: %1", u"nie ma takiego pliku: %1"},
    {u"unknown option: %1", u"nieznana opcja: %1"},
    {u"one command at a time: %1 and %2", u"jedno polecenie naraz: %1 i %2"},
    {u"no command given", u"nie podano polecenia"},
    {u"wrong number of arguments for %1", u"zła liczba argumentów dla %1"},
    {u"--json goes with --get, --diff and --lint only",
     u"--json działa tylko z --get, --diff i --lint"},
    {u"the game reads no key %2 in section [%1]", u"gra nie czyta klucza %2 w sekcji [%1]"},
    {u"no section [%1]", u"nie ma sekcji [%1]"},
    {u"nothing to remove", u"nie ma czego usunąć"},
    {u"the file is read-only, so it was not changed: %1",
     u"plik jest tylko do odczytu, więc go nie zmieniono: %1"},
    {u"the key name is empty", u"nazwa klucza jest pusta"},
    {u"a section name cannot hold \"]\" or start with \"[\"",
     u"nazwa sekcji nie może zawierać \"]\" ani zaczynać się od \"[\""},
    {u"a name or value cannot hold a NUL character",
     u"nazwa ani wartość nie może zawierać znaku NUL"},
    {u"no program can ask for a name longer than 32766 bytes",
     u"żaden program nie zapyta o nazwę dłuższą niż 32766 bajtów"},
    {u"the file would then begin with the UTF-16 mark (bytes FF FE) and be read as other text, "
     u"so it was not changed: %1",
     u"plik zaczynałby się wtedy od znacznika UTF-16 (bajty FF FE) i byłby czytany jako inny "
     u"tekst, więc nie został zmieniony: %1"},
    {u"(none)", u"(brak)"},
    {u"Try: zantix_ini --help", u"Zobacz: zantix_ini --help"},
}};

// A prefix test that minds letter case: "pl" and "pl_PL.UTF-8" match, while "C" and "en_US.UTF-8"
// do not.
bool startsWithPolish(const QByteArray &locale)
{
    return locale.startsWith("pl");
}

} // namespace

// The first variable that is set and not empty decides alone. With LC_ALL=C and LANG=pl_PL.UTF-8
// the answer is English, because LANG is never reached.
bool CommandLineTexts::polishFromEnvironment()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An unset variable and an empty one both come back as an empty array, so both pass the
        // choice on to the next name.
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return startsWithPolish(value);
    }
    // With none of the three set the texts are English.
    return false;
}

// Replaces %1 to %9 with the arguments, counted from 1. For "the game reads no key %2 in section
// [%1]" and the arguments "Video", "Width" it gives "the game reads no key Width in section
// [Video]". The id must be below Count, as the index is not checked.
QString CommandLineTexts::text(Id id, const QStringList &arguments) const
{
    const Pair &pair = kTexts[size_t(id)];
    const QString pattern = QString::fromUtf16(m_polish ? pair.polish : pair.english);
    // One pass, so an argument holding "%2" stays as it is.
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Looks at one digit only, so "%10" would mean the first argument followed by "0". At the
        // end of the pattern, or before a character that is no digit, n is -1 and the "%" is
        // copied as plain text.
        const int n = i + 1 < pattern.size() ? pattern.at(i + 1).digitValue() : -1;
        // A number with no matching argument stays in the text as it is written, so a call with
        // too few arguments shows "%2" rather than reading past the list.
        if (c == u'%' && n >= 1 && n <= arguments.size()) {
            out += arguments.at(n - 1);
            // Steps over the digit, which belongs to the placeholder and would otherwise be copied
            // after the argument.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
