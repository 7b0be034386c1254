#pragma once

class IniNode;

// Told about every change of an IniDocument, before and after it. A parent of nullptr is the top
// level. The default implementations do nothing, so an observer overrides what it needs.
class IniDocumentObserver
{
public:
    virtual ~IniDocumentObserver() = default;

    virtual void documentAboutToBeReset() {}
    virtual void documentReset() {}

    virtual void nodeAboutToBeInserted(IniNode * /*parent*/, int /*row*/) {}
    virtual void nodeInserted(IniNode * /*node*/) {}

    // The node goes with all nodes under it.
    virtual void nodeAboutToBeRemoved(IniNode * /*node*/) {}
    virtual void nodeRemoved(IniNode * /*parent*/, int /*row*/) {}

    // row: the node's row under newParent once it has moved.
    virtual void nodeAboutToBeMoved(IniNode * /*node*/, IniNode * /*newParent*/, int /*row*/) {}
    virtual void nodeMoved(IniNode * /*node*/) {}

    virtual void nodeTextAboutToChange(IniNode * /*node*/) {}
    virtual void nodeTextChanged(IniNode * /*node*/) {}

    // The document is being destroyed; it must not be used any more.
    virtual void documentDestroyed() {}
};
