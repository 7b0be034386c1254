// The comparison of two files against the same comparison written plainly on the view's name
// lookups: both give the same list, and a file compared with itself differs nowhere when no
// section name holds a bracket.
#include "FuzzSupport.h"
#include "compare/IniComparison.h"
#include "compare/ProfileView.h"
#include "platform/CodePage.h"

namespace {

QByteArray concat(std::initializer_list<QByteArrayView> parts)
{
    QByteArray line;
    for (QByteArrayView part : parts)
        line.append(part);
    return line;
}

// Rebuilds the list in two passes, file1 against file2 and then file2 against file1. A pass puts
// its title above its entries only when it has some.
QStringList plainComparison(const ProfileView &file1, const ProfileView &file2)
{
    using C = IniComparison;
    QList<QByteArray> list;
    QList<QByteArray> work;
    for (const QByteArrayView section : file1.sectionNames()) {
        // Keys are listed under the section's own name but looked up under this one. Where the two
        // lead to different sections, a key can count as missing even in the file that listed it.
        const QByteArray lookup = C::lookupName(section);
        for (const QByteArrayView name : file1.keyNames(section)) {
            const QByteArrayView value1 = file1.value(lookup, name);
            if (!file2.keyExists(lookup, name)) {
                // For a key a with value 1 in file1 alone, the line is a, the separator, 1 and the
                // mark. The second pass has no value of file1 to show, so there the mark follows
                // the separator directly.
                work << concat({name, C::Separator, value1, C::MissingMark})
                     << C::Dots.toByteArray() << C::Rule.toByteArray();
            } else if (!C::sameValue(value1, file2.value(lookup, name))) {
                work << concat({name, C::Separator, value1})
                     << concat({name, C::Separator, file2.value(lookup, name)})
                     << C::Rule.toByteArray();
            }
        }
    }
    if (!work.isEmpty())
        list << C::Rule.toByteArray() << C::Title1.toByteArray() << C::Rule.toByteArray() << work;
    // Holds the first pass only. The second pass looks for its line anywhere in this text, so a
    // line also counts as listed when it is part of a longer one.
    const QByteArray listed = list.join('\n');
    work.clear();
    for (const QByteArrayView section : file2.sectionNames()) {
        const QByteArray lookup = C::lookupName(section);
        for (const QByteArrayView name : file2.keyNames(section)) {
            if (!file1.keyExists(lookup, name)) {
                work << concat({name, C::Separator, C::MissingMark}) << C::Dots.toByteArray()
                     << C::Rule.toByteArray();
                continue;
            }
            const QByteArrayView value1 = file1.value(lookup, name);
            if (C::sameValue(value1, file2.value(lookup, name)))
                continue;
            const QByteArray line = concat({name, C::Separator, value1});
            if (!listed.contains(line))
                work << line;
        }
    }
    if (!work.isEmpty())
        list << C::Rule.toByteArray() << C::Title2.toByteArray() << C::Rule.toByteArray()
             << C::Spacer.toByteArray() << work;
    // Splitting an empty string gives a list with one empty string, which would not equal the
    // empty list expected for files that agree.
    if (list.isEmpty())
        return {};
    return CodePage::decode(list.join('\n')).split(u'\n');
}

bool hasBrackets(const ProfileView &file)
{
    for (const QByteArrayView section : file.sectionNames()) {
        if (section.contains('[') || section.contains(']'))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a separator line in the input, all of it goes to file1 and file2 is empty.
    const QList<QByteArray> parts = Fuzz::split(data, size, 2);
    const ProfileView file1(parts[0]);
    const ProfileView file2(parts[1]);

    const QStringList list = IniComparison::CompareINI(file1, file2);
    const QStringList plain = plainComparison(file1, file2);
    Fuzz::check(list == plain, "the comparison differs from the plain one",
                list.join(u'\n').toUtf8() + "\n--- plain:\n" + plain.join(u'\n').toUtf8());
    if (!hasBrackets(file1))
        Fuzz::check(IniComparison::CompareINI(file1, file1).isEmpty(),
                    "a file differs from itself");
    return 0;
}
