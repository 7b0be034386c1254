/*
 * Builds the text of a configuration file in memory, section by section, drawing words, kinds of
 * key and values from one seeded random sequence. The loop counts in written each line it appends,
 * blank lines, headers and comments included. The last section takes the count still left, so an
 * uneven division of lines by sections loses nothing; sections must not be zero.
 */
#include "IniGenerator.h"

#include <QRandomGenerator>

namespace {

const char *const kWords[] = {"Actor", "Fade",   "Grass",  "Light", "Music",  "Shadow",
                              "Water", "Camera", "Combat", "Sound", "Object", "Texture",
                              "Tree",  "Sky",    "Menu",   "Fog"};

QByteArray word(QRandomGenerator &random)
{
    return kWords[random.bounded(int(std::size(kWords)))];
}

} // namespace

QByteArray generateIni(int lines, int sections)
{
    QRandomGenerator random(20261218);
    QByteArray out;
    out.reserve(qsizetype(lines) * 40);
    const int perSection = lines / sections;
    int written = 0;
    for (int s = 0; s < sections && written < lines; ++s) {
        // A blank line before every section but the first, as games write them.
        if (s > 0) {
            out += "\r\n";
            ++written;
        }
        out += "[" + word(random) + word(random) + QByteArray::number(s) + "]\r\n";
        ++written;
        // 10,000 lines in 200 sections make 50 a section: a header and 49 entries in the first, a
        // blank line, a header and 48 entries in the others.
        const int keys = s == sections - 1 ? lines - written : perSection - (s > 0 ? 2 : 1);
        for (int k = 0; k < keys; ++k, ++written) {
            // The number k at the end keeps the names within a section distinct, even when the
            // same words are drawn twice.
            const QByteArray name = word(random) + word(random) + word(random) + word(random) +
                                    "_" + QByteArray::number(k);
            switch (random.bounded(9)) {
            case 0:
                out += "; " + word(random) + " " + word(random) + " setting of the " +
                       word(random) + " system\r\n";
                break;
            case 1:
            case 2:
                out +=
                    "b" + name + "=" + QByteArray::number(random.bounded(2)) + " ; on or off\r\n";
                break;
            case 3:
            case 4:
                out += "i" + name + "=" + QByteArray::number(random.bounded(1 << 20)) + "\r\n";
                break;
            case 5:
            case 6:
                out +=
                    "f" + name + "=" + QByteArray::number(random.bounded(100.0), 'f', 4) + "\r\n";
                break;
            default:
                out += "s" + name + "=Data\\Textures\\" + word(random) + "\\" + word(random) +
                       ".dds\r\n";
                break;
            }
        }
    }
    return out;
}
