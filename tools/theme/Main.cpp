// plexa-theme THEME_FILE IMAGE_MAP: draws the theme, and writes its file, the source of its image map and, beside
// the file, the pictures of the toolbar, the data browser and embedded sounds.

#include "Layout.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: plexa-theme THEME_FILE IMAGE_MAP\n", stderr);
        return 2;
    }

    ThemeFile file;
    Artwork art(file);
    for (const auto addArt : { AddButtonArt, AddMarkArt, AddMenuArt, AddPanelArt, AddTrackArt, AddWindowArt })
        addArt(art);
    AddButtonLayouts(file, art);
    AddPanelLayouts(file, art);
    AddTrackLayouts(file, art);
    AddWindowLayouts(file, art);
    AddCursors(file);
    AddTables(file);

    const std::string folder = std::filesystem::path(argv[1]).parent_path().string();
    if (!WriteToolbarPictures(folder.empty() ? "." : folder)) {
        std::fprintf(stderr, "plexa-theme: cannot write the toolbar's pictures beside %s\n", argv[1]);
        return 1;
    }
    if (!WriteBrowserPictures(folder.empty() ? "." : folder)) {
        std::fprintf(stderr, "plexa-theme: cannot write the data browser's pictures beside %s\n", argv[1]);
        return 1;
    }
    if (!WriteMediaPictures(folder.empty() ? "." : folder)) {
        std::fprintf(stderr, "plexa-theme: cannot write the embedded sound's picture beside %s\n", argv[1]);
        return 1;
    }
    if (file.Write(argv[1]) != noErr || !(std::ofstream(argv[2]) << art.MapSource() << std::flush)) {
        std::fprintf(stderr, "plexa-theme: cannot write %s and %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
