// A profile file and a run of writes on it: a write that succeeds reads back, every other key
// keeps its value, a refused write leaves the file as it was, and the comparison's view of the
// file reads the same sections, keys and values as the file itself.
#include "FuzzSupport.h"
#include "compare/ProfileView.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileNames.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The QByteArray members are copies of their own, so a list taken before a write can still be
// compared after the file has changed.
struct Entry
{
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// Every key a read finds, under the section and key names it is found by.
QList<Entry> readAll(const ProfileFile &file)
{
    QList<Entry> entries;
    // Lookups go by section name, so a name listed twice would only yield the same keys again.
    // With sections S, T, S the third is skipped and the keys of S are recorded once.
    QList<QByteArray> seen;
    for (const QByteArray &section : file.sectionNames()) {
        bool again = false;
        for (const QByteArray &s : seen)
            again = again || ProfileNames::sameName(s, section);
        if (again)
            continue;
        seen.append(section);
        for (const QByteArray &key : file.keyNames(section))
            entries.append({section, key, file.value(section, key)});
    }
    return entries;
}

// The view is built from bytes freshly read from disk, while the file object answers through its
// own interface, so this compares two readers of one state. Order counts as well as content,
// because section i and key k of one list are held against the same position in the other.
void checkView(const ProfileFile &file)
{
    const ProfileView view(Fuzz::readFile(file.path()));
    // The file may list a section name several times, but the view is expected to list it once, at
    // its first place. Sections S, T, S therefore become S, T before the lists are compared.
    QList<QByteArray> sections;
    for (const QByteArray &section : file.sectionNames()) {
        bool again = false;
        for (const QByteArray &s : sections)
            again = again || ProfileNames::sameName(s, section);
        if (!again)
            sections.append(section);
    }
    const QList<QByteArrayView> viewSections = view.sectionNames();
    // The sizes are compared before the loop, which uses one index for both lists. The key lists
    // below follow the same order.
    Fuzz::check(viewSections.size() == sections.size(), "the view lists other sections");
    for (qsizetype i = 0; i < sections.size(); ++i) {
        Fuzz::check(viewSections[i] == sections[i], "the view names a section otherwise",
                    sections[i]);
        const QList<QByteArray> keys = file.keyNames(sections[i]);
        const QList<QByteArrayView> viewKeys = view.keyNames(sections[i]);
        Fuzz::check(viewKeys.size() == keys.size(), "the view lists other keys", sections[i]);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            Fuzz::check(viewKeys[k] == keys[k], "the view names a key otherwise", keys[k]);
            Fuzz::check(view.keyExists(sections[i], keys[k]), "the view lacks a key", keys[k]);
            Fuzz::check(view.value(sections[i], keys[k]) == file.value(sections[i], keys[k]),
                        "the view reads another value", keys[k]);
        }
    }
}

// Both names are trimmed first because random names can carry blanks at either end, and a write
// under such a name may reach an existing key. Without this, that key would be taken for one the
// write must not touch.
bool same(QByteArrayView a, QByteArrayView b)
{
    return ProfileNames::sameName(ProfileNames::trimmed(a), ProfileNames::trimmed(b));
}

// A name of the file or a new one, so that writes hit existing keys as often as new ones.
QByteArray pickName(FuzzedDataProvider &in, const QList<QByteArray> &names)
{
    // The bool is consumed only if there is a name to choose from. The range includes both ends,
    // hence size() - 1.
    if (!names.isEmpty() && in.ConsumeBool())
        return names[in.ConsumeIntegralInRange<qsizetype>(0, names.size() - 1)];
    // At most 24 bytes of any value, and possibly none, so empty names and names with control
    // characters are tried too.
    return QByteArray::fromStdString(in.ConsumeRandomLengthString(24));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first part is the starting content of the profile file, the second drives the writes
    // made on it.
    const QList<QByteArray> parts = Fuzz::split(data, size, 2);
    const QString path = Fuzz::path(QStringLiteral("profile.ini"));
    // The fuzzer calls this function many times in one process, so the file of the previous input
    // has to go. An empty first part then starts the run with no file at all.
    QFile::remove(path);
    if (!parts[0].isEmpty())
        Fuzz::writeFile(path, parts[0]);
    ProfileFile file(path);
    checkView(file);

    FuzzedDataProvider in(reinterpret_cast<const uint8_t *>(parts[1].constData()),
                          size_t(parts[1].size()));
    // Sixteen steps bound the time for one input, and the loop ends sooner once the bytes that
    // drive it are used up.
    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        const QList<Entry> before = readAll(file);
        const QByteArray bytesBefore = Fuzz::readFile(path);
        const QByteArray section = pickName(in, file.sectionNames());
        // The keys offered are those of the section just picked, so an existing section and key
        // can be hit together.
        const QByteArray key = pickName(in, file.keyNames(section));
        // Four equally likely numbers: 0 and 1 set a value, 2 removes a key and 3 removes a
        // section, so half of the steps are writes of a value.
        const int operation = in.ConsumeIntegralInRange(0, 3);
        bool ok = false;
        // Which keys the write may change.
        bool wholeSection = false;
        // The lambda captures by reference, so it sees wholeSection as it stands when the entries
        // are compared, after the operation has set it.
        auto touched = [&](const Entry &e) {
            return same(e.section, section) && (wholeSection || same(e.key, key));
        };
        if (operation <= 1) {
            const QByteArray value = QByteArray::fromStdString(in.ConsumeRandomLengthString(40));
            ok = file.setValue(section, key, value);
            if (ok) {
                Fuzz::check(file.hasKey(section, key), "a written key is not found", key);
                // Trimming comes before the removal of quotes, because quotes with blanks around
                // them become the outermost characters only after it.
                Fuzz::check(file.value(section, key) ==
                                ProfileNames::withoutQuotes(ProfileNames::trimmed(value)),
                            "a written value reads back otherwise",
                            section + '|' + key + '|' + value);
            }
        } else if (operation == 2) {
            ok = file.removeKey(section, key);
        } else {
            ok = file.removeSection(section);
            wholeSection = true;
        }
        if (!ok) {
            Fuzz::check(!file.errorString().isEmpty(), "a refused write gives no reason");
            Fuzz::check(Fuzz::readFile(path) == bytesBefore, "a refused write changed the file");
        }
        // This also runs after a refused write: the bytes on disk were compared above, and here
        // the file object must still answer as before.
        for (const Entry &e : before) {
            if (touched(e))
                continue;
            Fuzz::check(file.hasKey(e.section, e.key), "a write lost another key",
                        e.section + '|' + e.key);
            Fuzz::check(file.value(e.section, e.key) == e.value,
                        "a write changed another key's value", e.section + '|' + e.key);
        }
        checkView(file);
    }
    return 0;
}
