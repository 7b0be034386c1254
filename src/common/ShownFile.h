#pragma once

// What the games' commands ask of the window that shows the configuration file.
class ShownFile
{
public:
    virtual ~ShownFile() = default;

    // Before the tree is replaced: an edit still in the key editor is settled first; with unsaved
    // changes, asks "Zapisać ?"; Yes goes on only when the file was written, No gives the changes
    // up, Cancel gives the command up.
    virtual bool mayReplaceTree() = 0;
    // Reopens the active description table and loads IniFilePath into the tree again.
    virtual void ReloadActiveFile() = 0;
    // Loads IniFilePath into the tree; a read error is shown as a warning.
    virtual void INIToTreeView() = 0;
    // Empties the tree.
    virtual void clearTree() = 0;

protected:
    ShownFile() = default;
    ShownFile(const ShownFile &) = default;
    ShownFile &operator=(const ShownFile &) = default;
};
