#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

// The built program run as a child in a scratch home of its own: a copy of the executable in a
// folder it may write to, HOME and the runtime folder inside the scratch folder, the offscreen
// platform, and the simulated user of support/user giving `command`. Needs ZANTIX_PROGRAM and
// ZANTIX_TEST_PLUGINS.
class ProgramChild
{
public:
    explicit ProgramChild(const QString &command)
    {
        const QString program = m_root.filePath(QStringLiteral("program/zantix_ini"));
        m_ready = m_root.isValid() && QDir().mkpath(m_root.filePath(QStringLiteral("program"))) &&
                  QDir().mkpath(home()) && QDir().mkpath(runtime()) &&
                  QFile::copy(QStringLiteral(ZANTIX_PROGRAM), program);
        // Permissions Qt insists on for a runtime folder.
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZANTIX_TEST_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), u"zantixuser:"_qs + command);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home());
        m_process.setProgram(program);
    }

    bool isReady() const { return m_ready; }
    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString runtime() const { return m_root.filePath(QStringLiteral("run")); }
    QString path(const QString &name) const { return m_root.filePath(name); }
    QProcess &process() { return m_process; }

    // Runs after the fork, in the child only, before the program starts.
    void inChild(std::function<void()> modifier)
    {
        m_process.setChildProcessModifier(std::move(modifier));
    }

    // Starts the program with arguments and waits for its end; false when it did not end in
    // time (it is killed then).
    bool run(const QStringList &arguments, int timeoutMs = 60000)
    {
        m_process.setArguments(arguments);
        m_process.start();
        const bool ended = m_process.waitForStarted() && m_process.waitForFinished(timeoutMs);
        if (!ended) {
            m_process.kill();
            m_process.waitForFinished();
        }
        m_output = QString::fromUtf8(m_process.readAllStandardOutput());
        m_errors = QString::fromUtf8(m_process.readAllStandardError());
        return ended;
    }

    // The texts of the message boxes the program showed, in order.
    QStringList boxes() const
    {
        QStringList texts;
        for (const QString &line : m_output.split(u'\n'))
            if (line.startsWith(u"box: "))
                texts.append(line.mid(5));
        return texts;
    }
    const QString &output() const { return m_output; }
    // What the program printed on both channels, for a failure's message.
    QString transcript() const { return m_output + u"\n--- stderr:\n"_qs + m_errors; }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    QString m_output;
    QString m_errors;
    bool m_ready = false;
};
