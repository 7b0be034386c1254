#pragma once

#include "common/GameEntry.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class Settings;
class UserPrompts;
struct FileDialogRequest;

// The game entry dialog: collects the six texts of a games list entry, for a new game or for
// an existing one. It stores nothing itself; the caller takes the texts after "Dodaj" or
// "Zapisz".
class TFNowaGra final : public QDialog
{
    Q_OBJECT

public:
    enum Outcome
    {
        Cancel = QDialog::Rejected,
        Add = 2,
        Save = 3
    };

    using InstalledFolderLookup = std::function<QString(const QString &registryName)>;

    TFNowaGra(const Settings &settings, UserPrompts &prompts, QWidget *parent = nullptr);
    ~TFNowaGra() override;
    TFNowaGra(const TFNowaGra &) = delete;
    TFNowaGra &operator=(const TFNowaGra &) = delete;

    // Where Enter looks for a game's installed folder, and the personal folder its default
    // configuration path lies under.
    void setInstalledFolderLookup(InstalledFolderLookup lookup) { m_installedFolder = lookup; }
    void setPersonalDir(const QString &dir) { m_personalDir = dir; }
    // The documents folder of the prefix a game runs in, by its registry name; and the home
    // folder, where the pickers start when nothing nearer is known.
    void setPersonalFolderLookup(InstalledFolderLookup lookup) { m_personalFolder = lookup; }
    void setHomeFolder(const QString &dir) { m_homeFolder = dir; }
    // Offers the installs of the named game (a known game's); gives the executable chosen, or
    // an empty text. The "Instalacje" button is there only with a chooser.
    using InstallChooser = std::function<QString(const QString &name, const QString &current)>;
    void setInstallChooser(InstallChooser chooser);
    // The program's folder; the icon pickers start in its "Ico" folder.
    QString baseFolder() const { return m_baseFolder; }

    // Empty boxes for a new game / the boxes of an existing one; done before each showing.
    void prepareNew();
    void prepareEdit(const GameEntry &entry);

    // The six texts as typed.
    GameEntry texts() const;
    bool editMode() const { return m_editMode; }
    // Whether the preview holds a picture.
    bool hasPreview() const;

    // Handlers of the controls.
    void ENowaNAmeGameEnter();
    void ENowaNAmeGameExit();
    void UpdateDodaj();
    void BrowseExe();
    void ChooseInstall();
    void BrowseIni();
    void BrowseIco();
    void ImageIcoGameDblClick();

    // The emptiness test of the path boxes: nothing left once blanks and control characters
    // are trimmed from both ends.
    static bool isBlank(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void placeBoxesBesideLabels();
    // False, after saying which characters, when a box holds one the code page cannot.
    bool textsFitTheCodePage();
    void showPreview(const QString &file);
    // Asks for a file and puts it into the box; false when the user cancelled.
    bool browseInto(QLineEdit *box, const FileDialogRequest &request);
    QString icoFolder() const;
    InstallChooser m_chooseInstall;
    QPushButton *m_installs = nullptr;
    // The documents folder of the game's own prefix, else PersonalDir; no trailing separator.
    QString documentsFolder(const QString &registryName) const;
    // Where the executable and configuration pickers open: the folder of the box's path, else
    // the game's installed folder, else "My Games" of its documents folder, else home.
    QString pickerFolder(const QLineEdit *box) const;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_subDir = nullptr;
    QLineEdit *m_exe = nullptr;
    QLineEdit *m_producer = nullptr;
    QLineEdit *m_config = nullptr;
    QLineEdit *m_icon = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_subDirLabel = nullptr;
    QLabel *m_producerLabel = nullptr;
    QLabel *m_icoLabel = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;

    const Settings &m_settings;
    UserPrompts &m_prompts;
    bool m_editMode = false;
    QString m_baseFolder;
    QString m_personalDir;
    InstalledFolderLookup m_installedFolder;
    InstalledFolderLookup m_personalFolder;
    QString m_homeFolder;
};
