#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The floor of reading a text file: its bytes read at once and cut at LF into lines, a CR before
// the LF left out. The views point into buffer. A file that cannot be read has no lines.
std::vector<QByteArrayView> readAndSplit(const QString &path, QByteArray &buffer);

// Whether the whole of bytes was written to a new file at path.
bool writeFile(const QString &path, const QByteArray &bytes);

// Prints what the console reporter prints and keeps the median of each benchmark run with
// repetitions, in that benchmark's time unit, for the figures printed after the run.
class MedianCollector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // By the registered name, followed by "/" and the arguments where it has any; 0 when that
    // benchmark did not run.
    double median(const std::string &name) const;

private:
    std::map<std::string, double> m_medians;
};
