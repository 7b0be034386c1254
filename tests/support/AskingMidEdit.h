/*
 * Joins a document's observers for its own lifetime and answers both notices it handles with the
 * same walk over the document, so the document and the reading must outlive it.
 */
#pragma once

#include "document/GameReading.h"
#include "document/IniDocument.h"
#include "document/IniDocumentObserver.h"

// Asks about every line while one is being removed or moved, as the views do then.
class AskingMidEdit final : public IniDocumentObserver
{
public:
    AskingMidEdit(IniDocument &document, const GameReading &reading)
        : m_document(document), m_reading(reading)
    {
        m_document.addObserver(this);
    }
    ~AskingMidEdit() override { m_document.removeObserver(this); }
    AskingMidEdit(const AskingMidEdit &) = delete;
    AskingMidEdit &operator=(const AskingMidEdit &) = delete;

    void nodeAboutToBeRemoved(IniNode *) override { askAll(); }
    void nodeAboutToBeMoved(IniNode *, IniNode *, int) override { askAll(); }

private:
    void askAll()
    {
        for (const IniNode *n = m_document.first(); n; n = m_document.next(n)) {
            // Both answers are dropped: the calls matter only for what the reading does in the
            // middle of an edit.
            m_reading.mark(n);
            m_reading.gameLine(n);
        }
    }

    IniDocument &m_document;
    const GameReading &m_reading;
};
