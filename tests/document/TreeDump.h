#pragma once

#include "document/IniDocument.h"

#include <QByteArrayList>

// The tree as one entry per node in tree order: depth, ":" and the line's bytes.
inline QByteArrayList dumpTree(const IniDocument &doc)
{
    QByteArrayList out;
    for (const IniNode *n = doc.first(); n; n = doc.next(n))
        out.append(QByteArray::number(n->depth()) + ':' + n->text().toByteArray());
    return out;
}
