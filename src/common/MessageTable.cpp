/*
 * Keeps the program's numbered texts in a list filled either from the built-in wording or from a
 * text with one entry a line. text() looks in that list first, then in kBuiltIn, then in
 * kFallback, so a short or empty list still answers the numbers below ReadCount. The two arrays
 * form one run of numbers, kFallback starting where kBuiltIn ends, so an entry's position is its
 * number and a text put in the middle moves the ones after it. resetToBuiltIn() and
 * replaceFromText() empty the list before filling it, and toText() writes the form that
 * replaceFromText() reads.
 */
#include "common/MessageTable.h"

#include <array>

namespace {

// The program's own texts, by number. Their wording is kept as the program has always shown it.
constexpr std::array<const char16_t *, MessageTable::BuiltInCount> kBuiltIn = {
    u"xxx",
    u"Pliku nie zapisano !",
    u"Pliku nie skasowano ",
    u"Brak danych !",
    u"Brak dostępu do pola memo !",
    u"Brak pliku *.dbf lub *.dbt !",
    u"Ten pik istnieje - nadpisać ?",
    u"Wczytany plik opiów to Twój plik opisów, wczytaj inny !",
    u"Czy na pewno chcesz wczytać opisy kluczy z tego plku :",
    u"Twój plik został uzupełniony i ponownie wczytany!",
    u"Odczyt pliku konfiguracyjnego",
    u"W domyślnym katalogu brak pliku INI !",
    u"Skasować ",
    u"Zaznacz klucz !",
    u"Akceptowana wartość: 0 lub 1 !",
    u"To musi być liczba całkowita !",
    u"To musi być liczba rzeczywista !",
    u"Ten plik istnieje - nadpisać ?",
    u"Tej pozycji nie trzeba usuwać !",
    u"Usunąć tę grę ?",
    u"Zapisać ?",
    u"Ścieżka dostępu do pliku \"Oblivion.ini\" różni się od zdefiniowanej w liście gier, poprawić "
    u"?",
    u"W domyślnym katalogu brak pliku konfiguracyjnego !",
    u"Ścieżka dostępu pliku wykonywalnego gry Oblivion różni sie od zdefiniowanej w liście gier, "
    u"poprawić ?",
    u"Zapis plku konfiguracyjnego",
    u"Ścieżka do pliku INI/CFG gry",
    u"Dodać pozycję do menu ?",
    u"Zapisać pozycję menu ?",
    u"Konfiguracja pliku INI gry",
    u"Nowa sekcaja / klucz",
    // 30 to 32 name the entries of the key editor's value-kind list.
    u"Tekst, liczba",
    u"Muzyka",
};

// Numbers the program reads beyond the built-in table; a language file's table may hold them.
constexpr std::array<const char16_t *, MessageTable::ReadCount - MessageTable::BuiltInCount>
    kFallback = {
        u"Czcionka",
        u"Wczytaj plik opisów kluczy",
        u"Nie można ustalić katalogu dokumentów użytkownika!",
        u"Brak pliku konfiguracyjnego gry!",
        // Followed by the characters.
        u"Tych znaków nie można zapisać w stronie kodowej pliku: ",
        u"Klucza lub wartości zmienionych w edytorze klucza nie wpisano do linii. Wpisać je ?",
        // Followed by a blank and the path the memo file was moved to.
        u"Plik *.dbt nie miał pliku *.dbf: utworzono nową tabelę opisów, a stary plik odłożono "
        u"jako:",
        // After the template's name, line and what is wrong there.
        u"Nie można odczytać szablonu raportu !",
        // After the printer's name.
        u"Nie można drukować !",
        u"Gra nie czyta tej linii: ten klucz ustawia już linia ",
        u"Gra nie czyta tej linii: ta sekcja wystąpiła już wcześniej, w linii ",
        u"Gra nie czyta linii przed pierwszą sekcją",
        u"Gra nie czyta tej linii: brak w niej znaku \"=\"",
        u"Wine i Proton czytają ten nagłówek sekcji, Windows go nie widzi: przed \"[\" stoi "
        u"znacznik BOM",
        u"Gra czyta zamiast niej linię ",
        u"Gra nie czyta tego klucza z żadnej linii",
        u"Gra dostaje wartość: ",
        u"Utworzyć go z pliku domyślnego gry ",
        u"Brak pliku domyślnego gry:",
        // Followed by a blank and the text looked for.
        u"Nie znaleziono:",
        u"Tekst w edytorze nie został zapisany. Porzucić zmiany ?",
        // Followed by the file's name and the reason.
        u"Nie można odczytać pliku: ",
        u"Pole nie może zawierać znaku \";\" - rozdziela on pola zapisanego rekordu",
        // Followed by the file's name and why.
        u"Nie skopiowano plików opisów!",
        // Followed by the folder.
        u"Folder kopii opisów jest pełny (kopie od 1 do 999), więc opisów nie pobrano. Przenieś "
        u"lub usuń stare kopie z folderu:",
        // Followed by the file's name and why.
        u"Nie można zrobić kopii Twojego pliku opisów, więc opisów nie pobrano!",
        // Followed by the backup's name, a line break and why.
        u"Pobieranie opisów przerwano, część opisów już dopisano. Twój plik sprzed pobierania "
        u"jest w kopii:",
        u"Ten plik jest tylko do odczytu. Zapisać go mimo to i znów ustawić tylko do odczytu ? ",
        u"Inny program zmienił ten plik od wczytania lub zapisu. Zapisać i nadpisać jego zmiany ? ",
        u"Nie można zrobić kopii zapasowej, pliku nie zapisano: ",
        u" (tylko do odczytu)",
        u"Inny program zmienił plik na dysku.",
        u"Inny program zmienił plik na dysku. Zapisanie nadpisze jego zmiany.",
        u"Cofnij",
        u"Ponów",
        u"Edycja klucza",
        u"Działająca kopia programu nie przyjęła pliku:",
        u"Plik 1:",
        u"Plik 2:",
        u"Pliku nie ma już na dysku: usunięto go lub przeniesiono. Drzewo zostaje bez zmian, a "
        u"zapis utworzy plik od nowa.",
        u"Nie można wczytać pliku ponownie, bo nie ma go na dysku:",
        u"Brak szablonu raportu dla tego języka:",
        u"Uruchomiono:",
        u"Programy Windows uruchamia wine, którego nie znaleziono. Zainstaluj:",
        u"Tę grę uruchamia program, przez który ją zainstalowano, a tego nie znaleziono. "
        u"Zainstaluj:",
        u"Ten program leży w prefiksie Protona gry ze Steam; uruchamia go tam protontricks, "
        u"którego nie znaleziono. Zainstaluj:",
        u"Tego programu nie uruchomi zwykły wine: leży w prefiksie, którym zarządza inny program. "
        u"Uruchom go z:",
        u"Nie można uruchomić:",
        u"Program zakończył się zaraz po uruchomieniu z błędem:",
        // Followed by a line break and why.
        u"Nie pobrano opisów; Twój plik opisów pozostał bez zmian.",
        // Followed by the count, a line break and MemoUnreadableKeys.
        u"Nie można odczytać pól memo, te rekordy pominięto: ",
        // Followed by the first keys.
        u"Pierwsze klucze: ",
        // The merge's summary lines, each followed by a count.
        u"Dodane opisy kluczy: ",
        u"Uzupełnione opisy kluczy: ",
        u"Pominięte - ten sam opis: ",
        u"Pominięte - opis domyślny: ",
        u"Pominięte - pusty opis: ",
        u"Pominięte - Twój opis jest pusty: ",
        u"Pominięte - nieczytelne pole memo: ",
        // Followed by the backup's path.
        u"Twój plik sprzed zmiany jest w kopii: ",
        // Followed by the folder.
        u"Brak kopii Twojego pliku opisów w folderze: ",
        // Followed by a line break and why.
        u"Nie przywrócono opisów z kopii; Twój plik opisów pozostał bez zmian.",
        // Followed by the backup's path.
        u"Przywrócono opisy z kopii: ",
        // Followed by the count.
        u"Nie można odczytać części pól memo; na wydruku będą puste. Liczba rekordów:",
        u"Szukano w prefiksach Wine:",
        u"Nie można odczytać pliku",
        u"Nie można zapisać pliku",
        u"to nie jest zwykły plik",
        u"nie można utworzyć katalogu",
        u"Nie zapisano ustawień programu: ",
        u"Nie można sprawdzić, czy program nie działa już w innej kopii.",
        u"Przeglądaj",
        u"Ikonka gry w menu",
        u"Zmień ikonkę gry",
        u"Pliki muzyki",
        u"Czcionki",
        u"brak sekcji do zmiany nazwy albo ta nazwa jest zajęta",
        u"znak końca linii w nazwie lub wartości",
        u"nazwa klucza zaczynająca się od \"[\" rozpoczęłaby sekcję",
        u"nazwa klucza zaczynająca się od \";\" byłaby komentarzem",
        u"brak uprawnień do utworzenia pliku blokady",
        u"nie można utworzyć pliku blokady",
        u"znak \"=\" w nazwie klucza",
        u"Zamknij zbiór danych przed utworzeniem jego tabeli",
        u"Brak rekordu %1 w %2",
        u"Nie można przeszukać %1: zbiór danych nie ma indeksu",
        u"Brak rekordu do edycji w %1",
        u"Nieznane pole %1",
        u"Brak bieżącego rekordu w %1",
        u"%1: rekord %2 ma nieczytelny wskaźnik memo",
        u"Tabela jest otwarta tylko do odczytu. %1",
        u"Zbiór danych %1 nie jest otwarty",
        u"Zbiór danych %1 nie jest w stanie edycji ani dopisywania",
        u"Pole %1 nie jest polem memo",
        u"Pole %1 jest polem memo",
        u"tabela dBASE IV z memo",
        u"tabela FoxPro z memo",
        u"tabela Visual FoxPro",
        u"to nie jest tabela dBASE III",
        u"plik jest za krótki, by pomieścić nagłówek tabeli",
        u"nieznana wersja tabeli 0x%1 (%2)",
        u"długość nagłówka %1 wykracza poza koniec pliku",
        u"opisy pól nie mają znacznika końca w obrębie długości nagłówka %1",
        u"długość nagłówka %1 ucina opis pola",
        u"pole %1 nie ma nazwy lub długości",
        u"pole memo %1 ma %2 bajtów zamiast 10",
        u"tabela nie ma pól",
        u"długość nagłówka %1 nie pasuje do jego %2 pól (oczekiwano %3 lub %4)",
        u"długość rekordu %1 jest mniejsza niż długość jego pól (%2)",
        u"pole %1 jest zdefiniowane dwa razy",
        u"lista pól jest pusta",
        u"pola są za długie na jeden rekord",
        u"Nie znaleziono pliku tabeli: %1",
        u"%1: tabela już istnieje",
        u"%1: nie można utworzyć tabeli: %2",
        u"%1: nie można utworzyć pliku memo: %2",
        u"nie można otworzyć tabeli: %1",
        u"nie można zapisywać tabeli: %1",
        u"nie można odczytać tabeli: %1",
        u"plik jest obcięty: nagłówek liczy %1 rekordów, plik zawiera %2",
        u"plik zawiera więcej rekordów, niż liczy nagłówek (%1)",
        u"nie znaleziono pliku memo",
        u"nie można otworzyć pliku memo: %1",
        u"nie można zapisywać pliku memo: %1",
        u"plik memo nie ma pełnego bloku nagłówka",
        u"plik memo jest krótszy, niż podaje nagłówek (następny wolny blok %1)",
        u"rekord %1 ma nieczytelny wskaźnik memo",
        u"rekord %1 wskazuje poza koniec pliku memo",
        u"rekordy %1 i %2 wskazują ten sam blok memo %3",
        u"memo w bloku %1 nie ma znacznika końca",
        u"zapis nie powiódł się: %1",
        u"blok memo %1 leży poza końcem pliku memo",
        u"memo w bloku %1 nie ma znacznika końca przed blokiem %2, gdzie zaczyna się następne memo",
        u"tekst memo nie może zawierać bajtu 0x1A",
        u"plik memo jest pełny",
        u"plik już istnieje",
        u"brak tabeli lub jej pliku memo",
        u"Gra nie czyta tej linii: o pustą nazwę sekcji lub klucza ani o nazwę dłuższą niż 32 766 "
        u"bajtów żaden program nie może zapytać",
        u"Nazwa klucza nie może zaczynać się od \"[\": po zapisie i ponownym wczytaniu linia "
        u"zaczynałaby sekcję",
        u"Plik jest zapisany w UTF-16 i ma znaki, których strona kodowa nie pokaże, więc jest "
        u"otwarty tylko do odczytu: ",
        u"plik w UTF-16 ma znaki, których strona kodowa nie pokaże, a zapis by je stracił",
        u"plik nie jest szablonem raportu",
        u"plik jest pusty",
        u"\"%1\" nie jest liczbą od %2 do %3 dla %4",
        u"\"%1\" nie jest liczbą równą co najmniej %2 dla %3",
        u"\"%1\" nie jest wartością yes ani no dla %2",
        u"przed tą linią nie zdefiniowano czcionki \"%1\"",
        u"\"%1\" nie jest wyrównaniem (left, center, right)",
        u"nieznany element <%1>",
        u"raport ma trzy opcje",
        u"raport ma trzy opcje, ta grupa ma %1",
        u"czcionka musi mieć id",
        u"zbiór danych nie ma tu pola \"%1\"; ta kolumna pokazuje %2",
        u"strona nie zostawia miejsca na linię danych",
        u"nieznane kodowanie",
        u"brak pozycji",
        u"linia",
        u"Nie ma takiego pliku:",
        u"Przywróć kopię",
        u"Kopia z",
        u"Rozmiar",
        u"pierwsza kopia: plik sprzed pierwszego zapisu",
        u"Brak kopii zapasowych pliku ",
        u"Przywrócenie kopii",
        u"Inne uruchomienie programu przekazało plik do otwarcia, a zmian w bieżącym pliku nie "
        u"zapisano. Zapisać je przed otwarciem pliku:",
        u"Nie można wczytać modułu programu z edytorem wersji językowych i podglądem wydruku, "
        u"więc to okno się nie otworzy:",
};

} // namespace

// A new table can be asked at once, with no language file read before.
MessageTable::MessageTable()
{
    resetToBuiltIn();
}

// Drops whatever the list held, entries past BuiltInCount included, so a longer table leaves none
// of its texts behind. Those higher numbers are then answered from kFallback by text().
void MessageTable::resetToBuiltIn()
{
    m_entries.clear();
    m_entries.reserve(BuiltInCount);
    // The order of the array is kept, which is what makes an index in m_entries the message
    // number. fromUtf16 copies up to the closing zero, so an entry can be replaced without
    // touching the array.
    for (const char16_t *text : kBuiltIn)
        m_entries.append(QString::fromUtf16(text));
}

// With a list of 5 entries, number 3 comes from the list, 7 from kBuiltIn, BuiltInCount + 2 from
// kFallback[2], and ReadCount gives an empty string. Placeholders such as %1 come back as they
// stand; the caller fills them in.
QString MessageTable::text(int number) const
{
    // Tested first because a negative number would pass the size test below and index the list
    // before its start.
    if (number < 0)
        return {};
    // An entry that is there but empty counts as found: a blank line in a loaded table gives an
    // empty text, not the built-in one. A list longer than ReadCount also answers its extra
    // numbers here.
    if (number < m_entries.size())
        return m_entries.at(number);
    // A table shorter than the program expects still gives every box a text.
    if (number < BuiltInCount)
        return QString::fromUtf16(kBuiltIn[number]);
    // kFallback counts from 0, hence the subtraction: BuiltInCount is its slot 0 and ReadCount - 1
    // its last. The test above has already taken the smaller numbers, so the index cannot be
    // negative.
    if (number < ReadCount)
        return QString::fromUtf16(kFallback[number - BuiltInCount]);
    // A number past both arrays and the list is no error; the caller gets an empty string.
    return {};
}

// Writes only what the list holds, not the texts that text() would add from the arrays, so a short
// table is still short when it is read back. An empty list gives an empty string.
QString MessageTable::toText() const
{
    QString text;
    for (const QString &entry : m_entries) {
        text += entry;
        // The break follows the last entry too. For the entries "a" and "" the text is a CR LF CR
        // LF, which reads back as two entries; without the last break the empty one would be lost.
        // An entry that holds a line break itself would come back as two and shift the numbers
        // after it.
        text += u"\r\n";
    }
    return text;
}

// Cuts the text at CR LF, a lone CR or a lone LF, and gives the lines their numbers from 0 up. For
// a CR LF CR LF b the entries are "a", "" and "b". Nothing is trimmed or skipped and the count is
// not checked, since text() covers a table that is too short.
void MessageTable::replaceFromText(QStringView text)
{
    // The new text replaces the old list whole, with no merging. As text is only a view, it must
    // not look into an entry of this same table, whose characters may be freed here.
    m_entries.clear();
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Stops at the end of the text, so a break that closes the last line adds no empty entry: a CR
    // LF gives one entry, not two. An empty text leaves the list empty, and text() then answers
    // from the arrays.
    while (start < size) {
        qsizetype end = start;
        // The bound comes first because a view need not end in a zero, and text[size] is out of
        // range.
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        // The length may be 0: a blank line has to take up its number, or the texts after it would
        // move down by one. toString() copies, so the entries do not depend on the caller's
        // buffer.
        m_entries.append(text.sliced(start, end - start).toString());
        // CR is tried before LF, so that CR LF counts as one break. The reverse pair, LF CR,
        // counts as two: the LF ends the line and the CR then ends an empty one.
        if (end < size && text[end] == u'\r')
            ++end;
        if (end < size && text[end] == u'\n')
            ++end;
        // The scan stopped either at the end of the text or at a break that was just stepped over,
        // so start moves on in each pass, even for a blank line, and the loop comes to an end.
        start = end;
    }
}
