#pragma once

// Hands Shell's addresses to the desktop (QDesktopServices) once the interface is up.
class ShellGui
{
public:
    static void install();
};
