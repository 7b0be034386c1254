/*
 * Starts a program with fork and exec and watches its first moments, so that one that fails at
 * once can be reported with the end of its error output. start() waits until exec has worked or
 * failed, then keeps a Child whose notifier has readOutput() drain the error pipe. One timer
 * drives poll(), which reaps ended children and emits endedAtOnce for those that failed within
 * m_watchTime. Outside Unix, start() passes the plan to Shell::launch and nothing is watched.
 */
#include "platform/LaunchWatch.h"

#include "platform/Shell.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

using namespace Qt::StringLiterals;

namespace {

// The limit in bytes for Child::tail. With 4000 held and 1000 more read, the oldest 904 are
// dropped.
constexpr qsizetype kKeptOutput = 4096;

} // namespace

struct LaunchWatch::Child
{
    qint64 pid = -1;
    int output = -1; // the read end of the child's error output
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray tail;
    QElapsedTimer started;
    QString command;
};

LaunchWatch::LaunchWatch(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &LaunchWatch::poll);
}

LaunchWatch::~LaunchWatch()
{
#ifdef Q_OS_UNIX
    // The programs go on; they ignore the broken pipe of their error output.
    for (const auto &child : std::as_const(m_children)) {
        // The notifier goes before its descriptor is closed, so it never watches a closed number.
        child->notifier.reset();
        if (child->output >= 0)
            ::close(child->output);
    }
#endif
}

bool LaunchWatch::start(const LaunchPlan &plan, QString *reason, qint64 *pid)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (plan.kind != LaunchPlan::Kind::Program)
        return fail(plan.reason);
#ifndef Q_OS_UNIX
    return Shell::launch(plan, reason, pid);
#else
    // Everything the child needs is made before fork(): after it, only calls that are safe
    // between fork and exec.
    const QByteArray program = QFile::encodeName(plan.program);
    QList<QByteArray> argumentBytes{program};
    for (const QString &argument : plan.arguments)
        argumentBytes.append(argument.toLocal8Bit());
    // These pointers lead into argumentBytes, which must stay alive and unchanged until exec. That
    // is why the list is filled completely first.
    QList<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.append(argument.data());
    argv.append(nullptr);
    QList<QByteArray> environmentBytes;
    QList<char *> envp;
    char **environment = environ;
    if (!plan.environment.inheritsFromParent()) {
        for (const QString &entry : plan.environment.toStringList())
            environmentBytes.append(entry.toLocal8Bit());
        for (QByteArray &entry : environmentBytes)
            envp.append(entry.data());
        envp.append(nullptr);
        environment = envp.data();
    }
    const QByteArray folder = QFile::encodeName(plan.workingDirectory);

    // output carries the child's error output, status the errno of a failed chdir or exec.
    // Close-on-exec shuts the child's spare ends; the copy dup2 makes as descriptor 2 lacks the
    // flag and survives.
    int output[2];
    int status[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (::pipe2(status, O_CLOEXEC) != 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(output[0]);
        ::close(output[1]);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // A signal mask survives exec, so signals blocked in this thread would stay blocked in the
        // program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Our end of the error output goes when we do; a write to it must not end the game.
        ::signal(SIGPIPE, SIG_IGN);
        if (nullDevice >= 0) {
            ::dup2(nullDevice, 0);
            ::dup2(nullDevice, 1);
        }
        ::dup2(output[1], 2);
        // A failed chdir skips exec, and execve returns only when it fails, so past this branch
        // error always holds a reason.
        int error = 0;
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            error = errno;
        else
            ::execve(program.constData(), argv.data(), environment);
        if (error == 0)
            error = errno;
        [[maybe_unused]] const ssize_t written = ::write(status[1], &error, sizeof error);
        ::_exit(127);
    }
    // The parent must also close its own write ends below, or the read from the status pipe would
    // never see its end.
    const int forkError = errno;
    if (nullDevice >= 0)
        ::close(nullDevice);
    ::close(output[1]);
    ::close(status[1]);
    if (child < 0) {
        ::close(output[0]);
        ::close(status[0]);
        return fail(QString::fromLocal8Bit(std::strerror(forkError)));
    }
    // The status pipe closes on a successful exec; otherwise it brings the error.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    // The child is already on its way to _exit, so this wait is short and leaves no zombie.
    if (got == sizeof error) {
        ::close(output[0]);
        ::waitpid(child, nullptr, 0);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);

    auto watched = std::make_shared<Child>();
    watched->pid = child;
    watched->output = output[0];
    watched->command = plan.summary();
    watched->started.start();
    watched->notifier = std::make_unique<QSocketNotifier>(output[0], QSocketNotifier::Read);
    // A plain pointer on purpose: a shared one held by the connection would keep the child alive
    // through its own notifier.
    Child *raw = watched.get();
    connect(watched->notifier.get(), &QSocketNotifier::activated, this,
            [this, raw] { readOutput(*raw); });
    m_children.append(watched);
    // poll() may have slowed the timer to 1000 ms for older children; a new one needs the short
    // interval again.
    m_timer->setInterval(50);
    m_timer->start();
    if (pid)
        *pid = child;
    return true;
#endif
}

void LaunchWatch::closeOutput(Child &child)
{
#ifdef Q_OS_UNIX
    // This may run inside the notifier's own signal: it goes once that has returned.
    if (child.notifier) {
        // Disabled at once, since the descriptor is closed below while the notifier lives on until
        // the event loop deletes it.
        child.notifier->setEnabled(false);
        child.notifier.release()->deleteLater();
    }
    if (child.output >= 0)
        ::close(child.output);
    child.output = -1;
#else
    Q_UNUSED(child);
#endif
}

void LaunchWatch::readOutput(Child &child)
{
#ifdef Q_OS_UNIX
    // poll() also calls this for children whose pipe has already reached its end.
    if (child.output < 0)
        return;
    char buffer[4096];
    // The descriptor is non-blocking, so an emptied pipe ends the loop with EAGAIN and stays open
    // for later output.
    for (;;) {
        const ssize_t got = ::read(child.output, buffer, sizeof buffer);
        if (got > 0) {
            // Past the watch time nobody reads it: it is only drained.
            if (child.started.elapsed() <= m_watchTime) {
                child.tail.append(buffer, got);
                if (child.tail.size() > kKeptOutput)
                    child.tail.remove(0, child.tail.size() - kKeptOutput);
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0) // every holder of the write end is gone
            closeOutput(child);
        return;
    }
#else
    Q_UNUSED(child);
#endif
}

void LaunchWatch::poll()
{
#ifdef Q_OS_UNIX
    bool watching = false;
    // Runs backwards so that removeAt(i) does not shift entries still to be visited.
    for (qsizetype i = m_children.size() - 1; i >= 0; --i) {
        // This copy keeps the child alive after its removal from the list, until the signal has
        // been sent.
        const std::shared_ptr<Child> child = m_children.at(i);
        int status = 0;
        const pid_t done = ::waitpid(pid_t(child->pid), &status, WNOHANG);
        const bool early = child->started.elapsed() <= m_watchTime;
        if (done == 0) {
            watching = watching || early;
            continue;
        }
        // Fetches what the program wrote just before it ended and the notifier has not delivered
        // yet.
        readOutput(*child);
        m_children.removeAt(i);
        closeOutput(*child);
        // Without a status from waitpid there is nothing to report, and a later end counts as an
        // ordinary one.
        if (done < 0 || !early)
            continue;
        const bool signalled = WIFSIGNALED(status);
        // An exit with 3 is reported as code 3 and signal 0; an end by SIGKILL as code -1 and
        // signal 9.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (signalled || code != 0)
            Q_EMIT endedAtOnce(child->command, code, signalled ? WTERMSIG(status) : 0,
                               QString::fromLocal8Bit(child->tail).trimmed());
    }
    if (m_children.isEmpty())
        m_timer->stop();
    else
        m_timer->setInterval(watching ? 50 : 1000); // later, only to reap them
#endif
}
