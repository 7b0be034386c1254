#pragma once

#include <QIcon>

// The toolbar's open and save pictures, drawn at the size asked: nothing to decode or look up
// in an icon theme before the window first shows, and sharp at any screen scale.
enum class DrawnPicture
{
    OpenFolder,
    Floppy
};
QIcon drawnIcon(DrawnPicture picture);
