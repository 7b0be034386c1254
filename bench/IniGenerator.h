#pragma once

#include <QByteArray>

// A game-like configuration file of the given size: sections of keys of the four kinds with a
// comment here and there, CR LF line ends, a blank line between sections. The same arguments give
// the same bytes.
QByteArray generateIni(int lines, int sections);
