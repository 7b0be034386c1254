/*
 * Shared helpers for the benchmarks: reading a file into lines, writing a file whole, and keeping
 * medians by benchmark name while the console report is printed. The medians are filled in by
 * ReportRuns during the run, so median() has something to return once the benchmarks have
 * finished.
 */
#include "BenchSupport.h"

#include <QFile>
#include <cstring>

std::vector<QByteArrayView> readAndSplit(const QString &path, QByteArray &buffer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The views point into these bytes, so the caller must keep buffer alive and unchanged while
    // it uses the lines.
    buffer = file.readAll();
    std::vector<QByteArrayView> lines;
    const char *p = buffer.constData();
    const char *end = p + buffer.size();
    while (p < end) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *e = lf ? lf : end;
        // The test e > p keeps an empty line from reading the byte before it.
        if (e > p && e[-1] == '\r')
            --e;
        lines.emplace_back(p, e - p);
        // A file that ends in LF yields no extra empty line: p reaches end and the loop stops.
        p = lf ? lf + 1 : end;
    }
    return lines;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void MedianCollector::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            const std::string &args = run.run_name.args;
            // The arguments are a separate part of the run name, so "lookup/find" with argument
            // 1000 is kept as "lookup/find/1000". Repetitions, iterations and the real time mark
            // are parts of their own and stay out of the key.
            m_medians[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                run.GetAdjustedRealTime();
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianCollector::median(const std::string &name) const
{
    const auto found = m_medians.find(name);
    return found != m_medians.end() ? found->second : 0.0;
}
