#pragma once
// Opening catalogues from the file manager: the setup dialog's choice of the
// program that opens .fln and .flz files.
//
// On the desktops of freedesktop.org the choice lives in the user's data
// folder ($XDG_DATA_HOME, normally ~/.local/share): a shared-mime-info type
// for the extension (its glob and icon), a hidden desktop file that opens it
// with the chosen program, and that desktop file as the type's default in
// applications/mimeapps.list.  The databases are then rebuilt with
// update-mime-database and update-desktop-database when they are installed
// (run directly, never through a shell).  Removing the association takes
// away exactly what installing added, so the folder is left as it was.
// On Windows the same calls write the classes of the current user instead.
#include <QString>

namespace folian {

class FileAssociation {
public:
    enum class Extension { Fln, Flz };
    // The application values the settings store: 0 editor, 1 viewer;
    // Remove takes the association away.
    enum Application { Remove = -1, Editor = 0, Viewer = 1 };

    struct Places {
        QString dataFolder;    // where mime/ and applications/ are
        QString programFolder; // where the programs are (their Exec lines)
        bool runTools = true;  // rebuild the desktop's databases afterwards
        static Places native();
    };

    explicit FileAssociation(Places places = Places::native());

    // Installs the association of ext with the application, or removes it.
    // False when a file could not be written; error() then says which.
    bool associate(Extension ext, int application);
    // The application the extension is associated with now (Remove: none).
    int current(Extension ext) const;
    QString error() const { return error_; }

    static QString mimeType(Extension ext);
    static QString suffix(Extension ext); // "fln" / "flz"
    // File names of what installing writes, relative to the data folder.
    static QString mimePackage(Extension ext);
    static QString desktopFile(Extension ext);

private:
    bool install(Extension ext, int application);
    bool uninstall(Extension ext);
    bool setDefault(Extension ext, bool on);
    void rebuildDatabases();
    QString programCommand(int application) const;

    Places places_;
    QString error_;
};

} // namespace folian
