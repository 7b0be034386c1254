// Loaded into a program through QT_QPA_GENERIC_PLUGINS, so that the program itself stays as it
// ships: answers every question No (closes every other dialog) as soon as it shows, and at the
// first paint of a window that is no dialog prints "painted" and the process's peak resident size
// in kB on standard output, then ends the process at once.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

class Watcher final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget->isWindow()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                answerNo(dialog);
        } else if (event->type() == QEvent::Paint && !m_painted &&
                   !qobject_cast<QDialog *>(widget->window())) {
            m_painted = true;
            // Once the whole window has been painted.
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", peakKb());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    static void answerNo(QDialog *dialog)
    {
        QTimer::singleShot(0, dialog, [box = QPointer<QDialog>(dialog)] {
            if (!box)
                return;
            auto *message = qobject_cast<QMessageBox *>(box.data());
            if (QAbstractButton *no = message ? message->button(QMessageBox::No) : nullptr)
                no->click();
            else
                box->reject();
        });
    }

    bool m_painted = false;
};

} // namespace

class FirstPaintPlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "firstpaint.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        auto *watcher = new Watcher;
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }
};

#include "FirstPaint.moc"
