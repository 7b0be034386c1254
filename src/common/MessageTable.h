#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The numbered texts of message boxes, dialog titles and lists. Starts with the built-in Polish
// table; a language file replaces it as a whole. A number never changes its meaning.
class MessageTable
{
public:
    static constexpr int BuiltInCount = 32;
    // Texts of the program's own additions, after the numbers the table always had.
    static constexpr int UnencodableCharacters = 36;
    static constexpr int UnsavedKeyEdit = 37;
    static constexpr int StrayMemoMoved = 38;
    // The program reads numbers 0 to ReadCount - 1.
    static constexpr int ReadCount = 39;

    MessageTable();

    void resetToBuiltIn();
    // The text of a number. A number the active table lacks reads the built-in text (Polish
    // fallbacks from 32 on); any other number reads an empty text.
    QString text(int number) const;
    int count() const { return int(m_entries.size()); }
    const QStringList &entries() const { return m_entries; }

    // The entries in order, each followed by CR LF: the form the translator works on.
    QString toText() const;
    // Rebuilds the table from that form; CR LF, LF or a lone CR ends an entry.
    void replaceFromText(QStringView text);
    void replaceEntries(const QStringList &entries) { m_entries = entries; }

private:
    QStringList m_entries;
};
