/*
 * Builds an about dialog entirely in its constructor: a column of labels, two links and an OK
 * button, all owned by the dialog through Qt's parent relation. The link targets come from two
 * static functions, so the shown text and the opened address cannot differ. Labels are created
 * with their Polish texts, and the finished dialog is then passed to Translator.
 */
#include "app/TAboutBox.h"

#include "Version.h"
#include "languages/Translator.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

QString TAboutBox::webPage()
{
    return QStringLiteral("https://zantix-ini.example.org/");
}

QString TAboutBox::contactAddress()
{
    return QStringLiteral("zantix-ini@example.org");
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));

    auto *layout = new QVBoxLayout(this);
    auto *product = new QLabel(QStringLiteral("ZANTIX_INI"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    // Grows from the label's own font, so a 9-point font becomes 15.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);

    // The word is translated, the number comes from the build.
    auto *versionRow = new QHBoxLayout;
    auto *versionLabel = new QLabel(QStringLiteral("Wersja"), this);
    versionLabel->setObjectName(QStringLiteral("LVersion"));
    auto *version = new QLabel(QLatin1String(ZANTIX_VERSION_TEXT), this);
    version->setObjectName(QStringLiteral("Version"));
    versionRow->addWidget(versionLabel);
    // The stretch gives spare width to the number, which keeps it next to its label.
    versionRow->addWidget(version, 1);
    layout->addLayout(versionRow);

    auto *comments = new QLabel(QStringLiteral("Edytor plików INI i CFG gier"), this);
    comments->setObjectName(QStringLiteral("Comments"));
    layout->addWidget(comments);

    auto *author = new QLabel(QStringLiteral("Autor: zespół ZANTIX_INI"), this);
    author->setObjectName(QStringLiteral("Copyright"));
    layout->addWidget(author);

    // Links open in the default browser or mail program, not inside the label.
    auto *web = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(webPage()), this);
    web->setObjectName(QStringLiteral("WebLink"));
    auto *mail =
        new QLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(contactAddress()), this);
    mail->setObjectName(QStringLiteral("MailLink"));
    for (QLabel *link : {web, mail}) {
        // These flags replace the label's defaults; the keyboard one lets a link be reached and
        // opened without a mouse.
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this,
                [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
        layout->addWidget(link);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Must stay last: a widget created after this call would not exist yet when the dialog is
    // translated.
    Translator::translateNewWindow(this);
}
