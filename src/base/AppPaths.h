#pragma once

#include <string>

// Answers "where is X" for the whole program.
//
// The resource folder holds what Orvanel only reads (templates, autorun files, the help page, icons); the data
// folder holds everything it writes (settings, the log folder, the staging folders, disc images). Run from the
// build folder (or any folder that holds its resources and can be written), both are the folder of the
// executable. An installed copy reads its resources from <prefix>/share/orvanel and writes into
// $XDG_DATA_HOME/orvanel (by default ~/.local/share/orvanel).
//
// Folder paths carry no trailing slash; file and folder names are joined with "/".
class AppPaths {
public:
    AppPaths(std::string programFolder, std::string resourceFolder, std::string dataFolder);

    // Works the folders out for the executable at `executablePath`.
    static AppPaths ForExecutable(const std::string& executablePath);
    // Every folder is `folder` itself (tests, portable copies).
    static AppPaths InFolder(const std::string& folder);

    const std::string& ProgramFolder() const { return programFolder_; }
    const std::string& ResourceFolder() const { return resourceFolder_; }
    const std::string& DataFolder() const { return dataFolder_; }

    std::string Resource(const std::string& name) const { return resourceFolder_ + "/" + name; }
    std::string Data(const std::string& name) const { return dataFolder_ + "/" + name; }

    std::string SettingsFile() const { return Data("ORV.INI"); }
    // The log folder, with a trailing "/" so that a bare file name can be put behind it.
    std::string LogFolder() const { return Data("LOG") + "/"; }
    std::string PhotoIndexFolder() const { return Data("Photo Index Files"); }
    // The thumbnails of the next disc of a set, made while the disc before it is written.
    std::string NextThumbnailsFolder() const { return Data("Next Disc Thumbnails"); }
    std::string CoverFolder() const { return Data("Cover Files"); }
    std::string AutorunFolder() const { return Data("Autorun"); }
    std::string DiscImageFolder() const { return Data("Disc Images"); }
    // The backup catalogue, and where the copy of it that goes onto each disc is made.
    std::string CatalogueFile() const { return Data("catalogue.sqlite"); }
    std::string DiscCatalogueFolder() const { return Data("Disc Catalogue"); }
    std::string TemplateFolder() const { return Resource("Album Templates"); }
    std::string AutorunInfFolder() const { return Resource("AutorunInf"); }
    std::string HelpFile() const { return Resource("help.html"); }
    std::string Icon(const std::string& name) const { return Resource("icons/" + name); }

    // Creates the data folder when it is missing; false when that fails.
    [[nodiscard]] bool EnsureDataFolder() const;

private:
    std::string programFolder_;
    std::string resourceFolder_;
    std::string dataFolder_;
};
